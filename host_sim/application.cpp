/*
 * Simulates the host's root application object. The constructor builds one HostCore, and every
 * sub-object (add-in services, command bars, configuration, menus, output window) shares it.
 * create() then hooks callbacks into the core and the configuration through weak pointers, so they
 * read live application state without keeping the application alive. Each IApplication member logs
 * its call through the core before it reads or writes a field. The document methods keep at most
 * one open document: activate closes the current one first, and each open, save, close, print,
 * click or quit raises its events in a fixed order.
 */
#include "host_sim/application.h"

#include "host_sim/geometry_objects.h"
#include "korven/constants.h"

#include <fstream>
#include <sstream>

namespace hostsim {

// core_ is declared before the other shared members, so it is built first and every sub-object
// receives a live core; moving its declaration after them would hand them an empty pointer.
SimApplication::SimApplication()
    : core_(std::make_shared<HostCore>()), addIn_(std::make_shared<SimAddInServices>(core_, 1)),
      commandBars_(std::make_shared<SimCommandBars>(core_)),
      configuration_(std::make_shared<SimConfiguration>(core_)),
      menus_(std::make_shared<SimMenus>(core_)),
      outputWindow_(std::make_shared<SimOutputWindow>(core_)) {
    outputWindow_->place(4, 0, 600);
}

// The constructor is private, so this is the only way to get an application. The application must
// already be held by a shared_ptr before the weak pointers below can be taken from it.
std::shared_ptr<SimApplication> SimApplication::create() {
    std::shared_ptr<SimApplication> app(new SimApplication());
    std::weak_ptr<SimApplication> weak = app;
    // File folders are looked up at call time: post-processor files map to postFolder(), NC code
    // to ncFolder(), and any other type to defaultFileDir under path_. A later setPath or
    // setNcFolder therefore changes the answers, and once the application is gone the callback
    // yields nullopt.
    app->configuration_->setFileDirs([weak](int32_t fileType) -> std::optional<std::string> {
        auto a = weak.lock();
        if (!a)
            return std::nullopt;
        if (fileType == korven::krvFileTypePostProcessor)
            return a->postFolder();
        if (fileType == korven::krvFileTypeNCcode)
            return a->ncFolder();
        return defaultFileDir(a->path_, fileType);
    });
    // The core asks for the tolerance on each use and falls back to 0.001 once the configuration
    // is destroyed.
    app->core_->setApproximationTolerance(
        [config = std::weak_ptr<SimConfiguration>(app->configuration_)] {
            auto c = config.lock();
            return c ? c->values().IConfiguration.ApproximationTolerance : 0.001;
        });
    // New custom lathe technologies take the captions current at the moment of creation, or the
    // defaults when the application no longer exists.
    registerHostClasses(app->core_, [weak] {
        auto a = weak.lock();
        return a ? latheCustomTechnology(a->caption631_, a->caption1800_) : latheCustomTechnology();
    });
    // Angles are laid out in the open document's active plane, or in the default frame when no
    // document is open.
    registerGeometryUtility(app->core_, [weak] {
        auto a = weak.lock();
        return a && a->document() ? activePlaneFrame(a->document()->data()) : geo::Frame{};
    });
    return app;
}

// Each getter logs its member name through core_->enter and then returns the stored field; the
// setters below log through enterPut with the new value as text.
std::string SimApplication::Path() {
    core_->enter("IApplication.Path");
    return path_;
}

int32_t SimApplication::Version() {
    core_->enter("IApplication.Version");
    return version_;
}

korven::Ref<korven::IDocument> SimApplication::ActiveDocument() {
    core_->enter("IApplication.ActiveDocument");
    return document_;
}

korven::Ref<korven::IAddInServices> SimApplication::AddInServices() {
    core_->enter("IApplication.AddInServices");
    return addIn_;
}

korven::Ref<korven::ICommandBars> SimApplication::CommandBars() {
    core_->enter("IApplication.CommandBars");
    return commandBars_;
}

korven::Ref<korven::IConfiguration> SimApplication::Configuration() {
    core_->enter("IApplication.Configuration");
    return configuration_;
}

korven::Ref<korven::IMenus> SimApplication::Menus() {
    core_->enter("IApplication.Menus");
    return menus_;
}

korven::Ref<korven::IOutputWindow> SimApplication::OutputWindow() {
    core_->enter("IApplication.OutputWindow");
    return outputWindow_;
}

bool SimApplication::ScreenUpdating() {
    core_->enter("IApplication.ScreenUpdating");
    return screenUpdating_;
}

void SimApplication::setScreenUpdating(bool value) {
    core_->enterPut("IApplication.ScreenUpdating", logText(value));
    screenUpdating_ = value;
}

bool SimApplication::Busy() {
    core_->enter("IApplication.Busy");
    return busy_;
}

void SimApplication::setBusy(bool value) {
    core_->enterPut("IApplication.Busy", logText(value));
    busy_ = value;
}

// The add-in's call takes the same path as a command the user starts, with auxiliary id 0.
void SimApplication::RunCommand(int32_t commandId) {
    core_->enter("IApplication.RunCommand", commandId);
    runCommand(commandId);
}

// --- Documents

DocumentData SimApplication::readDocument(const std::string &path) {
    // The host path is mapped to a real file, the whole file is read as bytes, and it is parsed
    // with the real file's folder. A parse HostError is raised again with the same number and the
    // host path in front of its text. This runs before activate, so a bad file never closes the
    // open document.
    auto real = core_->resolve(path);
    std::ifstream in(real, std::ios::binary);
    if (!in)
        raiseHostError(korven::kErrFileNotFound, "File not found: " + path);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return documentFromJson(text.str(), real.parent_path().string());
    } catch (const korven::HostError &e) {
        raiseHostError(e.number(), path + ": " + e.description());
    }
}

std::shared_ptr<SimDocument> SimApplication::activate(std::shared_ptr<SimDocument> doc) {
    // Closing first makes the old document's close events fire before the new document is stored.
    closeDocument();
    document_ = std::move(doc);
    // Its graphics window is on the screen from now on.
    document_->windowHandle();
    return document_;
}

std::shared_ptr<SimDocument> SimApplication::openDocument(const std::string &path) {
    DocumentData data = readDocument(path);
    // The document keeps path as its full name, so a later saveDocument with an empty path writes
    // back to this file.
    auto doc = activate(SimDocument::create(core_, std::move(data), path));
    core_->raise(sinks_, "IApplicationEvents.AfterDocumentOpen(" + logText(path) + ")",
                 [&](auto &s) { s.AfterDocumentOpen(path); });
    return doc;
}

std::shared_ptr<SimDocument> SimApplication::openDocumentText(const std::string &json,
                                                              const std::string &fullName) {
    return openDocumentData(documentFromJson(json), fullName);
}

std::shared_ptr<SimDocument> SimApplication::openDocumentData(DocumentData data,
                                                              const std::string &fullName) {
    auto doc = activate(SimDocument::create(core_, std::move(data), fullName));
    core_->raise(sinks_, "IApplicationEvents.AfterDocumentOpen(" + logText(fullName) + ")",
                 [&](auto &s) { s.AfterDocumentOpen(fullName); });
    return doc;
}

std::shared_ptr<SimDocument> SimApplication::newDocument(int32_t machineType) {
    DocumentData data;
    data.machineType = machineType;
    // The empty name means this document can only be saved under an explicit path.
    auto doc = activate(SimDocument::create(core_, std::move(data), ""));
    core_->raise(sinks_, "IApplicationEvents.AfterNewDocumentOpen",
                 [](auto &s) { s.AfterNewDocumentOpen(); });
    return doc;
}

std::shared_ptr<SimDocument> SimApplication::openTemplate(const std::string &path) {
    DocumentData data = readDocument(path);
    // The empty full name makes the result unnamed even though its content came from path; only
    // the event carries the template's path.
    auto doc = activate(SimDocument::create(core_, std::move(data), ""));
    core_->raise(sinks_, "IApplicationEvents.AfterTemplateOpen(" + logText(path) + ")",
                 [&](auto &s) { s.AfterTemplateOpen(path); });
    return doc;
}

// Order: BeforeDocumentClose while the document is still active, its technology utility shut down,
// the document marked closed, the active slot emptied, and last AfterDocumentClose to the
// application's sinks.
bool SimApplication::closeDocument() {
    if (!document_)
        return false;
    // The local copy keeps the document alive for the rest of the method after document_ is reset.
    auto doc = document_;
    core_->raise(doc->sinks(), "IDocumentEvents.BeforeDocumentClose",
                 [](auto &s) { s.BeforeDocumentClose(); });
    doc->technologyUtility().shutdown();
    doc->markClosed();
    document_.reset();
    core_->raise(sinks_, "IApplicationEvents.AfterDocumentClose",
                 [](auto &s) { s.AfterDocumentClose(); });
    return true;
}

void SimApplication::saveDocument(const std::string &path) {
    if (!document_)
        raiseHostError(kErrHostFail, "No document is open");
    auto doc = document_;
    // Example: an empty path with full name C:\Korven\Parts\a saves to that name. A document from
    // newDocument has no name, so both are empty and the call raises.
    const std::string target = path.empty() ? doc->fullName() : path;
    if (target.empty())
        raiseHostError(kErrHostInvalidArg, "The document has no name yet; save it under one");
    core_->raise(doc->sinks(), "IDocumentEvents.BeforeDocumentSave",
                 [](auto &s) { s.BeforeDocumentSave(); });
    // If writing raises, the later steps do not run: the name stays and AfterDocumentSave is not
    // raised. After a successful write, the document takes the target as its name.
    writeFile(target, documentToJson(doc->data()));
    doc->rename(target);
    core_->raise(doc->sinks(), "IDocumentEvents.AfterDocumentSave",
                 [](auto &s) { s.AfterDocumentSave(); });
}

void SimApplication::printDocument() {
    if (!document_)
        raiseHostError(kErrHostFail, "No document is open");
    auto doc = document_;
    // Nothing is printed; the document's two print events are only raised back to back.
    core_->raise(doc->sinks(), "IDocumentEvents.BeforeDocumentPrint",
                 [](auto &s) { s.BeforeDocumentPrint(); });
    core_->raise(doc->sinks(), "IDocumentEvents.AfterDocumentPrint",
                 [](auto &s) { s.AfterDocumentPrint(); });
}

void SimApplication::mergeDocument(const std::string &path) {
    if (!document_)
        raiseHostError(kErrHostFail, "No document is open");
    auto doc = document_;
    doc->merge(path);
}

void SimApplication::leftClick(double x, double y, double z) {
    // With no open document, the click is dropped rather than raised as an error.
    if (!document_)
        return;
    auto doc = document_;
    core_->raise(doc->sinks(),
                 "IDocumentEvents.OnLeftMouseClick(" + korven::realToText(x) + ", " +
                     korven::realToText(y) + ", " + korven::realToText(z) + ")",
                 [&](auto &s) { s.OnLeftMouseClick(x, y, z); });
}

void SimApplication::quit() {
    // Only the event is raised; the open document stays open.
    core_->raise(sinks_, "IApplicationEvents.BeforeQuit", [](auto &s) { s.BeforeQuit(); });
}

} // namespace hostsim
