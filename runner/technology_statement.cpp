/*
 * Plays the `technology` statement. It finds a technology by tool id, by operation name or by
 * 1-based operation position, applies NUMBER=VALUE changes through the document's technology
 * utility, and then prints the technology's type and each visible parameter through the caller's
 * line callback. findTechnology resolves the first argument. playTechnology calls utility.edit
 * before any modify and lists the parameters only after all changes are applied. Failures come
 * back as text, and an empty string means success.
 */
#include "runner/technology_statement.h"

#include "host_sim/document.h"
#include "host_sim/technology.h"
#include "korven/document.h"
#include "korven/machine_setup.h"
#include "korven/operations.h"

namespace runner {

namespace {

// An operation by its name, else by its position; a tool by "tool:" and its id.
korven::Ref<korven::ITechnology> findTechnology(hostsim::SimDocument &doc,
                                                const std::string &which) {
    // rfind at position 0 matches only when which starts with "tool:", so "tool:7" looks for the
    // tool whose id is the text "7".
    if (which.rfind("tool:", 0) == 0) {
        const std::string id = which.substr(5);
        auto tools = doc.Tools();
        // The host's collections are 1-based: items run from 1 to Count().
        for (int32_t i = 1; i <= tools->Count(); ++i) {
            auto tool = tools->Item(korven::Variant(i));
            if (tool->ToolId() == id)
                return korven::query<korven::ITechnology>(tool);
        }
        return nullptr;
    }
    auto operations = doc.Operations();
    // Names are tried before positions, so an operation named "2" wins over the second operation.
    for (int32_t i = 1; i <= operations->Count(); ++i) {
        auto op = operations->Item(korven::Variant(i));
        if (op->Name() == which)
            return op->Technology();
    }
    double position = 0;
    // Only a whole number from 1 to Count() counts as a position. "2" picks the second operation,
    // while "2.5", "0" or a number above the count gives null.
    if (korven::parseNumber(which, position) && position >= 1 && position <= operations->Count() &&
        position == static_cast<int32_t>(position))
        return operations->Item(korven::Variant(static_cast<int32_t>(position)))->Technology();
    return nullptr;
}

} // namespace

std::string playTechnology(hostsim::SimApplication &host, const Statement &s,
                           const std::function<void(const std::string &)> &line) {
    auto doc = host.document();
    if (!doc)
        return "no document is open";
    // s.args must hold the operation or tool as its first element.
    auto technology = findTechnology(*doc, s.args[0]);
    if (!technology)
        return "the document has no operation or tool " + s.args[0];
    auto &utility = doc->technologyUtility();
    // edit is called once before any modify, and every change below goes to this same technology.
    utility.edit(technology);
    for (std::size_t i = 1; i < s.args.size(); ++i) {
        const std::string &change = s.args[i];
        const auto equals = change.find('=');
        double number = 0;
        // A missing '=' or a non-numeric left side stops with the usage text, and changes already
        // applied by earlier arguments stay in place.
        if (equals == std::string::npos || !korven::parseNumber(change.substr(0, equals), number))
            return "usage: technology OPERATION|tool:NAME [NUMBER=VALUE ...]";
        const std::string text = change.substr(equals + 1);
        double value = 0;
        const korven::Variant given =
            korven::parseNumber(text, value) ? korven::Variant(value) : korven::Variant(text);
        utility.modify(technology, static_cast<int32_t>(number), given);
    }
    line("technology " + s.args[0] + " (type " + std::to_string(technology->TechnologyType()) +
         ")");
    const int32_t count = technology->Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto p = technology->Item(korven::Variant(i));
        // Hidden parameters are left out of the listing.
        if (!p->Hidden())
            line("  " + std::to_string(p->Number()) + " " + p->Caption() + " = " +
                 p->Value().asText());
    }
    return {};
}

} // namespace runner
