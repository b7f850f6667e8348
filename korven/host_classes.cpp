/*
 * Keeps a process-wide table from class name to maker: registerHostClass fills or clears entries,
 * and createHostObject looks a name up and raises 429 when none is found or the maker returns
 * nothing.
 */
#include "korven/host_classes.h"

#include "korven/host_error.h"

#include <map>

namespace korven {

namespace {

inline constexpr int32_t kErrCannotCreateObject = 429;

std::map<std::string, ClassMaker> &classes() {
    // A function-local static, so the table exists before any registration, whatever the order of
    // static initialization.
    static std::map<std::string, ClassMaker> registered;
    return registered;
}

} // namespace

void registerHostClass(const std::string &className, ClassMaker maker) {
    if (maker)
        classes()[className] = std::move(maker);
    else
        classes().erase(className);
}

Ref<IUnknown> createHostObject(const std::string &className) {
    auto it = classes().find(className);
    Ref<IUnknown> made;
    if (it != classes().end())
        made = it->second();
    if (!made)
        raiseCannotCreate();
    return made;
}

void raiseCannotCreate() {
    raiseError(kErrCannotCreateObject, kRuntimeSource, "ActiveX component can't create object");
}

} // namespace korven
