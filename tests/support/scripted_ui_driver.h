#pragma once
// A person who does exactly what the test planned. Questions are answered from a queue of
// expectations in the order they were queued; a question that does not match the next
// expectation, or any question once the queue is empty, fails the test (ADD_FAILURE) and gets the
// cancelling answer. Expectations left unused when the driver ends fail the test too.
// Make it after the test's TempMachine: a machine reset restores the unattended driver.
//
//     support::ScriptedUiDriver ui;                 // current driver while it lives
//     ui.expectMsgBox(platform::vbYes, "Overwrite");
//     ui.expectForm("frmWCS").set("txt_Name", "A").click("cmdOK");
//     ui.expectFile("C:\\data\\part.krv");
//     ui.expectPickElement(12, 3);                  // element 3 of the object with key 12
#include "platform/ui/form.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_actions.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace support {

class ScriptedUiDriver : public platform::UiDriver {
public:
    // How a person fills and closes one showing of a form: steps run in order.
    class FormAnswer {
    public:
        // Puts a value into a control ("Name" or "Name(Index)"), see platform::userSetValue.
        FormAnswer &set(const std::string &control, const std::string &value);
        // Types at the end of a text box.
        FormAnswer &type(const std::string &control, const std::string &text);
        FormAnswer &click(const std::string &control);
        FormAnswer &pressEnter();
        FormAnswer &pressEscape();
        FormAnswer &closeBox();
        // Anything else a person does, acting on the form directly.
        FormAnswer &run(std::function<void(platform::Form &)> action);

    private:
        friend class ScriptedUiDriver;
        enum class Kind { Set, Type, Click, Enter, Escape, Close, Run };
        struct Step {
            Kind kind;
            std::string control;
            std::string value;
            std::function<void(platform::Form &)> action;
        };
        std::vector<Step> steps_;
    };

    ScriptedUiDriver();
    ~ScriptedUiDriver() override;

    // The answer to the next message box; its prompt must contain promptFragment when given.
    void expectMsgBox(int32_t answer, const std::string &promptFragment = std::string());
    FormAnswer &expectForm(const std::string &formName);
    // The next file dialog (open or save) answers path; expectFileCancel cancels it.
    void expectFile(const std::string &path);
    void expectFileCancel();
    void expectColor(uint32_t bgr);
    void expectColorCancel();
    // The next pick: an object by its key, a point in space, an element of an object (key and
    // position from 1), or cancelled. An answer the host refuses (see PickRequest::refusal)
    // fails the test and cancels the pick; so does an object pick met by an element answer or
    // the other way round (a pick that takes either takes both).
    void expectPick(int32_t key);
    void expectPickPoint(double x, double y, double z);
    void expectPickElement(int32_t key, int32_t index);
    void expectPickCancel();

    // Everything asked and done, one line each, in order.
    const std::vector<std::string> &log() const { return log_; }
    // Actions a form's code refused, e.g. "frmX: click cmdOK: focus kept by txtA".
    const std::vector<std::string> &refusals() const { return refusals_; }
    // Message boxes shown (all, expected or not).
    const std::vector<platform::MessageBoxRequest> &messageBoxes() const { return messageBoxes_; }
    const std::vector<platform::FileDialogRequest> &fileDialogs() const { return fileDialogs_; }
    const std::vector<platform::ColorDialogRequest> &colorDialogs() const { return colorDialogs_; }
    std::vector<std::string> keystrokes() const { return keystrokes_; }
    std::vector<std::string> openedDocuments() const { return opened_; }
    bool allAnswered() const { return queue_.empty(); }

    void showModal(platform::Form &form) override;
    int32_t messageBox(const platform::MessageBoxRequest &request) override;
    std::optional<std::string> fileDialog(const platform::FileDialogRequest &request) override;
    std::optional<uint32_t> colorDialog(const platform::ColorDialogRequest &request) override;
    std::optional<platform::PickAnswer> pickObject(const platform::PickRequest &request) override;
    std::optional<platform::PickAnswer> pickElement(const platform::PickRequest &request) override;
    void keystrokesSent(const std::string &keys) override { keystrokes_.push_back(keys); }
    void documentOpened(const std::string &path) override { opened_.push_back(path); }

private:
    enum class Kind { MsgBox, Form, File, Color, Pick };
    struct Expectation {
        Expectation(Kind k, std::string t, int32_t a, bool c, uint32_t col, FormAnswer f)
            : kind(k), text(std::move(t)), answer(a), cancel(c), color(col), form(std::move(f)) {}
        Kind kind;
        std::string text; // prompt fragment, form name or path
        int32_t answer = 0;
        bool cancel = false;
        uint32_t color = 0;
        FormAnswer form;
        platform::PickAnswer pick;
        bool element = false; // a pick of an element
    };
    // The next expectation when it is of that kind; otherwise fails the test with the question.
    std::optional<Expectation> take(Kind kind, const std::string &question);
    void runSteps(platform::Form &form, const FormAnswer &answer);
    std::optional<platform::PickAnswer> answerPick(const platform::PickRequest &request);

    std::deque<Expectation> queue_;
    std::vector<std::string> log_;
    std::vector<std::string> refusals_;
    std::vector<platform::MessageBoxRequest> messageBoxes_;
    std::vector<platform::FileDialogRequest> fileDialogs_;
    std::vector<platform::ColorDialogRequest> colorDialogs_;
    std::vector<std::string> keystrokes_;
    std::vector<std::string> opened_;
};

} // namespace support
