/*
 * Collects the callbacks of the host's application, add-in services, document, operations and
 * simulation event interfaces into one list of strings in arrival order, so a test can check the
 * sequence of events across sources with a single comparison. Each handler appends the event's
 * name, then its arguments: command ids, file names, cookie and user id, mouse coordinates, or an
 * operation's name. Handlers that take a bool by reference leave it untouched. The list is the
 * struct's only state.
 */
#pragma once
// A sink for every event source of the host that writes each event it receives into one list.
#include "korven/addin_services.h"
#include "korven/application.h"
#include "korven/document.h"
#include "korven/operations.h"
#include "korven/simulation.h"

#include <string>
#include <vector>

namespace hostsim_test {

struct Recorder : korven::IApplicationEvents,
                  korven::IAddInServicesEvents,
                  korven::IDocumentEvents,
                  korven::IOperationsEvents,
                  korven::ISimulationEvents {
    // Holds one entry per event received, oldest first, across every source.
    std::vector<std::string> seen;

    static std::string name(const korven::Ref<korven::IOperation> &op) {
        return op ? op->Name() : "<none>";
    }

    // Only the command id is kept; the second number and the bool are ignored.
    void BeforeCommandRun(int32_t id, int32_t, bool &) override {
        seen.push_back("BeforeCommandRun " + std::to_string(id));
    }
    void AfterCommandRun(int32_t id, int32_t) override {
        seen.push_back("AfterCommandRun " + std::to_string(id));
    }
    void AfterDocumentOpen(const std::string &f) override {
        seen.push_back("AfterDocumentOpen " + f);
    }
    void AfterNewDocumentOpen() override { seen.push_back("AfterNewDocumentOpen"); }
    void AfterTemplateOpen(const std::string &f) override {
        seen.push_back("AfterTemplateOpen " + f);
    }
    void AfterDocumentClose() override { seen.push_back("AfterDocumentClose"); }
    void BeforeQuit() override { seen.push_back("BeforeQuit"); }

    void OnCommand(int32_t cookie, int32_t userId) override {
        seen.push_back("OnCommand " + std::to_string(cookie) + " " + std::to_string(userId));
    }

    void AfterDocumentPrint() override { seen.push_back("AfterDocumentPrint"); }
    void AfterDocumentSave() override { seen.push_back("AfterDocumentSave"); }
    void BeforeDocumentClose() override { seen.push_back("BeforeDocumentClose"); }
    void BeforeDocumentPrint() override { seen.push_back("BeforeDocumentPrint"); }
    void BeforeDocumentSave() override { seen.push_back("BeforeDocumentSave"); }
    void OnDocumentMerge(const std::string &f) override { seen.push_back("OnDocumentMerge " + f); }
    // int() truncates toward zero, so a click at 2.9, -1.7, 0 is recorded as 2 -1 0.
    void OnLeftMouseClick(double x, double y, double z) override {
        seen.push_back("OnLeftMouseClick " + std::to_string(int(x)) + " " + std::to_string(int(y)) +
                       " " + std::to_string(int(z)));
    }

    void BeforeClfileOutput(const korven::Ref<korven::IOperation> &op) override {
        seen.push_back("BeforeClfileOutput " + name(op));
    }
    void AfterClfileOutput(const korven::Ref<korven::IOperation> &op) override {
        seen.push_back("AfterClfileOutput " + name(op));
    }

    void OnBegin() override { seen.push_back("OnBegin"); }
    void AfterBegin() override { seen.push_back("AfterBegin"); }
    void OnPlay(bool &) override { seen.push_back("OnPlay"); }
    void OnStop(bool &) override { seen.push_back("OnStop"); }
    void OnComplete() override { seen.push_back("OnComplete"); }
    void OnEnd() override { seen.push_back("OnEnd"); }
    void OnOperationStart(const korven::Ref<korven::IOperation> &op) override {
        seen.push_back("OnOperationStart " + name(op));
    }
    void OnOperationEnd(const korven::Ref<korven::IOperation> &op) override {
        seen.push_back("OnOperationEnd " + name(op));
    }
    void OnSimulateOperation(const korven::Ref<korven::IOperation> &op) override {
        seen.push_back("OnSimulateOperation " + name(op));
    }
};

} // namespace hostsim_test
