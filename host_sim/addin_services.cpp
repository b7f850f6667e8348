/*
 * Simulates the host's add-in services and its language setting. AddCommand registers commands
 * under the add-in's cookie and keeps one entry per user id. click and queryState find a
 * registered command and pass its cookie and user id to the advised sinks through the core's
 * raise. The As variants send any cookie and user id without checking them.
 */
#include "host_sim/addin_services.h"

namespace hostsim {

int32_t SimAddInServices::Cookie() {
    core_->enter("IAddInServices.Cookie");
    return cookie_;
}

void SimAddInServices::AddCommand(int32_t cookie, int32_t userId, const std::string &name,
                                  int32_t &commandId) {
    core_->enter("IAddInServices.AddCommand",
                 std::to_string(cookie) + ", " + std::to_string(userId) + ", " + logText(name));
    // A foreign cookie is refused before anything is stored, so commands_ only holds entries with
    // the add-in's own cookie.
    if (cookie != cookie_)
        raiseHostError(kErrHostInvalidArg,
                       "IAddInServices.AddCommand: unknown cookie " + std::to_string(cookie));
    // Registering a user id again renames the entry in place and returns its id, so repeated calls
    // never grow commands_.
    for (auto &c : commands_) {
        if (c.cookie == cookie && c.userId == userId) {
            c.name = name;
            commandId = c.commandId;
            return;
        }
    }
    // Ids count up from kFirstCommandId: the first command gets 40001 and the next gets 40002.
    commands_.push_back(RegisteredCommand{cookie, userId, name, nextCommandId_++});
    commandId = commands_.back().commandId;
}

std::optional<RegisteredCommand> SimAddInServices::byCommandId(int32_t commandId) const {
    for (const auto &c : commands_)
        if (c.commandId == commandId)
            return c;
    return std::nullopt;
}

std::optional<RegisteredCommand> SimAddInServices::byUserId(int32_t userId) const {
    for (const auto &c : commands_)
        if (c.cookie == cookie_ && c.userId == userId)
            return c;
    return std::nullopt;
}

void SimAddInServices::click(int32_t userId) {
    // The check happens only here; clickAs sends any pair unchecked.
    if (!byUserId(userId))
        raiseHostError(kErrHostInvalidArg,
                       "No add-in command with user id " + std::to_string(userId));
    clickAs(cookie_, userId);
}

void SimAddInServices::clickAs(int32_t cookie, int32_t userId) {
    core_->raise(sinks_,
                 "IAddInServicesEvents.OnCommand(" + std::to_string(cookie) + ", " +
                     std::to_string(userId) + ")",
                 [&](auto &s) { s.OnCommand(cookie, userId); });
}

CommandState SimAddInServices::queryState(int32_t userId) {
    return queryStateAs(cookie_, userId);
}

CommandState SimAddInServices::queryStateAs(int32_t cookie, int32_t userId) {
    // Sinks write into state by reference, so the result is whatever they leave there. With no
    // sink, it stays enabled and unchecked.
    CommandState state;
    core_->raise(sinks_,
                 "IAddInServicesEvents.OnCommandUI(" + std::to_string(cookie) + ", " +
                     std::to_string(userId) + ")",
                 [&](auto &s) { s.OnCommandUI(cookie, userId, state.enabled, state.checked); });
    return state;
}

int32_t SimConfiguration::Language() {
    core_->enter("IConfiguration.Language");
    return language_;
}

void SimConfiguration::setLanguage(int32_t value) {
    core_->enterPut("IConfiguration.Language", std::to_string(value));
    language_ = value;
}

} // namespace hostsim
