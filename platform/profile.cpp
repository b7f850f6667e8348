/*
 * Implements the Windows profile functions on INI files. Each call reads the file's bytes into an
 * IniText, which keeps every line next to its parse, and finds sections and keys in it by name
 * without regard to case. Reads go through a small cache of parsed files, keyed by resolved path
 * and parsed again only when the bytes differ. Writes take a fresh IniText from openForWrite,
 * change lines in place and save the whole text back. Names and values become Windows-1252 on
 * entry and UTF-8 again when copyValue or copyList fill the caller's buffer with Windows' cuts and
 * NUL ends; the WIN.INI forms forward to the private ones with winIniPath.
 */
#include "platform/profile.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Everything below works on Windows-1252 text, as the file holds it, so that sizes and counts are
// in characters; texts are converted at the edges of the public functions.

const std::string kNul(1, '\0');

// A newline is not among the blanks: IniText splits its text at '\n', and drops a '\r' before it,
// before any line is parsed.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Cuts blanks from both ends; a text of blanks only gives an empty text, since b then meets e.
// Example: " \tkey \r" gives "key".
std::string trim(const std::string &s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Section and key lookups both compare through here, so both ignore case by the same rule.
bool sameName(const std::string &a, const std::string &b) {
    return ansiEqualNoCase(a, b);
}

// Other is a non-empty line that is not a comment or a header and has no '='; it belongs to its
// section but has no key.
enum class LineKind { Blank, Comment, Header, Entry, Other };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::string name;  // section name of a header, key name of an entry, trimmed line otherwise
    std::string value; // trimmed value of an entry
};

// The tests run in the order comment, header, entry: "; a=b" is a comment, "[s]" is a header, "a =
// b c" is an entry named "a" with value "b c", and "word" is an Other line whose name is the
// trimmed line.
ParsedLine parseLine(const std::string &raw) {
    ParsedLine p;
    std::string t = trim(raw);
    if (t.empty())
        return p;
    if (t[0] == ';') {
        p.kind = LineKind::Comment;
        return p;
    }
    if (t[0] == '[') {
        // The last ']' closes the header, so "[a]b]" names the section "a]b" and any text after it
        // is dropped. A '[' line with no ']' falls through, so "[a=b" is an entry named "[a".
        auto close = t.rfind(']');
        if (close != std::string::npos) {
            p.kind = LineKind::Header;
            p.name = trim(t.substr(1, close - 1));
            return p;
        }
    }
    // The first '=' splits, so a value may itself hold '=': "a=b=c" gives key "a" and value "b=c".
    auto eq = t.find('=');
    if (eq == std::string::npos) {
        p.kind = LineKind::Other;
        p.name = t;
        return p;
    }
    p.kind = LineKind::Entry;
    p.name = trim(t.substr(0, eq));
    p.value = trim(t.substr(eq + 1));
    return p;
}

// One section of a file: its header line and the lines after it up to the next header.
struct SectionRange {
    std::size_t header = 0;
    std::size_t end = 0; // one past the last line of the body
};

// Keeps the file's raw lines and their parses in two vectors of equal length, index for index.
// Every change goes through the members below, which update both, so line(i) describes the text of
// line i and untouched lines are written back unchanged apart from their line end.
class IniText {
public:
    // Splits at '\n' and drops one '\r' before it, so LF and CRLF files read alike. A final line
    // end adds no empty line: "a\r\n\r\nb\r\n" gives "a", "", "b", and empty bytes give no lines.
    explicit IniText(const std::string &bytes) {
        std::size_t start = 0;
        while (start < bytes.size()) {
            auto nl = bytes.find('\n', start);
            if (nl == std::string::npos)
                nl = bytes.size();
            std::string line = bytes.substr(start, nl - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            appendLine(std::move(line));
            start = nl + 1;
        }
    }

    std::size_t size() const { return lines_.size(); }
    const ParsedLine &line(std::size_t i) const { return parsed_[i]; }

    // Changes keep each line's parse beside it.
    void setLine(std::size_t i, std::string text) {
        parsed_[i] = parseLine(text);
        lines_[i] = std::move(text);
    }
    // Goes through insertLines, so the new line is parsed like any other.
    void appendLine(std::string text) { insertLines(lines_.size(), {std::move(text)}); }
    // All texts are parsed before either vector changes; then both vectors get the same insertion
    // at the same index.
    void insertLines(std::size_t at, const std::vector<std::string> &texts) {
        const auto where = static_cast<std::ptrdiff_t>(at);
        std::vector<ParsedLine> parsed;
        for (const auto &t : texts)
            parsed.push_back(parseLine(t));
        lines_.insert(lines_.begin() + where, texts.begin(), texts.end());
        parsed_.insert(parsed_.begin() + where, parsed.begin(), parsed.end());
    }
    // Removes the half-open range [from, to) from both vectors.
    void eraseLines(std::size_t from, std::size_t to) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(from),
                     lines_.begin() + static_cast<std::ptrdiff_t>(to));
        parsed_.erase(parsed_.begin() + static_cast<std::ptrdiff_t>(from),
                      parsed_.begin() + static_cast<std::ptrdiff_t>(to));
    }

    // Every line, the last included, ends with CRLF, so a file read with LF ends is written back
    // with CRLF; no lines give an empty file.
    std::string text() const {
        std::string out;
        for (auto &l : lines_)
            out += l + "\r\n";
        return out;
    }

    // Lists every header with a non-empty name in file order; a section repeated in the file is
    // listed once per header.
    std::vector<std::string> sectionNames() const {
        std::vector<std::string> names;
        for (auto &p : parsed_)
            if (p.kind == LineKind::Header && !p.name.empty())
                names.push_back(p.name);
        return names;
    }

    // The first header whose name matches wins. Its body runs to the next header of any name, so a
    // later header with the same name starts a body that is never found. Lines before the first
    // header are in no range.
    std::optional<SectionRange> findSection(const std::string &name) const {
        for (std::size_t i = 0; i < parsed_.size(); ++i) {
            if (parsed_[i].kind != LineKind::Header || !sameName(parsed_[i].name, name))
                continue;
            SectionRange r{i, i + 1};
            while (r.end < parsed_.size() && parsed_[r.end].kind != LineKind::Header)
                ++r.end;
            return r;
        }
        return std::nullopt;
    }

    // Only Entry lines of the body are compared, and the first match wins, so a repeated key
    // further down is never read.
    std::optional<std::size_t> findKey(const SectionRange &s, const std::string &key) const {
        for (std::size_t i = s.header + 1; i < s.end; ++i)
            if (parsed_[i].kind == LineKind::Entry && sameName(parsed_[i].name, key))
                return i;
        return std::nullopt;
    }

    // Where a new entry goes: after the last line of the section that is not blank or a comment.
    std::size_t insertPoint(const SectionRange &s) const {
        std::size_t at = s.header + 1;
        for (std::size_t i = s.header + 1; i < s.end; ++i) {
            auto kind = parsed_[i].kind;
            if (kind != LineKind::Blank && kind != LineKind::Comment)
                at = i + 1;
        }
        return at;
    }

private:
    std::vector<std::string> lines_;
    std::vector<ParsedLine> parsed_;
};

// A file name without a folder lives in the Windows folder.
std::string resolve(const std::string &fileName) {
    // A name holding '\\', '/' or ':' is kept as given, so "C:x.ini" is not moved; an empty name
    // is returned as it is.
    if (fileName.find_first_of("\\/:") == std::string::npos && !fileName.empty())
        return windowsFolder() + fileName;
    return fileName;
}

// The files read last, parsed, by name: a program reads its settings key by key, and the file
// is parsed again only when its bytes differ from the ones parsed (a write through the functions
// below changes them). Each read still reads the file, so locks and missing files answer as
// they would without the cache.
class ReadCache {
public:
    // Entries are looked up by resolved path. Equal bytes return the IniText parsed before;
    // changed bytes replace it. The IniText is shared, so a caller still holding the old one keeps
    // a valid text after a reparse. A new path evicts the entry added first once kFiles are held;
    // a hit does not move its entry, so eviction follows the order of adding, not of use.
    std::shared_ptr<const IniText> parsed(const std::string &path, std::string bytes) {
        for (auto &entry : entries_)
            if (entry.path == path) {
                if (entry.bytes != bytes) {
                    entry.ini = std::make_shared<const IniText>(bytes);
                    entry.bytes = std::move(bytes);
                }
                return entry.ini;
            }
        if (entries_.size() >= kFiles)
            entries_.erase(entries_.begin());
        auto ini = std::make_shared<const IniText>(bytes);
        entries_.push_back({path, std::move(bytes), ini});
        return ini;
    }

private:
    static constexpr std::size_t kFiles = 8;
    struct Entry {
        std::string path, bytes;
        std::shared_ptr<const IniText> ini;
    };
    std::vector<Entry> entries_;
};

// A missing or unreadable file gives nullptr, which the callers treat like an empty file. The
// cache lives in this function and is made on the first read.
std::shared_ptr<const IniText> readIni(const std::string &fileName) {
    static ReadCache cache;
    const std::string path = resolve(fileName);
    auto bytes = readBinaryFile(path);
    if (!bytes)
        return nullptr;
    return cache.parsed(path, std::move(*bytes));
}

// The file to change: its current text, an empty one when the file is missing but its folder
// exists, nothing when it cannot be written at all.
std::optional<IniText> openForWrite(const std::string &path) {
    // A file that exists but could not be read is refused rather than replaced by an empty one. So
    // is a path hostPath cannot map, and one whose parent is not a folder. Only then is the file
    // taken as new and empty.
    if (auto bytes = readBinaryFile(path))
        return IniText(*bytes);
    auto real = hostPath(path);
    std::error_code ec;
    if (!real || fs::exists(*real, ec) || !fs::is_directory(real->parent_path(), ec))
        return std::nullopt;
    return IniText(std::string());
}

bool save(const std::string &path, const IniText &ini) {
    return writeBinaryFile(path, ini.text());
}

// Size 0 leaves an empty buffer and count 0. Otherwise at most size - 1 Windows-1252 characters
// are kept and then converted, so the cut never splits a UTF-8 sequence: "Hello" with size 4 gives
// "Hel" plus a NUL and count 3.
uint32_t copyValue(const std::string &ansi, std::string &buffer, uint32_t size) {
    if (size == 0) {
        buffer.clear();
        return 0;
    }
    auto n = static_cast<uint32_t>(std::min<std::size_t>(ansi.size(), size - 1));
    buffer = ansiToUtf8(ansi.substr(0, n)) + kNul;
    return n;
}

// Worked numbers with items "a" and "bc": content is "a\0bc\0", 5 characters. Size 6 fits (5 + 1),
// so the buffer gets a second NUL and the count is 5. Size 5 does not fit: content is cut to 3
// characters, "a\0b", two NULs end it and the count is 3. An empty list gives "\0" and count 0 for
// any size from 1.
uint32_t copyList(const std::vector<std::string> &items, std::string &buffer, uint32_t size) {
    std::string content;
    for (auto &item : items)
        content += item + kNul;
    if (size == 0) {
        buffer.clear();
        return 0;
    }
    if (content.size() + 1 <= size) {
        buffer = ansiToUtf8(content) + kNul;
        return static_cast<uint32_t>(content.size());
    }
    // Here size is 1, so there is room for one NUL only.
    if (size < 2) {
        buffer = kNul;
        return 0;
    }
    content.resize(size - 2);
    buffer = ansiToUtf8(content) + kNul + kNul;
    return size - 2;
}

// Removes one pair only when the first and last characters are the same quote: "'a'" gives a and
// "\"\"" gives an empty value, while "\"a'" and a lone quote stay as they are.
std::string unquote(const std::string &value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

// Only trailing spaces go, not tabs: "abc  " gives "abc". An absent default reads as empty.
std::string defaultText(const ProfileArg &defaultValue) {
    if (!defaultValue)
        return {};
    std::string d = utf8ToAnsi(*defaultValue);
    while (!d.empty() && d.back() == ' ')
        d.pop_back();
    return d;
}

// Items end at each NUL, and the list ends at the first empty item: "a\0b\0\0c\0" gives a and b,
// and data starting with NUL gives none. Text after the last NUL counts as one more item.
std::vector<std::string> splitData(const std::string &ansiData) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < ansiData.size()) {
        auto nul = ansiData.find('\0', start);
        if (nul == std::string::npos)
            nul = ansiData.size();
        if (nul == start)
            break;
        lines.push_back(ansiData.substr(start, nul - start));
        start = nul + 1;
    }
    return lines;
}

} // namespace

// The file is read once up front, even for the lists. When it is missing, every branch below
// behaves as for an empty file and gives empty lists or the default.
uint32_t getPrivateProfileString(const ProfileArg &section, const ProfileArg &key,
                                 const ProfileArg &defaultValue, std::string &buffer, uint32_t size,
                                 const std::string &fileName) {
    auto ini = readIni(fileName);
    if (!section)
        return copyList(ini ? ini->sectionNames() : std::vector<std::string>{}, buffer, size);
    std::optional<SectionRange> range;
    if (ini)
        range = ini->findSection(utf8ToAnsi(*section));
    if (!key) {
        std::vector<std::string> keys;
        if (range)
            for (std::size_t i = range->header + 1; i < range->end; ++i) {
                const auto &p = ini->line(i);
                if (p.kind == LineKind::Entry)
                    keys.push_back(p.name);
            }
        return copyList(keys, buffer, size);
    }
    // A value that is found is unquoted; the default is copied as given apart from its trailing
    // spaces.
    if (range)
        if (auto line = ini->findKey(*range, utf8ToAnsi(*key)))
            return copyValue(unquote(ini->line(*line).value), buffer, size);
    return copyValue(defaultText(defaultValue), buffer, size);
}

// Worked numbers: a value "\" 5\"" loses its quotes to " 5", the blank is skipped and the result
// is 5. "-12abc" reads 12, then 0u - 12 is 4294967284, which casts to -12. "4294967297" wraps to
// 1. "abc" gives 0, not the default, because its count is not 0.
int32_t getPrivateProfileInt(const std::string &section, const std::string &key,
                             int32_t defaultValue, const std::string &fileName) {
    // Windows reads the value into a small buffer first; digits beyond it are never seen.
    std::string text;
    // Section and key become present arguments and the default is an empty text, so a count of 0
    // means a missing key or an empty value.
    if (getPrivateProfileString(section, key, std::string(), text, 30, fileName) == 0)
        return defaultValue;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Accumulating in an unsigned type makes overflow wrap modulo 2^32 instead of being undefined.
    uint32_t result = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        result = result * 10u + static_cast<uint32_t>(text[i] - '0');
    if (negative)
        result = 0u - result;
    return static_cast<int32_t>(result);
}

// Values are listed as stored in the line, trimmed but with their quotes kept: "a = \"1\"" comes
// out as "a=\"1\"". Comments and blank lines are left out; a missing file or section gives an
// empty list.
uint32_t getPrivateProfileSection(const std::string &section, std::string &buffer, uint32_t size,
                                  const std::string &fileName) {
    std::vector<std::string> items;
    if (auto ini = readIni(fileName))
        if (auto range = ini->findSection(utf8ToAnsi(section)))
            for (std::size_t i = range->header + 1; i < range->end; ++i) {
                const auto &p = ini->line(i);
                if (p.kind == LineKind::Entry)
                    items.push_back(p.name + "=" + p.value);
                else if (p.kind == LineKind::Other)
                    items.push_back(p.name);
            }
    return copyList(items, buffer, size);
}

// Checks run in this order: the flush case, then a missing section or file name, then whether the
// file can be written at all. Only after that is the first matching section looked up. Deleting
// something that is not there succeeds without writing, so it never creates a missing file.
bool writePrivateProfileString(const ProfileArg &section, const ProfileArg &key,
                               const ProfileArg &value, const ProfileArg &fileName) {
    if (!section && !key && !value)
        return false; // a flush: nothing is cached, and Windows reports false for it
    if (!section || !fileName)
        return false;
    const std::string path = resolve(*fileName);
    auto ini = openForWrite(path);
    if (!ini)
        return false;
    const std::string sectionName = utf8ToAnsi(*section);
    auto range = ini->findSection(sectionName);
    if (!key) {
        if (!range)
            return true;
        ini->eraseLines(range->header, range->end);
        return save(path, *ini);
    }
    // The key is trimmed so that " a " finds and writes the entry "a", as parseLine trims stored
    // names.
    const std::string keyName = trim(utf8ToAnsi(*key));
    std::optional<std::size_t> line;
    if (range)
        line = ini->findKey(*range, keyName);
    if (!value) {
        if (!line)
            return true;
        ini->eraseLines(*line, *line + 1);
        return save(path, *ini);
    }
    const std::string newValue = utf8ToAnsi(*value);
    if (line) {
        // The stored name is kept, so setting "key" on the line "KEY=1" leaves "KEY". The value is
        // written as given, without trimming or quotes.
        ini->setLine(*line, ini->line(*line).name + "=" + newValue);
    } else if (range) {
        ini->insertLines(ini->insertPoint(*range), {keyName + "=" + newValue});
    } else {
        // A missing section is added after the last line, header first, so the new entry parses
        // into it.
        ini->appendLine("[" + sectionName + "]");
        ini->appendLine(keyName + "=" + newValue);
    }
    return save(path, *ini);
}

// Data lines are inserted as given and parsed like file lines. With no such section, empty data
// writes nothing and succeeds.
bool writePrivateProfileSection(const std::string &section, const std::string &data,
                                const std::string &fileName) {
    const std::string path = resolve(fileName);
    auto ini = openForWrite(path);
    if (!ini)
        return false;
    const std::string sectionName = utf8ToAnsi(section);
    auto newLines = splitData(utf8ToAnsi(data));
    auto range = ini->findSection(sectionName);
    if (!range) {
        if (newLines.empty())
            return true;
        ini->appendLine("[" + sectionName + "]");
        ini->insertLines(ini->size(), newLines);
        return save(path, *ini);
    }
    // The blank lines that part this section from the next one stay.
    std::size_t last = range->header + 1;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (ini->line(i).kind != LineKind::Blank)
            last = i + 1;
    ini->eraseLines(range->header + 1, last);
    ini->insertLines(range->header + 1, newLines);
    return save(path, *ini);
}

std::string winIniPath() {
    return windowsFolder() + "win.ini";
}

namespace {

// Windows always has its folder; the stand-in machine makes it when WIN.INI is first written.
void ensureWindowsFolder() {
    if (!fileExists(windowsFolder()))
        createFolder(windowsFolder(), true);
}

} // namespace

uint32_t getProfileString(const ProfileArg &section, const ProfileArg &key,
                          const ProfileArg &defaultValue, std::string &buffer, uint32_t size) {
    return getPrivateProfileString(section, key, defaultValue, buffer, size, winIniPath());
}

int32_t getProfileInt(const std::string &section, const std::string &key, int32_t defaultValue) {
    return getPrivateProfileInt(section, key, defaultValue, winIniPath());
}

uint32_t getProfileSection(const std::string &section, std::string &buffer, uint32_t size) {
    return getPrivateProfileSection(section, buffer, size, winIniPath());
}

// A flush touches no file, so it does not create the folder.
bool writeProfileString(const ProfileArg &section, const ProfileArg &key, const ProfileArg &value) {
    if (section || key || value)
        ensureWindowsFolder();
    return writePrivateProfileString(section, key, value, winIniPath());
}

bool writeProfileSection(const std::string &section, const std::string &data) {
    ensureWindowsFolder();
    return writePrivateProfileSection(section, data, winIniPath());
}

} // namespace platform
