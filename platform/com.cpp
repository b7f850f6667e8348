/*
 * Converts GUIDs to and from the braced registry form, and writes, reads and deletes the
 * classes-root entries of an in-process server through small wrappers over the ANSI registry
 * calls. setText creates the key if needed and stores one string value, readText reads a string
 * value back, and deleteKey removes one key. Registration writes the ProgID keys before the CLSID
 * keys, unregistration deletes them leaf first, and clsidFromProgId and inprocServerPath read back
 * what registration wrote.
 */
#include "platform/com.h"

#include "platform/registry.h"

#include <cstdio>
#include <vector>

namespace platform {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos].
bool readHex(const std::string &text, std::size_t pos, int digits, uint32_t &value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        // There is no bounds check here; guidFromString's 38-character length test keeps every
        // index in range.
        int d = hexDigit(text[pos + static_cast<std::size_t>(i)]);
        if (d < 0)
            return false;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return true;
}

bool setText(HKEY root, const std::string &path, const std::string &name,
             const std::string &value) {
    HKEY key;
    if (RegCreateKeyExA(root, path, 0, "", REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t *>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

std::optional<std::string> readText(HKEY root, const std::string &path, const std::string &name) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    std::optional<std::string> result;
    DWORD type = 0, size = 0;
    // The first query passes no buffer and only learns the type and size; any type other than a
    // string type yields nothing, and REG_EXPAND_SZ text is returned unexpanded.
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<uint8_t> data(size);
        if (RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            std::string text(data.begin(), data.begin() + size);
            // Stored strings normally end in a NUL, which is cut off together with anything after
            // it, so 4 bytes "abc\0" give "abc"; data without a NUL is kept whole.
            if (auto nul = text.find('\0'); nul != std::string::npos)
                text.resize(nul);
            result = std::move(text);
        }
    }
    RegCloseKey(key);
    return result;
}

// A key that is already gone counts as deleted.
bool deleteKey(const std::string &path) {
    LONG r = RegDeleteKeyA(HKEY_CLASSES_ROOT, path);
    // Because a missing key counts as success, unregistering twice still reports success.
    return r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND;
}

} // namespace

std::optional<GUID> guidFromString(const std::string &text) {
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}' || text[9] != '-' ||
        text[14] != '-' || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    GUID g;
    uint32_t v;
    // The offsets follow the layout: Data1 takes 1–8, a dash sits at 9, Data2 takes 10–13, a dash
    // sits at 14, and Data3 takes 15–18.
    if (!readHex(text, 1, 8, g.Data1))
        return std::nullopt;
    if (!readHex(text, 10, 4, v))
        return std::nullopt;
    g.Data2 = static_cast<uint16_t>(v);
    if (!readHex(text, 15, 4, v))
        return std::nullopt;
    g.Data3 = static_cast<uint16_t>(v);
    // The first two Data4 bytes start at 20 and 22; the dash at 24 is skipped, and the last six
    // bytes start at 25 through 35, ending before the brace at 37.
    const std::size_t starts[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        if (!readHex(text, starts[i], 2, v))
            return std::nullopt;
        g.Data4[i] = static_cast<uint8_t>(v);
    }
    return g;
}

std::string guidToString(const GUID &g) {
    char buf[40];
    // The zero-padded upper-case fields always give 38 characters, which fit buf with the NUL.
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1,
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4],
                  g.Data4[5], g.Data4[6], g.Data4[7]);
    return buf;
}

bool registerInprocServer(const std::string &progId, const CLSID &clsid,
                          const std::string &modulePath) {
    // An empty ProgID is refused, so no key such as "\CLSID" is built from it.
    if (progId.empty())
        return false;
    const std::string classKey = "CLSID\\" + guidToString(clsid);
    // The && chain stops at the first write that fails; ThreadingModel is written last.
    return setText(HKEY_CLASSES_ROOT, progId, "", progId) &&
           setText(HKEY_CLASSES_ROOT, progId + "\\CLSID", "", guidToString(clsid)) &&
           setText(HKEY_CLASSES_ROOT, classKey, "", progId) &&
           setText(HKEY_CLASSES_ROOT, classKey + "\\ProgID", "", progId) &&
           setText(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "", modulePath) &&
           setText(HKEY_CLASSES_ROOT, classKey + "\\InprocServer32", "ThreadingModel", "Apartment");
}

bool unregisterInprocServer(const std::string &progId, const CLSID &clsid) {
    if (progId.empty())
        return false;
    const std::string classKey = "CLSID\\" + guidToString(clsid);
    // Keys with sub-keys cannot be deleted, so the leaves go first; every key is tried.
    bool ok = true;
    for (const std::string &path : {classKey + "\\InprocServer32", classKey + "\\ProgID", classKey,
                                    progId + "\\CLSID", progId})
        ok = deleteKey(path) && ok;
    return ok;
}

std::optional<CLSID> clsidFromProgId(const std::string &progId) {
    if (progId.empty())
        return std::nullopt;
    auto text = readText(HKEY_CLASSES_ROOT, progId + "\\CLSID", "");
    // A registry text that is not a well-formed GUID also yields nothing.
    return text ? guidFromString(*text) : std::nullopt;
}

std::optional<std::string> inprocServerPath(const CLSID &clsid) {
    auto path =
        readText(HKEY_CLASSES_ROOT, "CLSID\\" + guidToString(clsid) + "\\InprocServer32", "");
    // An empty module path counts as no registration.
    if (!path || path->empty())
        return std::nullopt;
    return path;
}

} // namespace platform
