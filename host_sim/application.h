#pragma once
// The simulated host application: the root object the add-in is connected to, and the host's
// own side that tests and the runner drive (documents, clicks, host commands, the simulation).
#include "host_sim/addin_services.h"
#include "host_sim/command_bars.h"
#include "host_sim/document.h"
#include "host_sim/host_core.h"
#include "host_sim/menus.h"
#include "korven/application.h"

#include <memory>
#include <string>
#include <vector>

namespace hostsim {

// The host's main window (IApplication.hWnd); the documents' windows have handles after it.
inline constexpr int32_t kMainWindowHandle = 0x40000000;

class SimApplication : public korven::IApplication {
public:
    // Also registers the host's creatable classes (korven::createObject) for this host.
    static std::shared_ptr<SimApplication> create();

    // IApplication
    uint64_t advise(korven::IApplicationEvents *sink) override { return sinks_.advise(sink); }
    void unadvise(uint64_t cookie) override { sinks_.unadvise(cookie); }
    std::string Path() override;
    int32_t Version() override;
    korven::Ref<korven::IDocument> ActiveDocument() override;
    korven::Ref<korven::IAddInServices> AddInServices() override;
    korven::Ref<korven::ICommandBars> CommandBars() override;
    korven::Ref<korven::IConfiguration> Configuration() override;
    korven::Ref<korven::IMenus> Menus() override;
    korven::Ref<korven::IOutputWindow> OutputWindow() override;
    bool ScreenUpdating() override;
    void setScreenUpdating(bool value) override;
    void RunCommand(int32_t commandId) override;
    bool Busy() override;
    void setBusy(bool value) override;
    int32_t ApplicationMode() override;
    // host_sim/solid_features.cpp
    int32_t hWnd() override;

    // --- The host's side.
    HostCore &core() { return *core_; }
    // The data folder (a Windows path ending in a backslash), default "C:\Korven\".
    void setPath(std::string folder) { path_ = std::move(folder); }
    // Default 1620.
    void setVersion(int32_t version) { version_ = version; }
    void setLanguage(int32_t code) { configuration_->putLanguage(code); }
    // Maps the host's file names to real files (default: the name is the real path).
    void setPathResolver(PathResolver resolver) { core_->setPathResolver(std::move(resolver)); }
    // Where NC output writes (a host path ending in a backslash), default Path() & "NC\".
    void setNcFolder(std::string folder) { ncFolder_ = std::move(folder); }
    std::string ncFolder() const { return ncFolder_.empty() ? path_ + "NC\\" : ncFolder_; }
    // The post folder (IConfiguration.FileDir 4), default Path() & "Post\".
    std::string postFolder() const { return path_ + "Post\\"; }
    // IApplication.ApplicationMode, default 1.
    void setApplicationMode(int32_t mode) { applicationMode_ = mode; }
    bool screenUpdating() const { return screenUpdating_; }
    bool busy() const { return busy_; }
    // The captions a new custom lathe technology gives its custom parameters 631 and 1800
    // (default "CL1" and "CLText1").
    void setCustomParameterCaptions(std::string caption631, std::string caption1800) {
        caption631_ = std::move(caption631);
        caption1800_ = std::move(caption1800);
    }

    // Documents. Opening or creating one closes the open one first (with its events). A file
    // that is missing or is no document raises HostError and leaves the open document as it is.
    std::shared_ptr<SimDocument> openDocument(const std::string &path);
    std::shared_ptr<SimDocument> openDocumentText(const std::string &json,
                                                  const std::string &fullName = "");
    std::shared_ptr<SimDocument> openDocumentData(DocumentData data,
                                                  const std::string &fullName = "");
    std::shared_ptr<SimDocument> newDocument(int32_t machineType = 2);
    // A new, unnamed document with the template's content.
    std::shared_ptr<SimDocument> openTemplate(const std::string &path);
    // Returns false when no document is open.
    bool closeDocument();
    // Saves under path, or under the document's own name when path is empty.
    void saveDocument(const std::string &path = "");
    void printDocument();
    // Merges a document file into the open one (see SimDocument::merge).
    void mergeDocument(const std::string &path);
    void leftClick(double x, double y, double z);
    void quit();
    std::shared_ptr<SimDocument> document() const { return document_; }

    // Runs a host command as the user starts it: BeforeCommandRun, the host's own work,
    // AfterCommandRun. A command id registered by an add-in is clicked instead. A handler that
    // sets the override flag keeps the host from running the command (and AfterCommandRun).
    void runCommand(int32_t commandId, int32_t auxiliaryId = 0);
    // The whole simulation of the open document (see SimSimulation::run).
    void simulate();

    std::shared_ptr<SimAddInServices> addInServices() const { return addIn_; }
    std::shared_ptr<SimCommandBars> commandBars() const { return commandBars_; }
    std::shared_ptr<SimMenus> menus() const { return menus_; }
    std::shared_ptr<SimOutputWindow> outputWindow() const { return outputWindow_; }
    std::shared_ptr<SimConfiguration> configuration() const { return configuration_; }
    // Host paths of the files the host wrote (NC output, saved documents), in order.
    const std::vector<std::string> &writtenFiles() const { return core_->writtenFiles(); }

private:
    SimApplication();
    std::shared_ptr<SimDocument> activate(std::shared_ptr<SimDocument> doc);
    DocumentData readDocument(const std::string &path);
    void ncOutput();
    void writeFile(const std::string &hostPath, const std::string &text);

    std::shared_ptr<HostCore> core_;
    std::string path_ = "C:\\Korven\\";
    std::string ncFolder_;
    int32_t version_ = 1620;
    int32_t applicationMode_ = 1;
    bool screenUpdating_ = true;
    bool busy_ = false;
    std::shared_ptr<SimAddInServices> addIn_;
    std::shared_ptr<SimCommandBars> commandBars_;
    std::shared_ptr<SimConfiguration> configuration_;
    std::shared_ptr<SimMenus> menus_;
    std::shared_ptr<SimOutputWindow> outputWindow_;
    std::shared_ptr<SimDocument> document_;
    korven::EventSinks<korven::IApplicationEvents> sinks_;
    std::string caption631_ = "CL1";
    std::string caption1800_ = "CLText1";
};

// The text of the NC file the host writes for one operation, and of one operation in a file.
std::string ncText(const std::string &documentName, int index, const OperationData &operation);
std::string ncOperationText(int index, const OperationData &operation);
// The document's file name without folder and extension ("Untitled" when it has none).
std::string documentBaseName(const std::string &fullName);

// The folders an installed host has in its data folder (a Windows path): NC, Post, Parts,
// CLFile, USER and Templates, made where missing, as a fresh machine's installation leaves them.
void installHostFolders(const std::string &dataFolder);

} // namespace hostsim
