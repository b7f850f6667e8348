/*
 * Reads and writes one registry value, addressed by classKey_, sectionKey_, valueKey_ and
 * valueType_, and manages the keys around it through the platform registry calls. Every public
 * member first passes requireLocalRegistry, then opens or creates its key through an OpenKey,
 * which closes the handle when it leaves scope. Value and setValue convert between stored bytes
 * and a Variant by the stored or chosen type. The setters and ValueEx leave the addressing fields
 * changed for later calls. The association members go through SetClassValue, which writes each
 * text twice: under the classes root and under SOFTWARE\Classes of the local machine.
 */
#include "shell/registry.h"

#include "korven/host_error.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>

namespace olvek {

using korven::Variant;
namespace reg = platform;

namespace {

// Every key a member opens is closed again before it returns, whatever the outcome.
class OpenKey {
public:
    OpenKey() = default;
    OpenKey(const OpenKey &) = delete;
    OpenKey &operator=(const OpenKey &) = delete;
    ~OpenKey() { close(); }

    // Closes any handle held before handing out the slot, so reusing an OpenKey for a second open
    // call does not leave the first key open.
    reg::HKEY *out() {
        close();
        return &handle_;
    }
    reg::HKEY get() const { return handle_; }
    // Records that the call that filled out() succeeded.
    bool opened(reg::LONG result) {
        // Only a successful call marks the handle as open; after a failure, close() never passes
        // the slot to RegCloseKey.
        open_ = result == reg::ERROR_SUCCESS;
        return open_;
    }
    void close() {
        if (open_)
            reg::RegCloseKey(handle_);
        open_ = false;
    }

private:
    reg::HKEY handle_ = 0;
    bool open_ = false;
};

// Access rights of CreateKey, DeleteValue and DeleteSubKeys: query, set, create sub-key,
// enumerate sub-keys, notify, create link.
constexpr reg::REGSAM kAccess = 0x3F;

// Builds the error source from the module file name without directory and extension, so
// dir\tools.dll gives tools.cRegistry; an empty name falls back to korven::kRuntimeSource.
std::string errorSource() {
    std::string name = platform::modulePath();
    auto slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    if (name.empty())
        name = korven::kRuntimeSource;
    return name + ".cRegistry";
}

// Creates the key, or opens it when it already exists, with kAccess into key's slot; the key
// counts as open only after the caller passes the result to opened().
reg::LONG createKey(int32_t root, const std::string &path, OpenKey &key) {
    return reg::RegCreateKeyExA(root, path, 0, "", reg::REG_OPTION_NON_VOLATILE, kAccess, nullptr,
                                key.out(), nullptr);
}

// Adds a double quote at whichever end lacks one after trimming: C:\a b.exe gives "C:\a b.exe". A
// lone quote gets a second one, because a text shorter than 2 cannot both open and close.
std::string quoted(const std::string &path) {
    std::string p = platform::trimmed(path);
    if (p.empty() || p.front() != '"')
        p.insert(p.begin(), '"');
    if (p.size() < 2 || p.back() != '"')
        p += '"';
    return p;
}

// The text of a stored text value: the bytes less the terminating NUL, when it has one.
std::string storedText(const std::vector<uint8_t> &data) {
    if (data.empty())
        return std::string();
    return std::string(data.begin(), data.back() == 0 ? data.end() - 1 : data.end());
}

} // namespace

void cRegistry::setMachine(const std::string &sMachine) {
    if (sMachine.size() < 3)
        machine_.clear();
    else if (sMachine.rfind("\\\\", 0) == 0)
        machine_ = sMachine;
    else
        machine_ = "\\\\" + sMachine;
}

void cRegistry::raise(int32_t number, const std::string &description) const {
    korven::raiseError(number, errorSource(), description);
}

std::string cRegistry::writeFailure() const {
    return "Failed to set registry value Key: '" + std::to_string(classKey_) + "',Section: '" +
           sectionKey_ + "',Key: '" + valueKey_ + "' to value: '" + lastValue_.asText() + "'";
}

// Another computer is never reached: even a connection that succeeded would leave the members
// working on this computer's keys.
void cRegistry::requireLocalRegistry() const {
    if (!machine_.empty())
        raise(kErrRegistry, "The registry of computer '" + machine_ + "' is not used");
}

bool cRegistry::KeyExists() {
    requireLocalRegistry();
    // Opened for query access only, so a key that exists but cannot be read this way also gives
    // false.
    OpenKey key;
    return key.opened(
        reg::RegOpenKeyExA(classKey_, sectionKey_, 0, reg::KEY_QUERY_VALUE, key.out()));
}

bool cRegistry::CreateKey() {
    requireLocalRegistry();
    OpenKey key;
    // An existing key succeeds as well, so true means the key is there afterwards; any failure
    // raises 26001 instead of returning false.
    if (!key.opened(createKey(classKey_, sectionKey_, key)))
        raise(kErrRegistry, "Failed to create registry Key: '" + sectionKey_);
    return true;
}

bool cRegistry::DeleteKeyOld() {
    requireLocalRegistry();
    // A single delete call: any failure, including a key that still has sub-keys, raises instead
    // of returning false.
    if (reg::RegDeleteKeyA(classKey_, sectionKey_) != reg::ERROR_SUCCESS)
        raise(kErrRegistry, "Failed to delete registry Key: '" + std::to_string(classKey_) +
                                "',Section: '" + sectionKey_);
    return true;
}

void cRegistry::DeleteKey() {
    requireLocalRegistry();
    std::string path = sectionKey_;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    // A path of nothing but separators names the root key itself: deleting "its sub-tree" would
    // empty the hive.
    if (path.find_first_not_of('\\') == std::string::npos)
        return;
    // Sub-keys go first, because the key itself is deleted here only once it is empty; every
    // failure in this member is ignored.
    DeleteSubKeys(path);
    auto slash = path.rfind('\\');
    // A path with a single level is deleted straight from the root key.
    if (slash == std::string::npos) {
        reg::RegDeleteKeyA(classKey_, path);
        return;
    }
    // Otherwise the last component is deleted through its opened parent; a parent that cannot be
    // opened leaves everything as it is.
    OpenKey parent;
    if (!parent.opened(
            reg::RegOpenKeyExA(classKey_, path.substr(0, slash), 0, kAccess, parent.out())))
        return;
    reg::RegDeleteKeyA(parent.get(), path.substr(slash + 1));
}

// Deletes every key below sKey depth first but leaves sKey itself; a key that cannot be opened is
// skipped without an error.
void cRegistry::DeleteSubKeys(const std::string &sKey) {
    OpenKey key;
    if (!key.opened(reg::RegOpenKeyExA(classKey_, sKey, 0, kAccess, key.out())))
        return;
    // All names are collected before any delete, since deleting while enumerating by index would
    // shift the remaining keys down and skip some.
    std::vector<std::string> names;
    std::string name;
    for (reg::DWORD index = 0; reg::RegEnumKeyA(key.get(), index, name, 256) == reg::ERROR_SUCCESS;
         ++index)
        names.push_back(name);
    for (const auto &n : names) {
        // Each child is emptied by the recursive call before it is deleted through this key's
        // handle.
        DeleteSubKeys(sKey + "\\" + n);
        reg::RegDeleteKeyA(key.get(), n);
    }
}

bool cRegistry::DeleteValue() {
    requireLocalRegistry();
    OpenKey key;
    // Unlike Value, a missing key is an error here: a failure to open the key and a failure to
    // delete the value both raise 26001.
    if (!key.opened(reg::RegOpenKeyExA(classKey_, sectionKey_, 0, kAccess, key.out())))
        raise(kErrRegistry, "Failed to open key '" + std::to_string(classKey_) + "',Section: '" +
                                sectionKey_ + "' for delete access");
    if (reg::RegDeleteValueA(key.get(), valueKey_) != reg::ERROR_SUCCESS)
        raise(kErrRegistry, "Failed to delete registry Key: '" + std::to_string(classKey_) +
                                "',Section: '" + sectionKey_ + "',Key: '" + valueKey_);
    return true;
}

// Reads in two steps. The first query asks only for the type and size, and the second fills a
// buffer of that size. ERROR_MORE_DATA from the first step still counts, because only the size was
// wanted.
Variant cRegistry::Value() {
    requireLocalRegistry();
    OpenKey key;
    if (!key.opened(reg::RegOpenKeyExA(classKey_, sectionKey_, 0, reg::KEY_QUERY_VALUE, key.out())))
        return default_;
    reg::DWORD type = 0, size = 0;
    reg::LONG r = reg::RegQueryValueExA(key.get(), valueKey_, nullptr, &type, nullptr, &size);
    if (r != reg::ERROR_SUCCESS && r != reg::ERROR_MORE_DATA)
        return default_;
    // ValueType follows the stored type even when the read below then fails and gives Default.
    valueType_ = static_cast<int32_t>(type);
    std::vector<uint8_t> data(size);
    // A size of zero skips the second read, so an empty text value gives empty text and an empty
    // DWORD value gives 0.
    if (size && reg::RegQueryValueExA(key.get(), valueKey_, nullptr, &type, data.data(), &size) !=
                    reg::ERROR_SUCCESS)
        return default_;
    switch (type) {
    case reg::REG_SZ:
    case reg::REG_MULTI_SZ:
        return Variant(storedText(data));
    case reg::REG_EXPAND_SZ: {
        std::string text = storedText(data);
        if (plainText_)
            return Variant(text);
        // The first call only measures. needed counts the terminating NUL, which the last step
        // drops: an expansion of nine characters gives needed 10 and a text of 9.
        uint32_t needed = platform::ExpandEnvironmentStringsA(text, nullptr, 0);
        std::vector<char> buffer(needed);
        platform::ExpandEnvironmentStringsA(text, buffer.data(), needed);
        return Variant(std::string(buffer.data(), needed - 1));
    }
    case reg::REG_DWORD:
    case reg::REG_DWORD_BIG_ENDIAN: {
        // Short data is padded with zero bytes and longer data is cut to 4, then the bytes are
        // assembled low byte first. Little-endian 01 00 00 00 gives 1, big-endian 00 00 00 01 is
        // reversed and also gives 1, and FF FF FF FF gives -1 once cast to int32_t.
        uint8_t b[4] = {0, 0, 0, 0};
        std::memcpy(b, data.data(), std::min<std::size_t>(data.size(), 4));
        if (type == reg::REG_DWORD_BIG_ENDIAN)
            std::reverse(b, b + 4);
        uint32_t n = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return Variant(static_cast<int32_t>(n));
    }
    default:
        // Any other stored type, binary included, comes back as the raw bytes.
        return Variant(Variant::Bytes(data));
    }
}

// Creates the key when it is missing, then writes by valueType_, which an earlier Value call may
// have changed to the stored type. lastValue_ changes only after a write succeeded.
void cRegistry::setValue(const Variant &vValue) {
    requireLocalRegistry();
    OpenKey key;
    if (!key.opened(createKey(classKey_, sectionKey_, key)))
        raise(kErrRegistry, writeFailure());
    // Starting from a failure code makes any valueType_ not handled below fail through the default
    // branch and raise kErrRegistryWrite.
    reg::LONG r = reg::ERROR_INVALID_DATA;
    switch (valueType_) {
    case static_cast<int32_t>(reg::REG_SZ):
    case static_cast<int32_t>(reg::REG_EXPAND_SZ): {
        std::string text = vValue.cstr();
        // Only a text that names a variable (%NAME%) is stored for expansion.
        auto first = text.find('%');
        // For %TEMP%\x the first % is at 0 and another is found at 5, so the text is stored as
        // REG_EXPAND_SZ. 50% or a%%b has no second % at least two places on, so it is stored as
        // REG_SZ, whichever of the two types was asked for.
        bool expand = !plainText_ && first != std::string::npos &&
                      text.find('%', first + 2) != std::string::npos;
        r = reg::RegSetValueExA(key.get(), valueKey_, 0, expand ? reg::REG_EXPAND_SZ : reg::REG_SZ,
                                reinterpret_cast<const uint8_t *>(text.c_str()),
                                static_cast<reg::DWORD>(text.size() + 1));
        break;
    }
    case static_cast<int32_t>(reg::REG_BINARY): {
        // REG_BINARY takes only a byte-array Variant; anything else raises kErrRegistry without a
        // description.
        if (!vValue.isBytes())
            korven::raiseError(kErrRegistry);
        const auto &bytes = vValue.bytes();
        r = reg::RegSetValueExA(key.get(), valueKey_, 0, reg::REG_BINARY, bytes.data(),
                                static_cast<reg::DWORD>(bytes.size()));
        break;
    }
    case static_cast<int32_t>(reg::REG_DWORD):
    case static_cast<int32_t>(reg::REG_DWORD_BIG_ENDIAN): {
        // Anything but a whole number would be lost silently; refuse it as a wrong binary is.
        if (vValue.type() != Variant::Type::Integer && vValue.type() != Variant::Type::Long)
            korven::raiseError(kErrRegistry);
        // The result of clng is reinterpreted as unsigned, so -1 becomes FF FF FF FF. The bytes go
        // low first, and both DWORD types are stored as REG_DWORD.
        auto n = static_cast<uint32_t>(vValue.clng());
        uint8_t b[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                        static_cast<uint8_t>(n >> 16), static_cast<uint8_t>(n >> 24)};
        r = reg::RegSetValueExA(key.get(), valueKey_, 0, reg::REG_DWORD, b, 4);
        break;
    }
    default:
        break;
    }
    if (r != reg::ERROR_SUCCESS)
        raise(kErrRegistryWrite, writeFailure());
    lastValue_ = vValue;
}

// The outputs are cleared first, so a key that cannot be opened or queried reports zero names and
// still returns true.
bool cRegistry::EnumerateValues(std::vector<std::string> &sKeyNames, int32_t &iKeyCount) {
    sKeyNames.clear();
    iKeyCount = 0;
    requireLocalRegistry();
    OpenKey key;
    if (!key.opened(reg::RegOpenKeyExA(classKey_, sectionKey_, 0, reg::KEY_QUERY_VALUE, key.out())))
        return true;
    reg::DWORD longest = 0;
    if (reg::RegQueryInfoKeyA(key.get(), nullptr, nullptr, nullptr, &longest, nullptr) !=
        reg::ERROR_SUCCESS)
        return true;
    std::string name;
    for (reg::DWORD index = 0;; ++index) {
        // length is reset before each call because the call replaces it with the length of the
        // name it wrote, which the substring keeps; any failure ends the listing.
        reg::DWORD length = longest + 1;
        if (reg::RegEnumValueA(key.get(), index, name, &length, nullptr, nullptr, nullptr,
                               nullptr) != reg::ERROR_SUCCESS)
            break;
        sKeyNames.push_back(name.substr(0, length));
        ++iKeyCount;
    }
    return true;
}

bool cRegistry::EnumerateSections(std::vector<std::string> &sSect, int32_t &iSectCount) {
    sSect.clear();
    iSectCount = 0;
    requireLocalRegistry();
    OpenKey key;
    if (!key.opened(reg::RegOpenKeyExA(classKey_, sectionKey_, 0,
                                       reg::KEY_ENUMERATE_SUB_KEYS | reg::KEY_QUERY_VALUE,
                                       key.out())))
        return true;
    // Room for the longest name the key holds, so that no name ends the listing early.
    reg::DWORD longest = 0;
    // A failed query falls back to room for 255 characters.
    if (reg::RegQueryInfoKeyA(key.get(), nullptr, &longest, nullptr, nullptr, nullptr) !=
        reg::ERROR_SUCCESS)
        longest = 255;
    try {
        std::string name;
        for (reg::DWORD index = 0;
             reg::RegEnumKeyA(key.get(), index, name, longest + 1) == reg::ERROR_SUCCESS; ++index) {
            // Each name is kept only up to its first NUL character.
            sSect.push_back(name.substr(0, name.find('\0')));
            ++iSectCount;
        }
    } catch (const korven::HostError &e) {
        key.close();
        korven::raiseError(kErrRegistryEnumerate, e.source(), e.description());
    }
    return true;
}

// Writes sValue at sectionKey_ under HKEY_CLASSES_ROOT, then under
// HKEY_LOCAL_MACHINE\SOFTWARE\Classes. sectionKey_ is restored even when the second write throws,
// but classKey_ is left as HKEY_LOCAL_MACHINE. If the first write throws, classKey_ stays
// HKEY_CLASSES_ROOT.
void cRegistry::SetClassValue(const std::string &sValue) {
    classKey_ = reg::HKEY_CLASSES_ROOT;
    setValue(Variant(sValue));
    classKey_ = reg::HKEY_LOCAL_MACHINE;
    std::string path = sectionKey_;
    sectionKey_ = "SOFTWARE\\Classes\\" + path;
    try {
        setValue(Variant(sValue));
    } catch (...) {
        sectionKey_ = path;
        throw;
    }
    sectionKey_ = path;
}

void cRegistry::CreateEXEAssociation(const std::string &sExePath, const std::string &sClassName,
                                     const std::string &sClassDescription,
                                     const std::string &sAssociation,
                                     const std::string &sOpenMenuText, bool bSupportPrint,
                                     const std::string &sPrintMenuText, bool bSupportNew,
                                     const std::string &sNewMenuText, bool bSupportInstall,
                                     const std::string &sInstallMenuText,
                                     int32_t lDefaultIconIndex) {
    // Each entry is the unnamed value of its key, written as REG_SZ; afterwards the fields stay
    // pointed at the last key written.
    requireLocalRegistry();
    const std::string exe = quoted(sExePath);
    valueType_ = static_cast<int32_t>(reg::REG_SZ);
    valueKey_.clear();
    auto put = [&](const std::string &path, const std::string &text) {
        sectionKey_ = path;
        SetClassValue(text);
    };
    auto verb = [&](const std::string &name, const std::string &menuText, const std::string &flag) {
        put(sClassName + "\\shell\\" + name, menuText);
        // The command runs the quoted program with the verb's flag and the file in quotes, for
        // example "C:\p.exe" /p "%1" for print. It holds one % only, so setValue stores it as
        // REG_SZ unless the program path holds a % of its own.
        put(sClassName + "\\shell\\" + name + "\\command", exe + flag + " \"%1\"");
    };
    // The order is: extension to class name, class description, open, then print, install and new
    // when asked for, and last the icon as program and index, such as "C:\p.exe",0.
    put("." + sAssociation, sClassName);
    put(sClassName, sClassDescription);
    verb("open", sOpenMenuText.empty() ? "&Open" : sOpenMenuText, "");
    if (bSupportPrint)
        verb("print", sPrintMenuText.empty() ? "&Print" : sPrintMenuText, " /p");
    if (bSupportInstall)
        verb("add", sInstallMenuText.empty() ? "&Install " + sAssociation : sInstallMenuText,
             " /a");
    if (bSupportNew)
        verb("new", sNewMenuText.empty() ? "&New" : sNewMenuText, " /n");
    if (lDefaultIconIndex >= 0)
        put(sClassName + "\\DefaultIcon", exe + "," + std::to_string(lDefaultIconIndex));
}

void cRegistry::CreateAdditionalEXEAssociations(const std::string &sClassName,
                                                const std::vector<Variant> &vItems) {
    requireLocalRegistry();
    // The list must come in whole threes; otherwise nothing is written.
    if (vItems.size() % 3 != 0)
        return;
    {
        // The class key must already exist under the current ClassKey; the block closes it again
        // before any write.
        OpenKey key;
        if (!key.opened(
                reg::RegOpenKeyExA(classKey_, sClassName, 0, reg::KEY_QUERY_VALUE, key.out())))
            return;
    }
    valueType_ = static_cast<int32_t>(reg::REG_SZ);
    valueKey_.clear();
    // For each verb, the menu text goes to shell\<verb> and the command to shell\<verb>\command,
    // each through SetClassValue in its own korven::resumeNext call.
    for (std::size_t i = 0; i < vItems.size(); i += 3) {
        const std::string path = sClassName + "\\shell\\" + vItems[i].asText();
        korven::resumeNext([&] {
            sectionKey_ = path;
            SetClassValue(vItems[i + 1].asText());
        });
        korven::resumeNext([&] {
            sectionKey_ = path + "\\command";
            SetClassValue(vItems[i + 2].asText());
        });
    }
}

// Sets all five addressing fields and then reads; they stay set for later calls, and ValueType
// then holds the stored type when the value exists.
Variant cRegistry::ValueEx(int32_t eClassKey, const std::string &sSectionKey,
                           const std::string &sValueKey, int32_t eValueType,
                           const Variant &vDefault) {
    classKey_ = eClassKey;
    sectionKey_ = sSectionKey;
    valueKey_ = sValueKey;
    valueType_ = eValueType;
    default_ = vDefault;
    return Value();
}

void cRegistry::setValueEx(int32_t eClassKey, const std::string &sSectionKey,
                           const std::string &sValueKey, int32_t eValueType,
                           const Variant &vDefault, const Variant &NewValue) {
    classKey_ = eClassKey;
    sectionKey_ = sSectionKey;
    valueKey_ = sValueKey;
    valueType_ = eValueType;
    default_ = vDefault;
    // An empty Variant, empty text and an empty byte array count as empty. Only a REG_SZ write
    // replaces them by Default; any other type writes NewValue as given.
    bool emptyText = NewValue.isEmpty() || (NewValue.isText() && NewValue.cstr().empty()) ||
                     (NewValue.isBytes() && NewValue.bytes().empty());
    if (eValueType == static_cast<int32_t>(reg::REG_SZ) && emptyText)
        setValue(default_);
    else
        setValue(NewValue);
}

} // namespace olvek
