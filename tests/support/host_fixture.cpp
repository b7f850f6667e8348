/*
 * Builds the simulated host that tests run against, and a small milled document for it. makeHost
 * maps the host's file names through platform::hostPath and sends its pick questions to whichever
 * platform UI driver is current. It then makes the USER folder and opens the optional document,
 * and sets call recording only after that.
 */
#include "tests/support/host_fixture.h"

#include "platform/paths.h"
#include "platform/ui/ui_driver.h"

#include <filesystem>

namespace support {

std::shared_ptr<hostsim::SimApplication> makeHost(const HostSetup &setup) {
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    host->setVersion(setup.version);
    host->setLanguage(setup.language);
    // The host's picks go to the person at the keyboard, the test's scripted driver.
    host->core().setPicker([](const hostsim::PickQuestion &q) -> std::optional<hostsim::PickReply> {
        platform::PickRequest request{
            q.prompt, q.filter, q.element, [&q](const auto &a) {
                // The platform's refusal check hands each answer, field by field, to the host
                // question's own refusal. It holds q by reference, so request must not outlive
                // this call.
                return q.refusal({a.key, a.index, a.point, a.x, a.y, a.z});
            }};
        request.either = q.either;
        auto &person = platform::uiDriver();
        // An element question goes to pickElement and any other to pickObject. An empty answer (a
        // cancelled pick) reaches the host as nullopt.
        auto a = q.element ? person.pickElement(request) : person.pickObject(request);
        if (!a)
            return std::nullopt;
        return hostsim::PickReply{a->key, a->index, a->point, a->x, a->y, a->z};
    });
    // The folder is made only when hostPath maps the name.
    if (auto user = platform::hostPath("C:\\Korven\\USER"))
        std::filesystem::create_directories(*user);
    if (setup.document)
        host->openDocumentText(*setup.document, setup.documentName);
    host->core().setRecording(setup.recordCalls);
    return host;
}

std::string millDocument(std::initializer_list<const char *> operations) {
    hostsim::DocumentData data;
    data.machineType = 2;
    // Speed rises by 500 per operation and each feed is a fifth of its speed. Three operations get
    // 1000/200, 1500/300 and 2000/400.
    double speed = 1000;
    for (const char *name : operations) {
        hostsim::TechnologyData tech;
        tech.parameters.push_back({194, "Speed", korven::Variant(speed)});
        tech.parameters.push_back({191, "Feed1", korven::Variant(speed / 5)});
        data.addOperation(name, tech);
        speed += 500;
    }
    return hostsim::documentToJson(data);
}

} // namespace support
