#pragma once
// The steps of a command that goes on past a failing host call: each failure is passed over as
// the command's steps require, and the person learns of the first one when the command ends.
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/ref.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace olvek {

class HostFailures {
public:
    // Runs the step; a host error ends the step, is kept when it is the first, and gives false.
    // Error 91 (an object not set) follows from a value that was missing already, not from a
    // call that failed, so it is passed over without being kept.
    template <class F> bool run(F &&step) {
        try {
            step();
            return true;
        } catch (const korven::HostError &e) {
            keep(e);
            return false;
        }
    }
    // A failure caught by the caller.
    void keep(const korven::HostError &e) {
        if (e.number() == korven::kErrObjectNotSet)
            return;
        ++count_;
        if (!first_)
            first_ = e;
    }
    // Failures so far; a step failed when the count grew while it ran.
    std::size_t count() const { return count_; }
    bool any() const { return count_ != 0; }
    // Shows the first failure's description in a message box with an OK button; nothing when
    // there was none.
    void tell() const;

private:
    std::optional<korven::HostError> first_;
    std::size_t count_ = 0;
};

// Deletes what a step made before it failed, object by object; a deletion that fails is kept
// with the others.
void RemoveMadeObjects(const korven::Ref<korven::IDocument> &doc,
                       const std::vector<korven::Ref<korven::IGraphicObject>> &made,
                       HostFailures &failures);

} // namespace olvek
