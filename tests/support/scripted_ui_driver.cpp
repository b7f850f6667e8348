/*
 * Implements a test's scripted person. Tests queue expectations, and each message box, form,
 * dialog or pick raised by the code under test takes the front one through take. take fails the
 * test when the kind differs or the queue is empty. Every question and its answer is appended to
 * log_ in order, and message box and dialog requests are kept for inspection. Forms are answered
 * by replaying a FormAnswer's steps through the platform's user actions; refusals by the form's
 * own code are collected apart from failures.
 */
#include "tests/support/scripted_ui_driver.h"

#include <gtest/gtest.h>

#include <memory>

namespace support {

using platform::UserActionOutcome;
using platform::UserActionResult;

// ---- FormAnswer ----

ScriptedUiDriver::FormAnswer &ScriptedUiDriver::FormAnswer::set(const std::string &control,
                                                                const std::string &value) {
    // Each builder only appends a step and returns the same answer, so calls chain. Nothing runs
    // until runSteps replays the steps in order when the form is shown.
    steps_.push_back({Kind::Set, control, value, {}});
    return *this;
}

ScriptedUiDriver::FormAnswer &ScriptedUiDriver::FormAnswer::type(const std::string &control,
                                                                 const std::string &text) {
    steps_.push_back({Kind::Type, control, text, {}});
    return *this;
}

ScriptedUiDriver::FormAnswer &ScriptedUiDriver::FormAnswer::click(const std::string &control) {
    steps_.push_back({Kind::Click, control, {}, {}});
    return *this;
}

ScriptedUiDriver::FormAnswer &ScriptedUiDriver::FormAnswer::pressEnter() {
    steps_.push_back({Kind::Enter, {}, {}, {}});
    return *this;
}

ScriptedUiDriver::FormAnswer &ScriptedUiDriver::FormAnswer::pressEscape() {
    steps_.push_back({Kind::Escape, {}, {}, {}});
    return *this;
}

ScriptedUiDriver::FormAnswer &ScriptedUiDriver::FormAnswer::closeBox() {
    steps_.push_back({Kind::Close, {}, {}, {}});
    return *this;
}

ScriptedUiDriver::FormAnswer &
ScriptedUiDriver::FormAnswer::run(std::function<void(platform::Form &)> action) {
    steps_.push_back({Kind::Run, {}, {}, std::move(action)});
    return *this;
}

// ---- ScriptedUiDriver ----

ScriptedUiDriver::ScriptedUiDriver() {
    // Not owned by the platform: the test's object is current while it lives.
    platform::setUiDriver(std::shared_ptr<platform::UiDriver>(this, [](platform::UiDriver *) {}));
}

// The current driver is cleared only while it still points here, so a driver set later, or
// restored by a machine reset, is left alone.
ScriptedUiDriver::~ScriptedUiDriver() {
    if (&platform::uiDriver() == this)
        platform::setUiDriver(nullptr);
    // Each expectation still queued is one the code under test never asked for. kinds is indexed
    // by Kind's order (MsgBox, Form, File, Color, Pick) and must stay in step with it.
    for (const Expectation &e : queue_) {
        static const char *kinds[] = {"message box", "form", "file dialog", "colour dialog",
                                      "pick"};
        ADD_FAILURE() << "expected " << kinds[static_cast<int>(e.kind)] << " never came"
                      << (e.text.empty() ? "" : ": " + e.text);
    }
}

void ScriptedUiDriver::expectMsgBox(int32_t answer, const std::string &promptFragment) {
    Expectation e{Kind::MsgBox, promptFragment, answer, false, 0, {}};
    queue_.push_back(std::move(e));
}

// This returns a reference to the deque's back element. push_back on a deque keeps references to
// existing elements valid, so the reference can be chained on while more expectations are queued,
// until take removes it.
ScriptedUiDriver::FormAnswer &ScriptedUiDriver::expectForm(const std::string &formName) {
    queue_.push_back({Kind::Form, formName, 0, false, 0, {}});
    return queue_.back().form;
}

void ScriptedUiDriver::expectFile(const std::string &path) {
    queue_.push_back({Kind::File, path, 0, false, 0, {}});
}

// An empty path with cancel set, so fileDialog returns nullopt.
void ScriptedUiDriver::expectFileCancel() {
    queue_.push_back({Kind::File, {}, 0, true, 0, {}});
}

void ScriptedUiDriver::expectColor(uint32_t bgr) {
    queue_.push_back({Kind::Color, {}, 0, false, bgr, {}});
}

void ScriptedUiDriver::expectColorCancel() {
    queue_.push_back({Kind::Color, {}, 0, true, 0, {}});
}

std::optional<ScriptedUiDriver::Expectation> ScriptedUiDriver::take(Kind kind,
                                                                    const std::string &question) {
    // Only the front may answer, so a matching kind further back still fails. The mismatched front
    // stays queued and may match the next question.
    if (queue_.empty() || queue_.front().kind != kind) {
        ADD_FAILURE() << "unexpected " << question
                      << (queue_.empty() ? " (nothing more was expected)"
                                         : " (another question was expected first)");
        log_.push_back("UNEXPECTED " + question);
        return std::nullopt;
    }
    // Moved out before pop_front, so the returned value owns the form steps and the pick.
    Expectation e = std::move(queue_.front());
    queue_.pop_front();
    return e;
}

int32_t ScriptedUiDriver::messageBox(const platform::MessageBoxRequest &request) {
    // Recorded before matching, so unexpected boxes are listed too.
    messageBoxes_.push_back(request);
    std::string question =
        "message box \"" + request.prompt + "\" (" + platform::buttonSetName(request.buttons) + ")";
    auto e = take(Kind::MsgBox, question);
    // Falls back to the box's escape answer when nothing was expected or the expected answer is
    // not among its buttons. A prompt that lacks the fragment fails the test but still gets the
    // expected answer.
    int32_t answer = request.escapeAnswer();
    if (e) {
        if (!e->text.empty() && request.prompt.find(e->text) == std::string::npos)
            ADD_FAILURE() << question << " does not contain \"" << e->text << "\"";
        if (!request.offers(e->answer))
            ADD_FAILURE() << question << " offers no " << platform::answerName(e->answer);
        else
            answer = e->answer;
    }
    log_.push_back(question + " -> " + platform::answerName(answer));
    return answer;
}

std::optional<std::string>
ScriptedUiDriver::fileDialog(const platform::FileDialogRequest &request) {
    fileDialogs_.push_back(request);
    std::string question = std::string("file ") + (request.save ? "save" : "open") + " dialog \"" +
                           request.title + "\" in " + request.initDir;
    auto e = take(Kind::File, question);
    // An unexpected dialog and a queued cancel both return nullopt and are logged as cancel.
    if (!e || e->cancel) {
        log_.push_back(question + " -> cancel");
        return std::nullopt;
    }
    log_.push_back(question + " -> " + e->text);
    return e->text;
}

std::optional<uint32_t> ScriptedUiDriver::colorDialog(const platform::ColorDialogRequest &request) {
    colorDialogs_.push_back(request);
    std::string question = "colour dialog from " + std::to_string(request.color);
    auto e = take(Kind::Color, question);
    if (!e || e->cancel) {
        log_.push_back(question + " -> cancel");
        return std::nullopt;
    }
    log_.push_back(question + " -> " + std::to_string(e->color));
    return e->color;
}

void ScriptedUiDriver::expectPick(int32_t key) {
    // text is the key in decimal and is used only in log and failure lines. element stays false,
    // so a pick that asks for an element refuses this answer.
    Expectation e{Kind::Pick, std::to_string(key), 0, false, 0, {}};
    e.pick.key = key;
    queue_.push_back(std::move(e));
}

void ScriptedUiDriver::expectPickPoint(double x, double y, double z) {
    Expectation e{Kind::Pick, {}, 0, false, 0, {}};
    // Key 0, index 0 and point set, with the coordinates.
    e.pick = {0, 0, true, x, y, z};
    e.text = platform::pickAnswerText(e.pick);
    queue_.push_back(std::move(e));
}

void ScriptedUiDriver::expectPickElement(int32_t key, int32_t index) {
    Expectation e{Kind::Pick, {}, 0, false, 0, {}};
    e.pick.key = key;
    e.pick.index = index;
    e.element = true;
    e.text = platform::pickAnswerText(e.pick);
    queue_.push_back(std::move(e));
}

void ScriptedUiDriver::expectPickCancel() {
    queue_.push_back({Kind::Pick, "cancel", 0, true, 0, {}});
}

std::optional<platform::PickAnswer>
ScriptedUiDriver::answerPick(const platform::PickRequest &request) {
    const std::string question = std::string(request.element ? "element pick" : "pick") + " \"" +
                                 request.prompt + "\" [" +
                                 platform::pickFilterText(request.filter) + "]";
    auto e = take(Kind::Pick, question);
    if (!e || e->cancel) {
        log_.push_back(question + " -> cancel");
        return std::nullopt;
    }
    std::string refused;
    // Unless the request takes either kind, an answer of the wrong kind is refused before the
    // host's refusal is consulted. For example, expectPickElement(12, 3) met by pickObject is
    // refused.
    if (!request.either && e->element != request.element)
        refused = request.element ? "an element was asked for" : "a whole object was asked for";
    else if (request.refusal)
        refused = request.refusal(e->pick);
    // A refused answer fails the test and cancels the pick; nothing is retried.
    if (!refused.empty()) {
        ADD_FAILURE() << question << " refuses " << e->text << ": " << refused;
        log_.push_back(question + " -> refused " + e->text);
        return std::nullopt;
    }
    log_.push_back(question + " -> " + e->text);
    return e->pick;
}

// Both pick kinds share answerPick, where the request's element flag drives the check.
std::optional<platform::PickAnswer>
ScriptedUiDriver::pickObject(const platform::PickRequest &request) {
    return answerPick(request);
}

std::optional<platform::PickAnswer>
ScriptedUiDriver::pickElement(const platform::PickRequest &request) {
    return answerPick(request);
}

void ScriptedUiDriver::showModal(platform::Form &form) {
    // The guard is held for the whole call, because the steps and the close below act on the form.
    auto guard = form.keepAlive();
    std::string question = "form " + form.Name();
    auto e = take(Kind::Form, question);
    // A form with another name still uses up the expectation but gets no steps. e is reset, so the
    // form is handled as unplanned and closed below.
    if (e && e->text != form.Name()) {
        ADD_FAILURE() << question << " shown where form " << e->text << " was expected";
        e.reset();
    }
    log_.push_back(question);
    if (e)
        runSteps(form, e->form);
    // A form left open is closed so that showModal can return. Only a planned form fails here; an
    // unplanned one has already failed in take.
    if (form.Loaded() && form.Visible()) {
        if (e)
            ADD_FAILURE() << question << " is still open after its planned steps";
        // The person gives up: the close box, or hiding when the form refuses to close.
        if (!platform::userCloseBox(form).ok())
            form.Hide();
    }
}

void ScriptedUiDriver::runSteps(platform::Form &form, const FormAnswer &answer) {
    using StepKind = FormAnswer::Kind;
    for (const FormAnswer::Step &step : answer.steps_) {
        // Stops at the first step found after the form has closed, and skips the rest.
        if (!form.Loaded() || !form.Visible()) {
            ADD_FAILURE() << "form " << form.Name() << " closed before the step on "
                          << step.control;
            return;
        }
        std::string what;
        UserActionOutcome outcome;
        platform::Control *control = nullptr;
        if (step.kind == StepKind::Set || step.kind == StepKind::Type ||
            step.kind == StepKind::Click) {
            control = form.findControl(step.control);
            // A missing control fails that step and moves on to the next one.
            if (!control) {
                ADD_FAILURE() << "form " << form.Name() << " has no control " << step.control;
                continue;
            }
        }
        switch (step.kind) {
        case StepKind::Set:
            what = "set " + step.control + "=" + step.value;
            outcome = platform::userSetValue(form, *control, step.value);
            break;
        case StepKind::Type:
            what = "type " + step.control + " " + step.value;
            // Typing needs a TextBox. Any other control gets NotSupported, which fails the test
            // below.
            if (auto *box = dynamic_cast<platform::TextBox *>(control))
                outcome = platform::userType(form, *box, step.value);
            else
                outcome = {UserActionResult::NotSupported, step.control + " is no text box"};
            break;
        case StepKind::Click:
            what = "click " + step.control;
            outcome = platform::userClick(form, *control);
            break;
        case StepKind::Enter:
            what = "Enter";
            outcome = platform::userPressEnter(form);
            break;
        case StepKind::Escape:
            what = "Esc";
            outcome = platform::userPressEscape(form);
            break;
        case StepKind::Close:
            what = "close box";
            outcome = platform::userCloseBox(form);
            break;
        case StepKind::Run:
            what = "action";
            // The action is called directly, with no platform user action in between.
            step.action(form);
            break;
        }
        std::string line = form.Name() + ": " + what;
        if (outcome.ok()) {
            log_.push_back(line);
            continue;
        }
        // The form's own code refusing (Validate, QueryUnload) is behaviour under test; anything
        // else means the plan does not fit the form.
        line += ": " + platform::describe(outcome);
        log_.push_back(line);
        // FocusKept and Cancelled go only to refusals_; any other failing result also fails the
        // test.
        if (outcome.result == UserActionResult::FocusKept ||
            outcome.result == UserActionResult::Cancelled)
            refusals_.push_back(line);
        else
            ADD_FAILURE() << line;
    }
}

} // namespace support
