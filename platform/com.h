#pragma once
// COM-style module support: class and interface identifiers, result codes, and the registry
// entries through which a host finds the module that serves a class.
//
// An in-process server is registered in the classes root as
//   <ProgID>                          (default) = ProgID
//   <ProgID>\CLSID                    (default) = {CLSID}
//   CLSID\{CLSID}                     (default) = ProgID
//   CLSID\{CLSID}\ProgID              (default) = ProgID
//   CLSID\{CLSID}\InprocServer32      (default) = the module's Windows path,
//                                     ThreadingModel = "Apartment"
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using HRESULT = int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

inline constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
inline constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

struct GUID {
    uint32_t Data1 = 0;
    uint16_t Data2 = 0;
    uint16_t Data3 = 0;
    std::array<uint8_t, 8> Data4{};

    friend bool operator==(const GUID &, const GUID &) = default;
};
using CLSID = GUID;
using IID = GUID;

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case, braces required);
// nothing for any other text.
std::optional<GUID> guidFromString(const std::string &text);
// The registry form: braces and upper-case hex digits.
std::string guidToString(const GUID &guid);

inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Writes the entries above; false when any key or value cannot be written (entries already
// written stay, as a failed self-registration leaves them on Windows).
bool registerInprocServer(const std::string &progId, const CLSID &clsid,
                          const std::string &modulePath);
// Removes the entries above; entries that are already gone are no failure.
bool unregisterInprocServer(const std::string &progId, const CLSID &clsid);

// The class of a ProgID, and the module registered for a class, as a host looks them up.
std::optional<CLSID> clsidFromProgId(const std::string &progId);
std::optional<std::string> inprocServerPath(const CLSID &clsid);

} // namespace platform
