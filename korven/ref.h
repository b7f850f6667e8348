#pragma once
// Host objects are reference counted and asked for their other interfaces, as COM objects are.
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

} // namespace korven
