// The order of the document's operations and their place in the current group.
#include "host_sim/document.h"

#include <algorithm>
#include <string>

namespace hostsim {

void SimOperations::Move(std::vector<korven::Ref<korven::IOperation>> &list, int32_t position,
                         int32_t option) {
    core_->enter("IOperations.Move", static_cast<int32_t>(list.size()), position, option);
    auto doc = document_.lock();
    if (!doc)
        raiseHostError(kErrHostFail, "The document no longer exists");
    doc->checkOpen();
    auto &ops = doc->data().operations;
    if (list.size() != 1)
        raiseHostError(kErrHostInvalidArg, "IOperations.Move: the list must hold one operation");
    auto moved = std::dynamic_pointer_cast<SimOperation>(list.front());
    if (!moved || !doc->data().findOperation(moved->key()) || doc->operation(moved->key()) != moved)
        raiseHostError(kErrHostInvalidArg,
                       "IOperations.Move: the list holds no operation of this document");
    if (option != 0)
        raiseHostError(kErrHostInvalidArg,
                       "IOperations.Move: option " + std::to_string(option) + " is not 0");
    if (position < 0 || static_cast<std::size_t>(position) > ops.size())
        raiseHostError(kErrHostInvalidArg,
                       "IOperations.Move: no position " + std::to_string(position));
    const int32_t behind = position == 0 ? 0 : ops[static_cast<std::size_t>(position) - 1].key;
    if (behind == moved->key())
        return; // behind itself: where it is
    // The record behind which it goes stands at position - 1, one place further forward once
    // the moved one is out of the way in front of it.
    const std::size_t from = ops.position(doc->data().findOperation(moved->key()));
    std::size_t to = static_cast<std::size_t>(position);
    if (from < to)
        --to;
    ops.move(from, to);
}

bool SimOperation::Grouped() {
    core_->enter("IGraphicObject.Grouped");
    data();
    return document_.lock()->selection().contains(key_);
}

void SimOperation::setGrouped(bool value) {
    core_->enterPut("IGraphicObject.Grouped", logText(value));
    data();
    if (value)
        document_.lock()->select({key_});
    else
        document_.lock()->deselect({key_});
}

} // namespace hostsim
