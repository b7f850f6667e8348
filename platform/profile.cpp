#include "platform/profile.h"

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Everything below works on Windows-1252 text, as the file holds it, so that sizes and counts are
// in characters; texts are converted at the edges of the public functions.

const std::string kNul(1, '\0');

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string trim(const std::string &s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool sameName(const std::string &a, const std::string &b) {
    return ansiEqualNoCase(a, b);
}

enum class LineKind { Blank, Comment, Header, Entry, Other };

struct ParsedLine {
    LineKind kind = LineKind::Blank;
    std::string name;  // section name of a header, key name of an entry, trimmed line otherwise
    std::string value; // trimmed value of an entry
};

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
        auto close = t.rfind(']');
        if (close != std::string::npos) {
            p.kind = LineKind::Header;
            p.name = trim(t.substr(1, close - 1));
            return p;
        }
    }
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

class IniText {
public:
    explicit IniText(const std::string &bytes) {
        std::size_t start = 0;
        while (start < bytes.size()) {
            auto nl = bytes.find('\n', start);
            if (nl == std::string::npos)
                nl = bytes.size();
            std::string line = bytes.substr(start, nl - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines_.push_back(line);
            start = nl + 1;
        }
    }

    std::vector<std::string> &lines() { return lines_; }

    std::string text() const {
        std::string out;
        for (auto &l : lines_)
            out += l + "\r\n";
        return out;
    }

    std::vector<std::string> sectionNames() const {
        std::vector<std::string> names;
        for (auto &l : lines_) {
            auto p = parseLine(l);
            if (p.kind == LineKind::Header && !p.name.empty())
                names.push_back(p.name);
        }
        return names;
    }

    std::optional<SectionRange> findSection(const std::string &name) const {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            auto p = parseLine(lines_[i]);
            if (p.kind != LineKind::Header || !sameName(p.name, name))
                continue;
            SectionRange r{i, i + 1};
            while (r.end < lines_.size() && parseLine(lines_[r.end]).kind != LineKind::Header)
                ++r.end;
            return r;
        }
        return std::nullopt;
    }

    std::optional<std::size_t> findKey(const SectionRange &s, const std::string &key) const {
        for (std::size_t i = s.header + 1; i < s.end; ++i) {
            auto p = parseLine(lines_[i]);
            if (p.kind == LineKind::Entry && sameName(p.name, key))
                return i;
        }
        return std::nullopt;
    }

    // Where a new entry goes: after the last line of the section that is not blank or a comment.
    std::size_t insertPoint(const SectionRange &s) const {
        std::size_t at = s.header + 1;
        for (std::size_t i = s.header + 1; i < s.end; ++i) {
            auto kind = parseLine(lines_[i]).kind;
            if (kind != LineKind::Blank && kind != LineKind::Comment)
                at = i + 1;
        }
        return at;
    }

private:
    std::vector<std::string> lines_;
};

// A file name without a folder lives in the Windows folder.
std::string resolve(const std::string &fileName) {
    if (fileName.find_first_of("\\/:") == std::string::npos && !fileName.empty())
        return windowsFolder() + fileName;
    return fileName;
}

std::optional<IniText> readIni(const std::string &fileName) {
    auto bytes = readBinaryFile(resolve(fileName));
    if (!bytes)
        return std::nullopt;
    return IniText(*bytes);
}

// The file to change: its current text, an empty one when the file is missing but its folder
// exists, nothing when it cannot be written at all.
std::optional<IniText> openForWrite(const std::string &path) {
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

uint32_t copyValue(const std::string &ansi, std::string &buffer, uint32_t size) {
    if (size == 0) {
        buffer.clear();
        return 0;
    }
    auto n = static_cast<uint32_t>(std::min<std::size_t>(ansi.size(), size - 1));
    buffer = ansiToUtf8(ansi.substr(0, n)) + kNul;
    return n;
}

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
    if (size < 2) {
        buffer = kNul;
        return 0;
    }
    content.resize(size - 2);
    buffer = ansiToUtf8(content) + kNul + kNul;
    return size - 2;
}

std::string unquote(const std::string &value) {
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return value.substr(1, value.size() - 2);
    return value;
}

std::string defaultText(const ProfileArg &defaultValue) {
    if (!defaultValue)
        return {};
    std::string d = utf8ToAnsi(*defaultValue);
    while (!d.empty() && d.back() == ' ')
        d.pop_back();
    return d;
}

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
                auto p = parseLine(ini->lines()[i]);
                if (p.kind == LineKind::Entry)
                    keys.push_back(p.name);
            }
        return copyList(keys, buffer, size);
    }
    if (range)
        if (auto line = ini->findKey(*range, utf8ToAnsi(*key)))
            return copyValue(unquote(parseLine(ini->lines()[*line]).value), buffer, size);
    return copyValue(defaultText(defaultValue), buffer, size);
}

int32_t getPrivateProfileInt(const std::string &section, const std::string &key,
                             int32_t defaultValue, const std::string &fileName) {
    // Windows reads the value into a small buffer first; digits beyond it are never seen.
    std::string text;
    if (getPrivateProfileString(section, key, std::string(), text, 30, fileName) == 0)
        return defaultValue;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    uint32_t result = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        result = result * 10u + static_cast<uint32_t>(text[i] - '0');
    if (negative)
        result = 0u - result;
    return static_cast<int32_t>(result);
}

uint32_t getPrivateProfileSection(const std::string &section, std::string &buffer, uint32_t size,
                                  const std::string &fileName) {
    std::vector<std::string> items;
    if (auto ini = readIni(fileName))
        if (auto range = ini->findSection(utf8ToAnsi(section)))
            for (std::size_t i = range->header + 1; i < range->end; ++i) {
                auto p = parseLine(ini->lines()[i]);
                if (p.kind == LineKind::Entry)
                    items.push_back(p.name + "=" + p.value);
                else if (p.kind == LineKind::Other)
                    items.push_back(p.name);
            }
    return copyList(items, buffer, size);
}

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
    auto &lines = ini->lines();
    const std::string sectionName = utf8ToAnsi(*section);
    auto range = ini->findSection(sectionName);
    if (!key) {
        if (!range)
            return true;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                    lines.begin() + static_cast<std::ptrdiff_t>(range->end));
        return save(path, *ini);
    }
    const std::string keyName = trim(utf8ToAnsi(*key));
    std::optional<std::size_t> line;
    if (range)
        line = ini->findKey(*range, keyName);
    if (!value) {
        if (!line)
            return true;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*line));
        return save(path, *ini);
    }
    const std::string newValue = utf8ToAnsi(*value);
    if (line) {
        lines[*line] = parseLine(lines[*line]).name + "=" + newValue;
    } else if (range) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(ini->insertPoint(*range)),
                     keyName + "=" + newValue);
    } else {
        lines.push_back("[" + sectionName + "]");
        lines.push_back(keyName + "=" + newValue);
    }
    return save(path, *ini);
}

bool writePrivateProfileSection(const std::string &section, const std::string &data,
                                const std::string &fileName) {
    const std::string path = resolve(fileName);
    auto ini = openForWrite(path);
    if (!ini)
        return false;
    auto &lines = ini->lines();
    const std::string sectionName = utf8ToAnsi(section);
    auto newLines = splitData(utf8ToAnsi(data));
    auto range = ini->findSection(sectionName);
    if (!range) {
        if (newLines.empty())
            return true;
        lines.push_back("[" + sectionName + "]");
        lines.insert(lines.end(), newLines.begin(), newLines.end());
        return save(path, *ini);
    }
    // The blank lines that part this section from the next one stay.
    std::size_t last = range->header + 1;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
        if (parseLine(lines[i]).kind != LineKind::Blank)
            last = i + 1;
    auto first = lines.begin() + static_cast<std::ptrdiff_t>(range->header + 1);
    lines.erase(first, lines.begin() + static_cast<std::ptrdiff_t>(last));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(range->header + 1), newLines.begin(),
                 newLines.end());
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
