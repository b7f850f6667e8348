#pragma once
// The host's creatable classes (what the add-in makes with New): the host registers a maker for
// each class name, and the add-in creates objects by name, as COM does through the registry.
#include "korven/ref.h"

#include <functional>
#include <string>

namespace korven {

inline constexpr const char *kClassChainUtility = "Korven.ChainUtility";
inline constexpr const char *kClassGeometryUtility = "Korven.GeometryUtility";
inline constexpr const char *kClassCoordinateFrame = "Korven.CoordinateFrame";
inline constexpr const char *kClassGeoPoint = "Korven.GeoPoint";
inline constexpr const char *kClassVector = "Korven.Vector";
inline constexpr const char *kClassGeoLine = "Korven.GeoLine";
inline constexpr const char *kClassLatheCustomTechnology = "Korven.LatheCustomTechnology";
inline constexpr const char *kClassPostCompiler = "Korven.PostCompiler";

using ClassMaker = std::function<Ref<IUnknown>()>;

// Registers (or replaces) the maker of a class; an empty maker removes the class.
void registerHostClass(const std::string &className, ClassMaker maker);

[[noreturn]] void raiseCannotCreate();

// A new object of the class; raises 429 (cannot create object) when the class is not registered
// or its maker fails to make one.
Ref<IUnknown> createHostObject(const std::string &className);

// The new object seen as T; raises 429 when it is not one.
template <class T> Ref<T> createObject(const std::string &className) {
    auto made = query<T>(createHostObject(className));
    if (!made)
        raiseCannotCreate();
    return made;
}

} // namespace korven
