/*
 * Plays the person at the keyboard for a session: each question the add-in asks (message box,
 * modal form, file or colour dialog, pick) is printed to the transcript, answered from the queue
 * of `answer` statements, and followed by the answer used. A question first calls sync, which runs
 * beforeQuestion, so output pending from earlier steps lands above it. Answers are consumed
 * strictly in queue order by take. A wrong kind, a wrong form name or an answer the question
 * cannot accept records a failure and falls back to giving up. Forms are shown as ControlView
 * lines, so the state before and after a step can be compared and only what changed is printed.
 */
#include "runner/session_ui_driver.h"
#include "runner/script.h"

#include "korven/host_error.h"
#include "platform/ui/tooltip_window.h"
#include "platform/ui/user_actions.h"

#include <map>
#include <set>

namespace runner {

namespace {

// Maps the answer word of `answer msgbox WORD` to a button code; any word not listed here,
// "cancel" among them, gives Cancel.
int32_t answerCode(const std::string &word) {
    if (word == "ok")
        return platform::vbOK;
    if (word == "yes")
        return platform::vbYes;
    if (word == "no")
        return platform::vbNo;
    if (word == "abort")
        return platform::vbAbort;
    if (word == "retry")
        return platform::vbRetry;
    if (word == "ignore")
        return platform::vbIgnore;
    return platform::vbCancel;
}

// An answer as the script wrote it, with its line: "`answer pick 12` (line 7)".
std::string answerText(const Statement &answer) {
    // The statement's own source text is preferred; when it is empty the text is rebuilt from the
    // keyword and the arguments joined by single spaces.
    std::string text = answer.source;
    if (text.empty()) {
        text = answer.keyword;
        for (const auto &arg : answer.args)
            text += " " + arg;
    }
    return "`" + text + "` (line " + std::to_string(answer.line) + ")";
}

// An icon not listed here yields an empty name, and messageBox then leaves the icon out of its
// header.
std::string iconName(int32_t icon) {
    switch (icon) {
    case platform::vbCritical:
        return "critical";
    case platform::vbQuestion:
        return "question";
    case platform::vbExclamation:
        return "exclamation";
    case platform::vbInformation:
        return "information";
    default:
        return "";
    }
}

// hasEnabled is checked first so that controls without an Enabled state never print " disabled";
// hidden is printed for any control whose Visible is false.
std::string states(const platform::Control &c) {
    std::string s;
    if (c.hasEnabled() && !c.Enabled())
        s += " disabled";
    if (!c.Visible())
        s += " hidden";
    return s;
}

// Example: a list holding a and b gives " items" followed by the two quoted entries joined by ",
// "; an empty list gives " items (none)".
std::string itemsOf(const platform::ListControl &list) {
    std::string s = " items";
    for (int32_t i = 0; i < list.ListCount(); ++i)
        s += (i ? ", " : " ") + inQuotes(list.List(i));
    if (list.ListCount() == 0)
        s += " (none)";
    return s;
}

// The caption or value of a control as shown on the screen.
std::string showing(const platform::Control &c) {
    using namespace platform;
    // The first matching control type decides the text, so each control is described by exactly
    // one branch; a type not listed here shows nothing beyond its name and type.
    if (auto *l = dynamic_cast<const Label *>(&c))
        return inQuotes(l->Caption());
    if (auto *b = dynamic_cast<const CommandButton *>(&c))
        return inQuotes(b->Caption()) + (b->Default() ? " default" : "") +
               (b->Cancel() ? " cancel" : "") +
               (b->Picture().empty()
                    ? ""
                    : " picture of " + std::to_string(b->Picture().size()) + " bytes");
    // Value 1 prints [x], 2 prints [-], and any other value prints [ ].
    if (auto *k = dynamic_cast<const CheckBox *>(&c))
        return std::string(k->Value() == 1   ? "[x] "
                           : k->Value() == 2 ? "[-] "
                                             : "[ ] ") +
               inQuotes(k->Caption());
    if (auto *o = dynamic_cast<const OptionButton *>(&c))
        return std::string(o->Value() ? "(o) " : "( ) ") + inQuotes(o->Caption());
    if (auto *f = dynamic_cast<const Frame *>(&c))
        return inQuotes(f->Caption());
    if (auto *t = dynamic_cast<const TextBox *>(&c))
        return inQuotes(t->Text()) + (t->Locked() ? " locked" : "");
    if (auto *cb = dynamic_cast<const ComboBox *>(&c))
        return inQuotes(cb->Text()) + itemsOf(*cb);
    if (auto *lb = dynamic_cast<const ListBox *>(&c))
        return "selected " + std::to_string(lb->ListIndex()) + itemsOf(*lb);
    // Every tab caption is listed, and the current one (tab->Tab()) is marked with a trailing "*".
    if (auto *tab = dynamic_cast<const SSTab *>(&c)) {
        std::string s = "tabs";
        for (int16_t i = 0; i < tab->Tabs(); ++i)
            s += (i ? ", " : " ") + inQuotes(tab->TabCaption(i)) + (i == tab->Tab() ? "*" : "");
        return s;
    }
    if (auto *tv = dynamic_cast<const TreeView *>(&c))
        return std::to_string(tv->NodeCount()) + " nodes";
    return "";
}

} // namespace

namespace {

// What one control shows: lines with their depth below the control's own.
struct ControlView {
    // Control's full name, the key used to match views taken before and after a step.
    std::string name;
    // Each pair is a depth relative to the control's own line and the text printed at that depth.
    std::vector<std::pair<int, std::string>> lines;
    bool operator==(const ControlView &) const = default;
};

// Walks the tree depth first: a node prints at depth, and its children print at depth + 1 right
// under it, with the selected node marked.
void addNodes(const platform::TreeView &tree, const std::vector<platform::TreeView::Node *> &nodes,
              int depth, ControlView &view) {
    for (const platform::TreeView::Node *node : nodes) {
        view.lines.emplace_back(depth, "node " + inQuotes(node->Key) + " " + inQuotes(node->Text) +
                                           (node == tree.SelectedItem() ? " selected" : ""));
        addNodes(tree, node->Children, depth + 1, view);
    }
}

std::vector<ControlView> viewOf(const platform::Form &form) {
    std::vector<ControlView> views;
    // The balloons are gathered once per form, outside the loop, and are then searched for every
    // control that has a window handle.
    const auto balloons = platform::tooltipWindowsOwnedBy(form.hWnd());
    for (const platform::Control *c : form.Controls()) {
        ControlView view{c->fullName(), {}};
        std::string text = c->fullName() + " " + c->TypeName();
        std::string value = showing(*c);
        if (!value.empty())
            text += " " + value;
        view.lines.emplace_back(0, text + states(*c));
        // A balloon registered for the control shows instead of its plain tooltip.
        std::string tip = c->ToolTipText();
        // A control with no handle keeps its plain tooltip; otherwise the last balloon holding
        // non-empty text for the handle wins.
        if (c->hWnd() != 0)
            for (const platform::TooltipWindow *balloon : balloons)
                if (std::string t = balloon->textOf(c->hWnd()); !t.empty())
                    tip = t;
        if (!tip.empty())
            view.lines.emplace_back(1, "tooltip " + inQuotes(tip));
        if (auto *tree = dynamic_cast<const platform::TreeView *>(c))
            addNodes(*tree, tree->Roots(), 1, view);
        views.push_back(std::move(view));
    }
    return views;
}

// The view's relative depths are shifted by the given depth, so the same view can print under a
// form header or under a "changed:" line.
void printView(Transcript &transcript, const ControlView &view, int depth) {
    for (const auto &[below, text] : view.lines)
        transcript.line(text, depth + below);
}

// The controls that show otherwise than before a step, the caption when it changed, and the
// controls that went. The box a value was typed into is left out: the step has told what it holds.
void printChanges(Transcript &transcript, const platform::Form &form,
                  const std::string &captionBefore, const std::vector<ControlView> &before,
                  const platform::Control *typedInto) {
    // Controls are matched by name between the two views, so a control that is new after the step
    // counts as changed and is printed whole.
    const std::vector<ControlView> after = viewOf(form);
    const bool captionChanged = form.Caption() != captionBefore;
    std::map<std::string, const ControlView *> old;
    for (const ControlView &v : before)
        old[v.name] = &v;
    std::vector<const ControlView *> changed;
    std::set<std::string> kept;
    for (const ControlView &v : after) {
        kept.insert(v.name);
        auto was = old.find(v.name);
        // The typed-into box is recorded in kept before it is skipped, so it is never reported as
        // gone.
        if (typedInto && v.name == typedInto->fullName())
            continue;
        if (was == old.end() || !(*was->second == v))
            changed.push_back(&v);
    }
    std::vector<std::string> gone;
    for (const ControlView &v : before)
        if (!kept.count(v.name))
            gone.push_back(v.name);
    // Nothing at all is printed when the caption, the controls and their set are all the same.
    if (!captionChanged && changed.empty() && gone.empty())
        return;
    transcript.line("form " + form.Name() + " changed:", 3);
    if (captionChanged)
        transcript.line("caption " + inQuotes(form.Caption()), 4);
    for (const ControlView *v : changed)
        printView(transcript, *v, 4);
    for (const std::string &name : gone)
        transcript.line(name + " gone", 4);
}

} // namespace

// The header prints at depth and every control one level deeper, with tooltips and tree nodes
// below it as set by viewOf.
void printForm(Transcript &transcript, const platform::Form &form, int depth) {
    transcript.line("form " + form.Name() + " " + inQuotes(form.Caption()), depth);
    for (const ControlView &view : viewOf(form))
        printView(transcript, view, depth + 1);
}

void SessionUiDriver::queue(const Statement &answer) {
    answers_.push_back(answer);
}

// take pops each answer it hands out, so whatever is still queued has never been used by any
// question.
std::vector<std::string> SessionUiDriver::unusedAnswers() const {
    std::vector<std::string> unused;
    for (const auto &a : answers_)
        unused.push_back(answerText(a));
    return unused;
}

void SessionUiDriver::sync() {
    if (beforeQuestion)
        beforeQuestion();
}

// Every failure is printed, but only the first one is kept, with the line set by setCurrentLine.
void SessionUiDriver::fail(const std::string &message) {
    std::string text = "line " + std::to_string(currentLine_) + ": " + message;
    transcript_->line("FAILED " + text, 2);
    if (!failure_)
        failure_ = text;
}

// An answer of the wrong kind is not consumed: it stays at the front for a later question, and
// this question is given up.
std::optional<Statement> SessionUiDriver::take(const std::string &kind,
                                               const std::string &question) {
    if (answers_.empty()) {
        fail("no answer for the " + question + ": none is left");
        return std::nullopt;
    }
    // The kinds map only words the message; an unknown kind is named as written.
    if (answers_.front().args[0] != kind) {
        static const std::map<std::string, std::string> kinds = {{"msgbox", "a message box answer"},
                                                                 {"form", "a form answer"},
                                                                 {"file", "a file answer"},
                                                                 {"color", "a colour answer"},
                                                                 {"pick", "a pick"}};
        const auto it = kinds.find(kind);
        fail("no answer for the " + question + ": the next answer is " +
             answerText(answers_.front()) + ", not " + (it == kinds.end() ? kind : it->second));
        return std::nullopt;
    }
    Statement s = answers_.front();
    answers_.pop_front();
    return s;
}

int32_t SessionUiDriver::messageBox(const platform::MessageBoxRequest &request) {
    sync();
    // A request without a title is shown under a fixed default title.
    std::string head =
        "message box " + inQuotes(request.title.empty() ? "OlvekTools" : request.title);
    head += " [" + platform::buttonSetName(request.buttons);
    if (auto icon = iconName(request.icon()); !icon.empty())
        head += ", " + icon;
    head += "]";
    transcript_->line(head);
    transcript_->lines(request.prompt, "| ", 2);
    auto answer = take("msgbox", "message box");
    // Without a usable answer the box returns what Esc would give; an answer naming a button the
    // box does not offer (yes on an OK-only box) fails and also falls back to that code.
    int32_t code = request.escapeAnswer();
    if (answer) {
        int32_t wanted = answerCode(answer->args[1]);
        if (request.offers(wanted))
            code = wanted;
        else
            fail("the message box offers no " + platform::answerName(wanted) + " (answer of line " +
                 std::to_string(answer->line) + ")");
    }
    transcript_->line("answer: " + platform::answerName(code) +
                          (answer ? " (line " + std::to_string(answer->line) + ")" : ""),
                      2);
    return code;
}

void SessionUiDriver::showModal(platform::Form &form) {
    // The guard keeps the form alive while its own code runs during the steps, even if that code
    // unloads it.
    auto guard = form.keepAlive();
    sync();
    printForm(*transcript_, form, 1);
    auto answer = take("form", "form " + form.Name());
    // An answer meant for another form has already been popped by take; it is dropped and the form
    // is given up through its close box.
    if (answer && answer->args[1] != form.Name()) {
        fail("form " + form.Name() + " shown where line " + std::to_string(answer->line) +
             " answers form " + answer->args[1]);
        answer.reset();
    }
    const bool stepsDone = answer && runSteps(form, *answer);
    // A form still on screen after steps that all succeeded means the answer did not close it,
    // which fails; in every case the close box is pressed, and Hide is forced when the form
    // refuses it.
    if (form.Loaded() && form.Visible()) {
        if (stepsDone)
            fail("form " + form.Name() + " is still open after the answer of line " +
                 std::to_string(answer->line));
        transcript_->line("close box", 2);
        if (!platform::userCloseBox(form).ok())
            form.Hide();
    }
    sync();
    transcript_->line("form " + form.Name() + " closed", 2);
}

void SessionUiDriver::actOn(platform::Form &form, const Statement &statement) {
    // The guard keeps the form alive in case a step's code unloads it.
    auto guard = form.keepAlive();
    // The steps as runSteps reads them: after the kind and the form's name.
    Statement steps = statement;
    // runSteps starts reading steps at index 2, so the kind is put back in front of the
    // statement's NAME to keep the same layout as a modal answer.
    steps.args.insert(steps.args.begin(), "form");
    try {
        runSteps(form, steps);
    } catch (const korven::HostError &e) {
        sync();
        const std::string text =
            "error in the code of form " + form.Name() + ": " + e.description();
        transcript_->line(text, 2);
        if (errorShown)
            errorShown(text);
    }
}

bool SessionUiDriver::runSteps(platform::Form &form, const Statement &answer) {
    const auto &a = answer.args;
    const std::string ofLine = " (line " + std::to_string(answer.line) + ")";
    // Index 0 is the kind and index 1 the form's name, so steps start at 2; a click step takes the
    // following word as its control's name and moves i past it.
    for (std::size_t i = 2; i < a.size(); ++i) {
        if (!form.Loaded() || !form.Visible()) {
            fail("form " + form.Name() + " closed before the step " + inQuotes(a[i]) + ofLine);
            return false;
        }
        // Three words are keys that act on the whole form and need no control; every other step
        // except click is read as NAME=VALUE, e.g. width=12 types "12" into control width.
        const bool key = a[i] == "enter" || a[i] == "escape" || a[i] == "close";
        const bool click = a[i] == "click";
        const std::string name = key ? "" : click ? a[++i] : a[i].substr(0, a[i].find('='));
        const std::string typed = key || click ? "" : a[i].substr(a[i].find('=') + 1);
        const std::string what = key     ? (a[i] == "close" ? "close box" : a[i])
                                 : click ? "click " + name
                                         : name + " = " + inQuotes(typed);
        // What happened before shows first, then the step, then what it caused.
        sync();
        transcript_->line(what, 2);
        platform::Control *control = key ? nullptr : form.findControl(name);
        if (!key && !control) {
            fail("form " + form.Name() + " has no control " + name + ofLine);
            return false;
        }
        // The caption and view are taken before the action so that printChanges can report only
        // what this step altered.
        const std::string captionBefore = form.Caption();
        const std::vector<ControlView> before = viewOf(form);
        platform::UserActionOutcome outcome = a[i] == "enter"    ? platform::userPressEnter(form)
                                              : a[i] == "escape" ? platform::userPressEscape(form)
                                              : a[i] == "close"  ? platform::userCloseBox(form)
                                              : click
                                                  ? platform::userClick(form, *control)
                                                  : platform::userSetValue(form, *control, typed);
        // This second sync prints output caused by the action before the step's own result and
        // changes.
        sync();
        if (!outcome.ok())
            transcript_->line(platform::describe(outcome), 3);
        else if (auto *box = dynamic_cast<const platform::TextBox *>(control);
                 box && form.Loaded() && box->Text() != typed)
            transcript_->line("the box holds " + inQuotes(box->Text()), 3);
        // Changes are printed only while the form is still shown; a step that closed it has
        // nothing left to compare.
        if (form.Loaded() && form.Visible()) {
            const bool typedBox = !click && dynamic_cast<const platform::TextBox *>(control);
            printChanges(*transcript_, form, captionBefore, before, typedBox ? control : nullptr);
        }
        using R = platform::UserActionResult;
        // Done, FocusKept and Cancelled let the steps go on; any other result ends them and fails
        // the answer.
        if (outcome.result != R::Done && outcome.result != R::FocusKept &&
            outcome.result != R::Cancelled) {
            fail("step " + inQuotes(what) + ofLine + ": " + platform::describe(outcome));
            return false;
        }
    }
    return true;
}

std::optional<std::string> SessionUiDriver::fileDialog(const platform::FileDialogRequest &request) {
    sync();
    std::string head =
        std::string(request.save ? "save" : "open") + " file dialog " + inQuotes(request.title);
    if (!request.initDir.empty())
        head += " in " + inQuotes(request.initDir);
    if (!request.fileName.empty())
        head += " name " + inQuotes(request.fileName);
    if (!request.filter.empty())
        head += " filter " + inQuotes(request.filter);
    transcript_->line(head);
    auto answer = take("file", "file dialog");
    std::optional<std::string> result;
    // The word cancel, a missing answer or one of the wrong kind all return no file, which the
    // host sees as Cancel.
    if (answer && answer->args[1] != "cancel")
        result = answer->args[1];
    transcript_->line("answer: " + (result ? *result : std::string("Cancel")) +
                          (answer ? " (line " + std::to_string(answer->line) + ")" : ""),
                      2);
    return result;
}

std::optional<uint32_t> SessionUiDriver::colorDialog(const platform::ColorDialogRequest &request) {
    (void)request;
    sync();
    transcript_->line("colour dialog");
    auto answer = take("color", "colour dialog");
    std::optional<uint32_t> result;
    // An answer that parseColorAnswer cannot turn into a colour leaves no result, and the line
    // then reads Cancel.
    if (answer && answer->args[1] != "cancel")
        result = parseColorAnswer(answer->args[1]);
    transcript_->line("answer: " + (answer && result ? answer->args[1] : std::string("Cancel")) +
                          (answer ? " (line " + std::to_string(answer->line) + ")" : ""),
                      2);
    return result;
}

std::optional<platform::PickAnswer> SessionUiDriver::pick(const platform::PickRequest &request) {
    sync();
    transcript_->line(std::string(request.element ? "element pick " : "pick ") +
                      inQuotes(request.prompt) + " [filter " +
                      platform::pickFilterText(request.filter) + "]");
    auto answer = take("pick", request.element ? "element pick" : "pick");
    std::optional<platform::PickAnswer> result;
    // Only an answer that parses to a pick is checked; otherwise the pick is cancelled.
    if (answer && parsePickAnswer(answer->args[1], result) && result) {
        std::string refused;
        const auto member = parseGroupMember(answer->args[1]);
        // The checks run in order and the first that applies decides: a face of a group member is
        // checked against the open document, an either-pick only by the request's own refusal,
        // then the element or whole-object form, and last the request's refusal.
        if (member && member->face && faceProblem)
            refused = faceProblem(member->key, member->face);
        else if (request.either)
            refused = request.refusal ? request.refusal(*result) : std::string();
        else if (request.element && (result->point || result->index == 0))
            refused = "an element pick takes KEY:N";
        else if (!request.element && result->index != 0)
            refused = "a pick of a whole object takes KEY or X,Y,Z";
        else if (request.refusal)
            refused = request.refusal(*result);
        // A refused answer fails the session and cancels the pick, so the add-in sees the same
        // result as when the user presses Cancel.
        if (!refused.empty()) {
            fail("the pick refuses " + answer->args[1] + ": " + refused + " (answer of line " +
                 std::to_string(answer->line) + ")");
            result.reset();
        }
    }
    transcript_->line("answer: " + (result ? platform::pickAnswerText(*result) : "Cancel") +
                          (answer ? " (line " + std::to_string(answer->line) + ")" : ""),
                      2);
    return result;
}

// Object picks and element picks share one path, pick, and are told apart by request.element.
std::optional<platform::PickAnswer>
SessionUiDriver::pickObject(const platform::PickRequest &request) {
    return pick(request);
}

std::optional<platform::PickAnswer>
SessionUiDriver::pickElement(const platform::PickRequest &request) {
    return pick(request);
}

// Output pending from earlier steps is printed first, then the keys sent to the host.
void SessionUiDriver::keystrokesSent(const std::string &keys) {
    sync();
    transcript_->line("keys sent to the host: " + inQuotes(keys));
}

// Output pending from earlier steps is printed first, then the path opened in the file browser.
void SessionUiDriver::documentOpened(const std::string &path) {
    sync();
    transcript_->line("opened in the file browser: " + path);
}

} // namespace runner
