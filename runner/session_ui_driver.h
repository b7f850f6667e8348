#pragma once
// The person at the keyboard during a session: answers the add-in's questions from the script's
// `answer` statements, in the order they were given, and prints every question with its answer.
// A question without a fitting answer is answered by giving up (Esc, Cancel, the close box) and
// marks the session as failed at the statement being played.
#include "platform/ui/form.h"
#include "platform/ui/ui_driver.h"
#include "runner/script.h"
#include "runner/transcript.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>

namespace runner {

class SessionUiDriver : public platform::UiDriver {
public:
    explicit SessionUiDriver(Transcript &transcript) : transcript_(&transcript) {}

    // Queues the answer of an `answer` statement.
    void queue(const Statement &answer);
    // The line of the statement being played, named when a question finds no answer.
    void setCurrentLine(int line) { currentLine_ = line; }
    // Runs before every question is printed, so that what happened before it prints first.
    std::function<void()> beforeQuestion;
    // Hears each error of a form's code that a `form` statement's step ran into.
    std::function<void(const std::string &)> errorShown;
    // Why a pick's SOLID/FACE names no face of the open document; empty when it does.
    std::function<std::string(int32_t solid, int32_t face)> faceProblem;

    // The first failure ("line 12: ..."), if any.
    const std::optional<std::string> &failure() const { return failure_; }
    // The answers no question has used yet, each as written with its line.
    std::vector<std::string> unusedAnswers() const;

    // The steps of a `form` statement (args: NAME, then the steps) on a form that is open
    // without being modal. An error of the form's code that escapes a step is printed and ends
    // the steps; it goes to errorShown, where the session decides whether it was expected.
    void actOn(platform::Form &form, const Statement &statement);

    void showModal(platform::Form &form) override;
    int32_t messageBox(const platform::MessageBoxRequest &request) override;
    std::optional<std::string> fileDialog(const platform::FileDialogRequest &request) override;
    std::optional<uint32_t> colorDialog(const platform::ColorDialogRequest &request) override;
    // Prints the prompt and the filter, then the answer; an answer the host refuses fails the
    // session and cancels the pick.
    std::optional<platform::PickAnswer> pickObject(const platform::PickRequest &request) override;
    std::optional<platform::PickAnswer> pickElement(const platform::PickRequest &request) override;
    void keystrokesSent(const std::string &keys) override;
    void documentOpened(const std::string &path) override;

private:
    // The next answer when it is of that kind ("msgbox", "form", "file", "pick"); otherwise records
    // the failure "no answer for QUESTION", naming the answer that stands next.
    std::optional<Statement> take(const std::string &kind, const std::string &question);
    void fail(const std::string &message);
    void sync();
    // Echoes each step before what it causes and stops at the first step that fails (an unknown
    // control, a value or click the form refuses): false then.
    bool runSteps(platform::Form &form, const Statement &answer);
    std::optional<platform::PickAnswer> pick(const platform::PickRequest &request);

    Transcript *transcript_;
    std::deque<Statement> answers_;
    int currentLine_ = 0;
    std::optional<std::string> failure_;
};

// The form as a person sees it: its caption, then each control with its caption or value, its
// state and its tooltip.
void printForm(Transcript &transcript, const platform::Form &form, int depth);

} // namespace runner
