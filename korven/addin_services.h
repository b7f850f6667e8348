#pragma once
// The host's add-in services: command registration, command clicks and command-state queries.
#include "korven/events.h"

#include <cstdint>
#include <string>

namespace korven {

class IAddInServicesEvents {
public:
    virtual ~IAddInServicesEvents() = default;
    // The user started a registered command.
    virtual void OnCommand(int32_t cookie, int32_t userId) { (void)cookie, (void)userId; }
    // The host asks whether a command is enabled (and checked); both arrive with the host's
    // current answer.
    virtual void OnCommandUI(int32_t cookie, int32_t userId, bool &enabled, bool &checked) {
        (void)cookie, (void)userId, (void)enabled, (void)checked;
    }
};

class IAddInServices : public virtual IEventSource<IAddInServicesEvents> {
public:
    static constexpr const char *IID = "{F117077A-2C8D-450F-92B2-CD1A0D382609}";

    // The add-in's cookie: every click and query of its commands carries it.
    virtual int32_t Cookie() = 0;
    // Registers a command under the cookie; the host assigns its command id.
    virtual void AddCommand(int32_t cookie, int32_t userId, const std::string &name,
                            int32_t &commandId) = 0;
};

} // namespace korven
