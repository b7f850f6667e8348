#pragma once
// Host objects are reference counted and asked for their other interfaces, as COM objects are.
#include "korven/host_error.h"

#include <memory>

namespace korven {

// Common base of every host interface; interfaces derive from it virtually so that one object
// can implement several of them.
class IUnknown {
public:
    virtual ~IUnknown() = default;
};

template <class T> using Ref = std::shared_ptr<T>;

// QueryInterface: the same object seen through another interface, or null when it lacks it.
template <class T, class U> Ref<T> query(const Ref<U> &obj) {
    return std::dynamic_pointer_cast<T>(obj);
}

// The object behind a reference. A member called on nothing raises the language's "object
// variable not set" (91) instead of crashing, so every caller's error handling sees it.
template <class T> T &Obj(const Ref<T> &object) {
    if (!object)
        raiseError(kErrObjectNotSet);
    return *object;
}

} // namespace korven
