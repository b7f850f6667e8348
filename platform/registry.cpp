/*
 * Emulates the Windows registry functions on three in-memory hives, each a tree of keys with named
 * values, held together with the table of open handles in one process-wide State. A change made
 * outside a transaction rewrites its hive's whole text file when a data folder is set, and it
 * moves the hive's version. When that write fails, the change is undone in memory and the call
 * returns ERROR_REGISTRY_IO_FAILED. A transaction works on deep copies of the hives it opens from
 * a root; its commit refuses when a hive's version moved since the copy, then swaps the copies in
 * and moves open handles over by path. Until resetRegistry sets a folder the hives live only in
 * memory, and the VB settings functions go through the same calls under HKEY_CURRENT_USER.
 */
#include "platform/registry.h"

#include "platform/codepage.h"
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// One named value; its name is matched without regard to case through its key's valueAt index.
struct Value {
    std::string name; // Windows-1252
    DWORD type = REG_NONE;
    std::vector<uint8_t> data; // as stored: text types in Windows-1252
};

// Declared ahead because Key's members below index values by folded names.
std::string folded(const std::string &s);

// A node of a hive. Children are owned by shared pointers and point back through a raw parent
// pointer; the top of a hive has no parent. A key taken out of the tree is flagged deleted, so
// handles still holding it answer ERROR_KEY_DELETED.
struct Key {
    std::string name; // Windows-1252
    Key *parent = nullptr;
    bool readOnly = false;
    bool deleted = false;
    std::vector<std::shared_ptr<Key>> children; // in the order of their folded names
    std::vector<Value> values;                  // in the order of creation
    // The place of each value by its folded name, so that writing many values into one key does
    // not compare each new name with all the others.
    std::unordered_map<std::string, std::size_t> valueAt;

    // The index is taken before push_back because it is the new value's position. Callers look the
    // name up first: adding a name already present would leave the index pointing only at the new
    // copy.
    void addValue(Value v) {
        valueAt[folded(v.name)] = values.size();
        values.push_back(std::move(v));
    }
    // Undoes the last addValue, as RegSetValueExA does when its save fails.
    void removeLastValue() {
        valueAt.erase(folded(values.back().name));
        values.pop_back();
    }
    // Rebuilt whole after an erase in the middle of values, since every later position shifts down
    // by one.
    void indexValues() {
        valueAt.clear();
        for (std::size_t i = 0; i < values.size(); ++i)
            valueAt[folded(values[i].name)] = i;
    }
};

struct Hive {
    HKEY root;
    const char *fileName;
    std::shared_ptr<Key> top;
    uint64_t version = 0; // counts the changes made outside transactions
};

// What an open handle holds: the key, kept alive by the shared pointer even after it is removed;
// the hive's index; the rights asked for at opening, which later calls check; and its transaction.
struct Handle {
    std::shared_ptr<Key> key;
    std::size_t hive;
    REGSAM access;
    HANDLE transaction = 0; // 0: none
};

// A transaction works on its own copy of each hive it touches; the commit puts the copy in the
// hive's place and saves it in one write.
struct Transaction {
    // Index i matches hives[i]. A null top means the transaction has not touched that hive;
    // versions[i] is the hive's version when the copy was taken.
    std::array<std::shared_ptr<Key>, 3> tops;
    std::array<uint64_t, 3> versions{};
};

struct State {
    std::array<Hive, 3> hives{{{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT.txt", nullptr},
                               {HKEY_CURRENT_USER, "HKEY_CURRENT_USER.txt", nullptr},
                               {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE.txt", nullptr}}};
    std::map<HKEY, Handle> handles;
    // Handle numbers start here and step by 4; resetRegistry starts them again.
    HKEY nextHandle = 0x200;
    int failValueWritesAfter = -1; // see failValueWriteAfter
    std::map<HANDLE, Transaction> transactions;
    HANDLE nextTransaction = 0x7000;
    fs::path folder; // empty: memory only
};

// Built once on first use, with an empty top key for each hive and no folder, so the registry
// works in memory before any reset.
State &state() {
    static State s = [] {
        State init;
        for (auto &h : init.hives)
            h.top = std::make_shared<Key>();
        return init;
    }();
    return s;
}

// Checked in Windows-1252 characters per path part: 256 fails and 255 passes.
constexpr std::size_t kLongestKeyName = 255; // characters of one key's name

// Asking for any of these rights on a read-only key fails at opening or creating.
constexpr REGSAM kWriteRights =
    KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;

// Upper-cases byte by byte with the Windows-1252 table. It is the sort key of children and the
// index key of values, so "abc" and "ABC" are one name.
std::string folded(const std::string &s) {
    std::string r = s;
    for (auto &c : r)
        c = static_cast<char>(ansiUpper(static_cast<unsigned char>(c)));
    return r;
}

bool sameName(const std::string &a, const std::string &b) {
    return ansiEqualNoCase(a, b);
}

bool isText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Empty parts are dropped: "\\a\\\\b\\" gives a and b. An empty path gives none, which means the
// starting key itself.
std::vector<std::string> splitPath(const std::string &ansiPath) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : ansiPath) {
        if (c == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

Key *child(const Key &key, const std::string &name) {
    for (auto &c : key.children)
        if (sameName(c->name, name))
            return c.get();
    return nullptr;
}

std::shared_ptr<Key> childShared(const Key &key, const std::string &name) {
    for (auto &c : key.children)
        if (sameName(c->name, name))
            return c;
    return nullptr;
}

// Inserted before the first child whose folded name is greater, which keeps the children sorted:
// with ALPHA and GAMMA present, "beta" goes between them. There is no check for an existing child;
// callers look it up first.
std::shared_ptr<Key> addChild(Key &key, const std::string &name) {
    auto k = std::make_shared<Key>();
    k->name = name;
    k->parent = &key;
    std::string f = folded(name);
    auto pos = std::find_if(key.children.begin(), key.children.end(),
                            [&](const auto &c) { return folded(c->name) > f; });
    return *key.children.insert(pos, std::move(k));
}

// The pointer points into values and is good only until values next grows or shrinks.
Value *findValue(Key &key, const std::string &name) {
    auto it = key.valueAt.find(folded(name));
    return it == key.valueAt.end() ? nullptr : &key.values[it->second];
}

// A read-only flag covers the whole subtree: the key and each ancestor up to the top are checked.
bool writable(const Key &key) {
    for (const Key *k = &key; k; k = k->parent)
        if (k->readOnly)
            return false;
    return true;
}

// The key behind a handle: a predefined root key has every right.
const Handle *resolve(HKEY hKey, Handle &scratch) {
    auto &s = state();
    for (std::size_t i = 0; i < s.hives.size(); ++i) {
        if (s.hives[i].root == hKey) {
            scratch = Handle{s.hives[i].top, i, KEY_ALL_ACCESS};
            return &scratch;
        }
    }
    auto it = s.handles.find(hKey);
    return it == s.handles.end() ? nullptr : &it->second;
}

// Numbers are not reused before resetRegistry restarts them.
HKEY newHandle(std::shared_ptr<Key> key, std::size_t hive, REGSAM access, HANDLE transaction) {
    auto &s = state();
    HKEY h = s.nextHandle;
    s.nextHandle += 4;
    s.handles[h] = Handle{std::move(key), hive, access, transaction};
    return h;
}

// Parent pointers are set to the copies, so the copy is a tree of its own. valueAt is copied as it
// is because the positions are the same.
std::shared_ptr<Key> copyTree(const Key &key, Key *parent) {
    auto copy = std::make_shared<Key>();
    copy->name = key.name;
    copy->parent = parent;
    copy->readOnly = key.readOnly;
    copy->values = key.values;
    copy->valueAt = key.valueAt;
    for (const auto &c : key.children)
        copy->children.push_back(copyTree(*c, copy.get()));
    return copy;
}

// The key a handle of a transaction starts from: its copy of a predefined root key, or a key
// opened in the same transaction. Null for anything else.
const Handle *resolveIn(HKEY hKey, HANDLE transaction, Handle &scratch) {
    auto &s = state();
    auto t = s.transactions.find(transaction);
    if (t == s.transactions.end())
        return nullptr;
    for (std::size_t i = 0; i < s.hives.size(); ++i) {
        if (s.hives[i].root != hKey)
            continue;
        auto &top = t->second.tops[i];
        // The first touch copies the live hive and remembers its version, which CommitTransaction
        // compares later.
        if (!top) {
            top = copyTree(*s.hives[i].top, nullptr);
            t->second.versions[i] = s.hives[i].version;
        }
        scratch = Handle{top, i, KEY_ALL_ACCESS, transaction};
        return &scratch;
    }
    auto it = s.handles.find(hKey);
    return it == s.handles.end() || it->second.transaction != transaction ? nullptr : &it->second;
}

// The names from the hive's top down to the key.
std::vector<std::string> pathOf(const Key &key) {
    std::vector<std::string> names;
    for (const Key *k = &key; k->parent; k = k->parent)
        names.push_back(k->name);
    std::reverse(names.begin(), names.end());
    return names;
}

// ---- persistence ----------------------------------------------------------------------------

constexpr const char *kHexDigits = "0123456789ABCDEF";

// Plain characters are copied a run at a time.
void appendEscaped(std::string &out, const std::string &s) {
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '%' && c != 0x7F)
            continue;
        out.append(s, plain, i - plain);
        const char code[] = {'%', kHexDigits[c >> 4], kHexDigits[c & 15]};
        out.append(code, sizeof code);
        plain = i + 1;
    }
    out.append(s, plain, std::string::npos);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Fails on a '%' not followed by two hex digits: "a%25" gives "a%", while "a%2" fails because only
// one character follows the '%'.
bool unescape(const std::string &s, std::string &out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size())
            return false;
        int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
        if (hi < 0 || lo < 0)
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

// Writes upper-case digits, two per byte, into space made once.
void appendHex(std::string &out, const std::vector<uint8_t> &data) {
    std::size_t at = out.size();
    out.resize(at + 2 * data.size());
    for (uint8_t byte : data) {
        out[at++] = kHexDigits[byte >> 4];
        out[at++] = kHexDigits[byte & 15];
    }
}

// Empty text gives empty data; an odd length or a non-hex digit fails; lower-case digits are
// accepted.
bool fromHex(const std::string &s, std::vector<uint8_t> &out) {
    out.clear();
    if (s.size() % 2)
        return false;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    return true;
}

// Always gives at least one field, and adjacent tabs give empty fields: "a\t\tb" gives a, an empty
// field and b. When no tab is left, npos - start reaches the end of the line through substr's
// clamp.
std::vector<std::string> splitTabs(const std::string &line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

// One line per key ("key", its path, optionally "read-only"), followed by one line per value
// ("value", name, type, data in hex). Names are Windows-1252 with control characters and '%'
// written as %XX.
// Into a text rather than a stream, and the paths of the keys in one buffer: the hive is written
// again at every change.
void writeKey(std::string &out, const Key &key, std::string &path) {
    out += "key\t";
    appendEscaped(out, path);
    out += key.readOnly ? "\tread-only\n" : "\n";
    for (const auto &v : key.values) {
        out += "value\t";
        appendEscaped(out, v.name);
        out += '\t';
        out += std::to_string(v.type);
        out += '\t';
        appendHex(out, v.data);
        out += '\n';
    }
    const std::size_t length = path.size();
    for (const auto &c : key.children) {
        if (length > 0)
            path += '\\';
        path += c->name;
        writeKey(out, *c, path);
        path.resize(length);
    }
}

// The hive's file is replaced whole or not at all; false when it could not be written (the old
// file then stands as it was).
bool saveHive(std::size_t index) {
    auto &s = state();
    if (s.folder.empty())
        return true;
    std::error_code ec;
    fs::path file = s.folder / "Registry";
    fs::create_directories(file, ec);
    file /= s.hives[index].fileName;
    std::string out;
    std::string path;
    writeKey(out, *s.hives[index].top, path);
    return replaceRealFile(file, out) == FileError::None;
}

// A change made in a transaction waits for its commit.
bool saveHiveOf(const Handle &h) {
    if (h.transaction)
        return true;
    if (!saveHive(h.hive))
        return false;
    ++state().hives[h.hive].version;
    return true;
}

// Lines that cannot be read are skipped; the rest of the file still loads. Every line is written
// with its end, so a last line without one was cut short: its key or value may read as another
// one, and it is skipped too.
void loadHive(std::size_t index) {
    auto &s = state();
    removeStaleTemporaries(s.folder / "Registry" / s.hives[index].fileName);
    std::ifstream in(s.folder / "Registry" / s.hives[index].fileName, std::ios::binary);
    if (!in)
        return;
    Key *current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        // eof is set here only when the line just read ran into the end of the file without '\n';
        // that is the cut-short line.
        if (in.eof())
            break;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        auto f = splitTabs(line);
        std::string name;
        // Missing keys along the path are made, and the key becomes current for the value lines
        // that follow. Value lines before any key line have no current key and are skipped.
        if (f[0] == "key" && (f.size() == 2 || f.size() == 3) && unescape(f[1], name)) {
            Key *k = s.hives[index].top.get();
            for (const auto &part : splitPath(name)) {
                Key *c = child(*k, part);
                k = c ? c : addChild(*k, part).get();
            }
            k->readOnly = f.size() == 3 && f[2] == "read-only";
            current = k;
        } else if (f[0] == "value" && f.size() == 4 && current && unescape(f[1], name)) {
            Value v;
            v.name = name;
            char *end = nullptr;
            unsigned long type = std::strtoul(f[2].c_str(), &end, 10);
            // The type must be decimal digits that strtoul reads to the end, and the data must be
            // valid hex, or the line is skipped.
            if (f[2].empty() || *end != '\0' || !fromHex(f[3], v.data))
                continue;
            v.type = static_cast<DWORD>(type);
            // A name seen twice in one key keeps the later line's data.
            if (Value *old = findValue(*current, name))
                *old = std::move(v);
            else
                current->addValue(std::move(v));
        }
    }
}

// What the functions give for a value's data: text types in UTF-8.
std::vector<uint8_t> outputData(const Value &v) {
    if (!isText(v.type))
        return v.data;
    // Sizes given out are those of this converted data: a REG_SZ holding the one Windows-1252 byte
    // for é reports a size of 2.
    std::string text = ansiToUtf8(std::string(v.data.begin(), v.data.end()));
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Follows the RegQueryValueEx size protocol. No data pointer asks for the size, a buffer that is
// too small gets ERROR_MORE_DATA with the size needed, and data without a size pointer is invalid.
// The type is written first, whatever the result.
LONG copyData(const Value &v, DWORD *type, uint8_t *data, DWORD *dataSize) {
    if (type)
        *type = v.type;
    if (!dataSize)
        return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    auto out = outputData(v);
    auto size = static_cast<DWORD>(out.size());
    if (!data) {
        *dataSize = size;
        return ERROR_SUCCESS;
    }
    if (*dataSize < size) {
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (size)
        std::memcpy(data, out.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

// Finds the key at path below base; nullptr when a part is missing.
std::shared_ptr<Key> descend(const std::shared_ptr<Key> &base, const std::string &utf8Path) {
    std::shared_ptr<Key> k = base;
    // An empty path gives base itself.
    for (const auto &part : splitPath(utf8ToAnsi(utf8Path))) {
        k = childShared(*k, part);
        if (!k)
            return nullptr;
    }
    return k;
}

// A key taken out of its parent, to put back when the change cannot be saved.
struct Removed {
    Key *parent;
    std::size_t position;
    std::shared_ptr<Key> key;
};

// Removes the children first, then the key; each removal is recorded with its position, and the
// key is flagged deleted. A read-only key or the top stops it with false, and earlier removals
// stay in removed for the caller to restore.
bool deleteTree(Key &key, std::vector<Removed> &removed) {
    if (!writable(key) || !key.parent)
        return false;
    // Each successful call erases the front child, so the loop takes the next one; a failing call
    // returns before erasing.
    while (!key.children.empty())
        if (!deleteTree(*key.children.front(), removed))
            return false;
    Key &parent = *key.parent;
    auto it = std::find_if(parent.children.begin(), parent.children.end(),
                           [&](const auto &c) { return c.get() == &key; });
    (*it)->deleted = true;
    removed.push_back({&parent, static_cast<std::size_t>(it - parent.children.begin()), *it});
    parent.children.erase(it);
    return true;
}

// Puts keys back in reverse, so each parent is in place before its children and siblings land in
// their old order. Example: P with children A and B is removed as A at 0, B at 0, P at k.
// Restoring puts P at k, then B at 0, then A at 0, giving A, B.
void restore(std::vector<Removed> &removed) {
    for (auto r = removed.rbegin(); r != removed.rend(); ++r) {
        r->key->deleted = false;
        r->parent->children.insert(
            r->parent->children.begin() + static_cast<std::ptrdiff_t>(r->position), r->key);
    }
    removed.clear();
}

const char *kSettingsRoot = "Software\\VB and VBA Program Settings\\";

// The handle a call on hKey works with, or the error that call gives.
LONG liveHandle(HKEY hKey, Handle &scratch, const Handle *&handle) {
    handle = resolve(hKey, scratch);
    if (!handle)
        return ERROR_INVALID_HANDLE;
    // A handle of a transaction that has ended serves no more.
    if (handle->transaction && !state().transactions.count(handle->transaction))
        return ERROR_INVALID_HANDLE;
    if (handle->key->deleted)
        return ERROR_KEY_DELETED;
    return ERROR_SUCCESS;
}

// The key that opening or creating starts from, in the transaction when one is given.
LONG startingKey(HKEY hKey, HANDLE transaction, const HKEY *result, Handle &scratch,
                 const Handle *&base) {
    if (transaction) {
        if (!(base = resolveIn(hKey, transaction, scratch)))
            return ERROR_INVALID_HANDLE;
    } else if (LONG error = liveHandle(hKey, scratch, base)) {
        return error;
    }
    if (!result)
        return ERROR_INVALID_PARAMETER;
    return base->key->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

} // namespace

LONG RegOpenKeyExA(HKEY hKey, const std::string &subKey, DWORD options, REGSAM samDesired,
                   HKEY *result) {
    return RegOpenKeyTransactedA(hKey, subKey, options, samDesired, result, 0);
}

// Options are ignored. Write rights are checked against read-only flags here; the rights are
// stored on the new handle, which keeps the transaction of the key it came from.
LONG RegOpenKeyTransactedA(HKEY hKey, const std::string &subKey, DWORD, REGSAM samDesired,
                           HKEY *result, HANDLE transaction) {
    Handle scratch;
    const Handle *base = nullptr;
    if (LONG error = startingKey(hKey, transaction, result, scratch, base))
        return error;
    auto key = descend(base->key, subKey);
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    if ((samDesired & kWriteRights) && !writable(*key))
        return ERROR_ACCESS_DENIED;
    *result = newHandle(std::move(key), base->hive, samDesired, base->transaction);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY hKey, const std::string &subKey, DWORD reserved,
                     const std::string &className, DWORD options, REGSAM samDesired,
                     const void *securityAttributes, HKEY *result, DWORD *disposition) {
    return RegCreateKeyTransactedA(hKey, subKey, reserved, className, options, samDesired,
                                   securityAttributes, result, disposition, 0);
}

// The class name, options and security attributes are ignored. The existing part of the path is
// walked first, and only the deepest existing key and its ancestors decide whether creating, or
// opening with write rights, is allowed.
LONG RegCreateKeyTransactedA(HKEY hKey, const std::string &subKey, DWORD, const std::string &,
                             DWORD, REGSAM samDesired, const void *, HKEY *result,
                             DWORD *disposition, HANDLE transaction) {
    Handle scratch;
    const Handle *base = nullptr;
    if (LONG error = startingKey(hKey, transaction, result, scratch, base))
        return error;
    // Name lengths are counted in Windows-1252 characters, after conversion.
    auto parts = splitPath(utf8ToAnsi(subKey));
    for (const auto &part : parts)
        if (part.size() > kLongestKeyName)
            return ERROR_INVALID_PARAMETER;
    // Refuse before creating anything, so a denied call leaves no keys behind.
    std::shared_ptr<Key> k = base->key;
    std::size_t existing = 0;
    for (; existing < parts.size(); ++existing) {
        auto c = childShared(*k, parts[existing]);
        if (!c)
            break;
        k = c;
    }
    bool creating = existing < parts.size();
    if ((creating || (samDesired & kWriteRights)) && !writable(*k))
        return ERROR_ACCESS_DENIED;
    Key *parentOfNew = k.get();
    for (std::size_t i = existing; i < parts.size(); ++i)
        k = addChild(*k, parts[i]);
    // Only the first new key is taken out, since it owns the rest of the new chain. Example: with
    // A present, "A\\B\\C" adds B under A and C under B, and a failed save removes B from A.
    if (creating && !saveHiveOf(*base)) {
        // Keys that could not be stored are not there.
        auto &siblings = parentOfNew->children;
        siblings.erase(std::find_if(siblings.begin(), siblings.end(), [&](const auto &c) {
            return sameName(c->name, parts[existing]);
        }));
        return ERROR_REGISTRY_IO_FAILED;
    }
    if (disposition)
        *disposition = creating ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = newHandle(std::move(k), base->hive, samDesired, base->transaction);
    return ERROR_SUCCESS;
}

// Root keys are not in the table and always close successfully. An opened handle closes once; a
// second close gives ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY hKey) {
    for (const auto &h : state().hives)
        if (h.root == hKey)
            return ERROR_SUCCESS;
    return state().handles.erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExA(HKEY hKey, const std::string &valueName, DWORD *, DWORD *type, uint8_t *data,
                      DWORD *dataSize) {
    Handle scratch;
    const Handle *h = nullptr;
    if (LONG error = liveHandle(hKey, scratch, h))
        return error;
    if (!(h->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    // An empty name finds only a value stored under the empty name.
    const Value *v = findValue(*h->key, utf8ToAnsi(valueName));
    if (!v)
        return ERROR_FILE_NOT_FOUND;
    return copyData(*v, type, data, dataSize);
}

LONG RegSetValueExA(HKEY hKey, const std::string &valueName, DWORD, DWORD type, const uint8_t *data,
                    DWORD dataSize) {
    Handle scratch;
    const Handle *h = nullptr;
    if (LONG error = liveHandle(hKey, scratch, h))
        return error;
    if (!(h->access & KEY_SET_VALUE) || !writable(*h->key))
        return ERROR_ACCESS_DENIED;
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    // When set, each call reaching this point counts it down, and the call that finds it at 0
    // fails. With 2, the third write fails and later writes succeed again. Calls denied above do
    // not count.
    if (int &skip = state().failValueWritesAfter; skip >= 0 && skip-- == 0)
        return ERROR_REGISTRY_IO_FAILED;
    Value v;
    v.name = utf8ToAnsi(valueName);
    v.type = type;
    std::string bytes(reinterpret_cast<const char *>(data), data ? dataSize : 0);
    // Text is stored in Windows-1252, so the stored size can be smaller than dataSize.
    if (isText(type))
        bytes = utf8ToAnsi(bytes);
    v.data.assign(bytes.begin(), bytes.end());
    std::optional<Value> before;
    // An existing value keeps its stored name and its place; only its type and data change.
    if (Value *old = findValue(*h->key, v.name)) {
        before = *old;
        old->type = v.type;
        old->data = std::move(v.data);
    } else {
        h->key->addValue(std::move(v));
    }
    // On a failed save an old value gets its copy back, and a new value, which addValue put last,
    // is removed.
    if (!saveHiveOf(*h)) {
        // The call fails as a whole: the value stays as it was.
        if (before)
            *findValue(*h->key, before->name) = std::move(*before);
        else
            h->key->removeLastValue();
        return ERROR_REGISTRY_IO_FAILED;
    }
    return ERROR_SUCCESS;
}

// Refuses the top, a key with subkeys and a read-only key before changing anything. Once those
// checks pass deleteTree cannot fail, so its result is not needed. An empty subKey deletes the
// handle's own key, after which the handle answers ERROR_KEY_DELETED.
LONG RegDeleteKeyA(HKEY hKey, const std::string &subKey) {
    Handle scratch;
    const Handle *base = nullptr;
    if (LONG error = liveHandle(hKey, scratch, base))
        return error;
    auto key = descend(base->key, subKey);
    if (!key)
        return ERROR_FILE_NOT_FOUND;
    if (!key->parent || !key->children.empty() || !writable(*key))
        return ERROR_ACCESS_DENIED;
    std::vector<Removed> removed;
    deleteTree(*key, removed);
    if (!saveHiveOf(*base)) {
        restore(removed);
        return ERROR_REGISTRY_IO_FAILED;
    }
    return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY hKey, const std::string &valueName) {
    Handle scratch;
    const Handle *h = nullptr;
    if (LONG error = liveHandle(hKey, scratch, h))
        return error;
    if (!(h->access & KEY_SET_VALUE) || !writable(*h->key))
        return ERROR_ACCESS_DENIED;
    auto &values = h->key->values;
    std::string name = utf8ToAnsi(valueName);
    // Searched by name rather than through valueAt, since the erase below needs an iterator.
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const Value &v) { return sameName(v.name, name); });
    if (it == values.end())
        return ERROR_FILE_NOT_FOUND;
    Value before = *it;
    // erase returns the position of the next value, which is where the saved value goes back if
    // the save fails.
    auto position = values.erase(it);
    h->key->indexValues();
    if (!saveHiveOf(*h)) {
        values.insert(position, std::move(before));
        h->key->indexValues();
        return ERROR_REGISTRY_IO_FAILED;
    }
    return ERROR_SUCCESS;
}

// Subkeys come in folded-name order. The capacity counts Windows-1252 characters plus a NUL, so
// "abc" needs 4.
LONG RegEnumKeyA(HKEY hKey, DWORD index, std::string &name, DWORD nameCapacity) {
    Handle scratch;
    const Handle *h = nullptr;
    if (LONG error = liveHandle(hKey, scratch, h))
        return error;
    if (!(h->access & KEY_ENUMERATE_SUB_KEYS))
        return ERROR_ACCESS_DENIED;
    const auto &children = h->key->children;
    if (index >= children.size())
        return ERROR_NO_MORE_ITEMS;
    const std::string &ansi = children[index]->name;
    if (ansi.size() + 1 > nameCapacity)
        return ERROR_MORE_DATA;
    name = ansiToUtf8(ansi);
    return ERROR_SUCCESS;
}

// Values come in creation order. The name's capacity is checked before the data is copied, and the
// name is written only when both fit; nameLength then holds the UTF-8 length.
LONG RegEnumValueA(HKEY hKey, DWORD index, std::string &name, DWORD *nameLength, DWORD *,
                   DWORD *type, uint8_t *data, DWORD *dataSize) {
    Handle scratch;
    const Handle *h = nullptr;
    if (LONG error = liveHandle(hKey, scratch, h))
        return error;
    if (!(h->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!nameLength)
        return ERROR_INVALID_PARAMETER;
    const auto &values = h->key->values;
    if (index >= values.size())
        return ERROR_NO_MORE_ITEMS;
    const Value &v = values[index];
    if (v.name.size() + 1 > *nameLength)
        return ERROR_MORE_DATA;
    LONG r = copyData(v, type, data, dataSize);
    if (r != ERROR_SUCCESS)
        return r;
    name = ansiToUtf8(v.name);
    *nameLength = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Name lengths are in Windows-1252 characters, while the longest data is measured as it is given
// out, with text in UTF-8.
LONG RegQueryInfoKeyA(HKEY hKey, DWORD *subKeys, DWORD *maxSubKeyLength, DWORD *values,
                      DWORD *maxValueNameLength, DWORD *maxValueLength) {
    Handle scratch;
    const Handle *h = nullptr;
    if (LONG error = liveHandle(hKey, scratch, h))
        return error;
    if (!(h->access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    const Key &k = *h->key;
    DWORD maxKey = 0, maxName = 0, maxData = 0;
    for (const auto &c : k.children)
        maxKey = std::max(maxKey, static_cast<DWORD>(c->name.size()));
    for (const auto &v : k.values) {
        maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
        maxData = std::max(maxData, static_cast<DWORD>(outputData(v).size()));
    }
    if (subKeys)
        *subKeys = static_cast<DWORD>(k.children.size());
    if (maxSubKeyLength)
        *maxSubKeyLength = maxKey;
    if (values)
        *values = static_cast<DWORD>(k.values.size());
    if (maxValueNameLength)
        *maxValueNameLength = maxName;
    if (maxValueLength)
        *maxValueLength = maxData;
    return ERROR_SUCCESS;
}

// Accepts only the local machine and the predefined hives; the result is the same root handle.
LONG RegConnectRegistryA(const std::string &machineName, HKEY hKey, HKEY *result) {
    if (!machineName.empty())
        return ERROR_BAD_NETPATH;
    for (const auto &h : state().hives) {
        if (h.root == hKey) {
            if (result)
                *result = hKey;
            return result ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
        }
    }
    return ERROR_INVALID_HANDLE;
}

// Makes missing keys along the path and ignores read-only ancestors, then saves the hive directly,
// leaving the hive's version as it was. An unknown hive gives false.
bool setKeyReadOnly(HKEY hive, const std::string &path, bool readOnly) {
    auto &s = state();
    for (std::size_t i = 0; i < s.hives.size(); ++i) {
        if (s.hives[i].root != hive)
            continue;
        Key *k = s.hives[i].top.get();
        for (const auto &part : splitPath(utf8ToAnsi(path))) {
            Key *c = child(*k, part);
            k = c ? c : addChild(*k, part).get();
        }
        k->readOnly = readOnly;
        return saveHive(i);
    }
    return false;
}

// Stored as REG_SZ with its terminating NUL, hence size + 1; the key is made under kSettingsRoot
// when missing. An empty application or section fails before the registry is touched.
bool SaveSetting(const std::string &application, const std::string &section,
                 const std::string &name, const std::string &value) {
    if (application.empty() || section.empty())
        return false;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsRoot + application + "\\" + section, 0, "",
                        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    LONG r = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const uint8_t *>(value.c_str()),
                            static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// Asks for the size first, then reads; only REG_SZ and REG_EXPAND_SZ count. The text is cut at its
// first NUL, so stored "abc" plus NUL has size 4 and gives "abc". Any failure gives the default.
std::string GetSetting(const std::string &application, const std::string &section,
                       const std::string &name, const std::string &defaultValue) {
    if (application.empty() || section.empty())
        return defaultValue;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsRoot + application + "\\" + section, 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return defaultValue;
    DWORD type = 0, size = 0;
    std::string result = defaultValue;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        std::vector<uint8_t> data(size);
        if (RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
            result.assign(data.begin(), data.begin() + size);
            if (auto nul = result.find('\0'); nul != std::string::npos)
                result.resize(nul);
        }
    }
    RegCloseKey(key);
    return result;
}

// With an empty section the path ends in '\\', which splitPath drops, so the application key is
// deleted with all its sections.
bool DeleteSetting(const std::string &application) {
    return DeleteSetting(application, "");
}

// Works on the live tree directly rather than through a handle, so no handle rights are involved.
// A deleteTree that stops part way is put back before returning false, and so is one whose save
// fails.
bool DeleteSetting(const std::string &application, const std::string &section) {
    if (application.empty())
        return false;
    // hives[1] is HKEY_CURRENT_USER, by the order in which State lists the hives.
    auto &hive = state().hives[1];
    auto key = descend(hive.top, kSettingsRoot + application + "\\" + section);
    std::vector<Removed> removed;
    if (!key || !deleteTree(*key, removed)) {
        restore(removed);
        return false;
    }
    if (!saveHive(1)) {
        restore(removed);
        return false;
    }
    return true;
}

bool DeleteSetting(const std::string &application, const std::string &section,
                   const std::string &name) {
    if (application.empty() || section.empty())
        return false;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsRoot + application + "\\" + section, 0,
                      KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    LONG r = RegDeleteValueA(key, name);
    RegCloseKey(key);
    return r == ERROR_SUCCESS;
}

// Numbers start at 0x7000 and are not restarted by resetRegistry.
HANDLE CreateTransaction() {
    auto &s = state();
    HANDLE t = s.nextTransaction++;
    s.transactions[t] = Transaction{};
    return t;
}

// The transaction is ended first, so whatever the result, its handles answer ERROR_INVALID_HANDLE
// afterwards. Every touched hive's version is checked before any copy goes in. A transaction that
// touched no hive commits without saving.
bool CommitTransaction(HANDLE transaction) {
    auto &s = state();
    auto it = s.transactions.find(transaction);
    if (it == s.transactions.end())
        return false;
    Transaction t = std::move(it->second);
    s.transactions.erase(it);
    // A hive changed outside the transaction since the transaction first touched it: putting
    // the copy in its place would undo that change.
    for (std::size_t i = 0; i < s.hives.size(); ++i)
        if (t.tops[i] && t.versions[i] != s.hives[i].version)
            return false;
    for (std::size_t i = 0; i < s.hives.size(); ++i) {
        if (!t.tops[i])
            continue;
        std::swap(s.hives[i].top, t.tops[i]);
        if (!saveHive(i)) {
            std::swap(s.hives[i].top, t.tops[i]);
            return false;
        }
        ++s.hives[i].version;
        // Handles opened outside the transaction follow their keys into the committed tree.
        for (auto &[number, handle] : s.handles) {
            if (handle.hive != i || handle.transaction || handle.key->deleted)
                continue;
            std::shared_ptr<Key> k = s.hives[i].top;
            // Each such handle is walked by its path in the new tree; when that path is gone
            // there, the old key is flagged deleted.
            for (const auto &name : pathOf(*handle.key))
                if (k)
                    k = childShared(*k, name);
            if (k)
                handle.key = k;
            else
                handle.key->deleted = true;
        }
    }
    return true;
}

// Dropping the copies is enough, since handles opened in the transaction then fail in liveHandle.
// An unknown transaction gives false.
bool RollbackTransaction(HANDLE transaction) {
    return state().transactions.erase(transaction) > 0;
}

// Closing rolls back a transaction not yet committed and always reports success.
bool CloseHandle(HANDLE transaction) {
    RollbackTransaction(transaction);
    return true;
}

void failValueWriteAfter(int skip) {
    state().failValueWritesAfter = skip;
}

// Handles, transactions and the value-write failure count are cleared and the hives made empty.
// They are then loaded from the folder's Registry files when a folder is given; hive versions are
// kept.
void resetRegistry(const fs::path &dataFolder) {
    auto &s = state();
    s.failValueWritesAfter = -1;
    s.handles.clear();
    s.transactions.clear();
    s.nextHandle = 0x200;
    s.folder = dataFolder;
    for (std::size_t i = 0; i < s.hives.size(); ++i) {
        s.hives[i].top = std::make_shared<Key>();
        if (!dataFolder.empty())
            loadHive(i);
    }
}

} // namespace platform
