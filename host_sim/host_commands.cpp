// The host's own commands: NC output, simulation start, undo, origin move.
#include "host_sim/application.h"

#include "korven/constants.h"

#include <filesystem>
#include <fstream>

namespace hostsim {

// A command the add-in owns is clicked as its own user and returns at once, so neither
// BeforeCommandRun nor AfterCommandRun is raised for it.
void SimApplication::runCommand(int32_t commandId, int32_t auxiliaryId) {
    if (auto command = addIn_->byCommandId(commandId)) {
        addIn_->clickAs(command->cookie, command->userId);
        return;
    }
    // The closing parenthesis is added at each raise, e.g. command 3320 with auxiliary 0 gives
    // "IApplicationEvents.BeforeCommandRun(3320, 0)".
    const std::string args = "(" + std::to_string(commandId) + ", " + std::to_string(auxiliaryId);
    bool override = false;
    // Every sink gets the same override by reference, so one sink setting it true suppresses both
    // the host's action and AfterCommandRun; a handler that throws is recorded by guard and the
    // others still run.
    core_->raise(sinks_, "IApplicationEvents.BeforeCommandRun" + args + ")",
                 [&](auto &s) { s.BeforeCommandRun(commandId, auxiliaryId, override); });
    if (override)
        return;
    switch (commandId) {
    case korven::krvCommandNcOutput1:
    case korven::krvCommandNcOutput2:
        // With no document open these commands do nothing but still raise AfterCommandRun.
        if (document_)
            ncOutput();
        break;
    case korven::krvCommandSimulate:
        if (document_)
            simulate();
        break;
    case korven::krvCommandUndo:
        if (document_)
            document_->undo();
        break;
    case korven::krvCommandOriginShift:
        // The origin itself is not modelled yet; the command only raises its events.
    default:
        break;
    }
    // Raised for unknown command ids too, as long as no sink overrode the command.
    core_->raise(sinks_, "IApplicationEvents.AfterCommandRun" + args + ")",
                 [&](auto &s) { s.AfterCommandRun(commandId, auxiliaryId); });
}

void SimApplication::simulate() {
    // raiseHostError never returns, so doc below is never null.
    if (!document_)
        raiseHostError(kErrHostFail, "No document is open");
    auto doc = document_;
    doc->simulation()->run(doc->operationList());
}

std::string documentBaseName(const std::string &fullName) {
    // With no separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // kept; "C:\\parts\\bracket.krv" becomes "bracket".
    std::string name = fullName.substr(fullName.find_last_of("\\/") + 1);
    auto dot = name.find_last_of('.');
    // dot > 0 keeps a name that only starts with a dot, such as ".krv", whole; a path ending in a
    // separator leaves name empty and gives "Untitled".
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name.empty() ? "Untitled" : name;
}

std::string ncOperationText(int index, const OperationData &operation) {
    std::string text = "(OPERATION " + std::to_string(index) + " " + operation.name + ")\n";
    text += "(KEY " + std::to_string(operation.key) + ")\n";
    text += "(TECHNOLOGY " + std::to_string(operation.technology.type) + ")\n";
    for (const auto &p : operation.technology.parameters)
        text += "(" + std::to_string(p.number) + " " + p.shownCaption() + " = " + p.value.asText() +
                ")\n";
    for (const auto &[axis, value] : operation.wcs.axes)
        text += "(AXIS " + axis + " = " + korven::realToText(value) + ")\n";
    for (const auto &[axis, value] : operation.fixedAxes)
        text += "(FIXED " + axis + " = " + korven::realToText(value) + ")\n";
    return text;
}

std::string ncText(const std::string &documentName, int index, const OperationData &operation) {
    return "%\n(DOCUMENT " + documentName + ")\n" + ncOperationText(index, operation) + "M30\n%\n";
}

void SimApplication::writeFile(const std::string &hostPath, const std::string &text) {
    core_->writeFile(hostPath, text);
}

// Writes one NC file per operation, each between its BeforeClfileOutput and AfterClfileOutput,
// so that what the add-in adds to an operation for its output shows in the file.
void SimApplication::ncOutput() {
    auto doc = document_;
    const std::string folder = configuration_->fileDir(korven::krvFileTypeNCcode);
    const std::string name = documentBaseName(doc->fullName());
    auto operations = doc->operations();
    auto list = doc->operationList();
    // Files and event arguments count from 1: the second operation writes name_2.nc and raises
    // BeforeClfileOutput(2).
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto &op = list[i];
        const std::string n = "(" + std::to_string(i + 1) + ")";
        core_->raise(operations->sinks(), "IOperationsEvents.BeforeClfileOutput" + n,
                     [&](auto &s) { s.BeforeClfileOutput(op); });
        const int32_t key = std::static_pointer_cast<SimOperation>(op)->key();
        // An operation whose key has no data still gets both events but no file.
        if (const OperationData *data = doc->data().findOperation(key)) {
            const std::string file = folder + name + "_" + std::to_string(i + 1) + ".nc";
            // A failed write is recorded as an error under "NC output"; AfterClfileOutput and the
            // remaining operations still follow.
            core_->guard("NC output",
                         [&] { writeFile(file, ncText(name, static_cast<int>(i + 1), *data)); });
        }
        core_->raise(operations->sinks(), "IOperationsEvents.AfterClfileOutput" + n,
                     [&](auto &s) { s.AfterClfileOutput(op); });
    }
}

} // namespace hostsim
