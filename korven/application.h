#pragma once
// The host application, root of the host's object model.
#include "korven/events.h"
#include "korven/host_error.h"
#include "korven/ref.h"

#include <cstdint>
#include <string>

namespace korven {

class IAddInServices;
class ICommandBars;
class IConfiguration;
class IDocument;
class IMenus;
class IOutputWindow;

class IApplicationEvents {
public:
    virtual ~IApplicationEvents() = default;
    // override: a handler that sets it True keeps the host from running the command.
    virtual void BeforeCommandRun(int32_t commandId, int32_t auxiliaryId, bool &override) {
        (void)commandId, (void)auxiliaryId, (void) override;
    }
    virtual void AfterCommandRun(int32_t commandId, int32_t auxiliaryId) {
        (void)commandId, (void)auxiliaryId;
    }
    virtual void AfterDocumentOpen(const std::string &fileName) { (void)fileName; }
    virtual void AfterNewDocumentOpen() {}
    virtual void AfterTemplateOpen(const std::string &fileName) { (void)fileName; }
    virtual void AfterDocumentClose() {}
    virtual void BeforeQuit() {}
};

class IApplication : public virtual IEventSource<IApplicationEvents> {
public:
    static constexpr const char *IID = "{69663F38-EE6F-409F-9540-30E15ACD8E0A}";

    // The host's data folder (its sub-folder "USER\" holds the host's user files).
    virtual std::string Path() = 0;
    virtual int32_t Version() = 0;

    // Nothing when no document is open.
    virtual Ref<IDocument> ActiveDocument() = 0;
    virtual Ref<IAddInServices> AddInServices() = 0;
    virtual Ref<ICommandBars> CommandBars() = 0;
    virtual Ref<IConfiguration> Configuration() = 0;
    virtual Ref<IMenus> Menus() = 0;
    // The output window is an IBar too.
    virtual Ref<IOutputWindow> OutputWindow() = 0;
    virtual bool ScreenUpdating() = 0;
    virtual void setScreenUpdating(bool value) = 0;
    // Runs a host command with its events, as if the user had started it.
    virtual void RunCommand(int32_t commandId) = 0;
    // The host's busy state: while on, the host shows that it works and takes no input.
    virtual bool Busy() { raiseError(438); }
    // The host's application mode, passed on to the post processor.
    virtual int32_t ApplicationMode() { raiseError(438); }
    virtual void setBusy(bool /*value*/) { raiseError(438); }
    // The host's main window.
    virtual int32_t hWnd() { raiseError(438); }
};

} // namespace korven
