/*
 * Checks and plays the toolbar and configuration statements and prints toolbars, configuration
 * values and registry keys. checkProfileStatement validates the form of bar and config statements,
 * and playBar and playConfig rely on that check, which is why they ignore the results of splitPair
 * and wholeNumber. Registry keys print recursively, each value on its own line and each subkey
 * under its parent's path.
 */
#include "runner/profile_statements.h"

#include "platform/registry.h"

namespace runner {

namespace {

// The text splits at the first '=', so "a=b=c" gives name "a" and value "b=c"; an empty name is
// refused, while an empty value is allowed.
bool splitPair(const std::string &pair, std::string &name, std::string &value) {
    const auto eq = pair.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    name = pair.substr(0, eq);
    value = pair.substr(eq + 1);
    return true;
}

bool wholeNumber(const std::string &text, int32_t &value) {
    try {
        std::size_t used = 0;
        // stoll skips leading blanks and accepts a sign; it throws on text without digits or
        // outside long long, and the catch turns that into false. "12abc" fails because only two
        // of its five characters were used.
        const long long n = std::stoll(text, &used);
        if (used != text.size() || n < INT32_MIN || n > INT32_MAX)
            return false;
        value = static_cast<int32_t>(n);
        return true;
    } catch (...) {
        return false;
    }
}

std::string barLine(hostsim::SimCommandBar &bar) {
    return "bar \"" + bar.name() + "\" " + (bar.visible() ? "visible" : "hidden") + " position " +
           std::to_string(bar.position()) + " left " + std::to_string(bar.left()) + " top " +
           std::to_string(bar.top());
}

const char *typeName(platform::DWORD type) {
    switch (type) {
    case platform::REG_SZ:
        return "REG_SZ";
    case platform::REG_EXPAND_SZ:
        return "REG_EXPAND_SZ";
    case platform::REG_DWORD:
        return "REG_DWORD";
    case platform::REG_MULTI_SZ:
        return "REG_MULTI_SZ";
    default:
        return "binary";
    }
}

void printKey(platform::HKEY parent, const std::string &path, const std::string &shown,
              const LineOut &line) {
    platform::HKEY key = 0;
    if (platform::RegOpenKeyExA(parent, path, 0, platform::KEY_READ, &key) !=
        platform::ERROR_SUCCESS)
        return line("registry key " + shown + " does not exist");
    line("registry key " + shown);
    for (platform::DWORD i = 0;; ++i) {
        std::string name;
        platform::DWORD nameLength = 16384, type = 0, size = 0;
        // Each value is read twice: the first call only learns its size, and the second fills a
        // buffer of that size. nameLength is reset because the first call changes it.
        if (platform::RegEnumValueA(key, i, name, &nameLength, nullptr, &type, nullptr, &size) !=
            platform::ERROR_SUCCESS)
            break;
        std::vector<uint8_t> data(size);
        nameLength = 16384;
        platform::RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data.data(), &size);
        std::string text;
        // A REG_DWORD is assembled little-endian and shown signed, so bytes FF FF FF FF print as
        // -1. Any other type is shown as its raw bytes, with trailing NUL terminators cut.
        if (type == platform::REG_DWORD && data.size() >= 4)
            text = std::to_string(static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                       static_cast<uint32_t>(data[3]) << 24));
        else
            text.assign(data.begin(), data.end());
        while (!text.empty() && text.back() == '\0')
            text.pop_back();
        line("  \"" + name + "\" " + typeName(type) + " \"" + text + "\"");
    }
    std::vector<std::string> subKeys;
    std::string sub;
    // The subkey names are collected before recursing, and the key is closed only after its
    // children have printed; each child's shown path adds a backslash and its name.
    for (platform::DWORD i = 0;
         platform::RegEnumKeyA(key, i, sub, 16384) == platform::ERROR_SUCCESS; ++i)
        subKeys.push_back(sub);
    for (const std::string &name : subKeys)
        printKey(key, name, shown + "\\" + name, line);
    platform::RegCloseKey(key);
}

} // namespace

std::string checkProfileStatement(const Statement &s) {
    const auto &a = s.args;
    if (s.keyword == "bar") {
        const char *usage = "usage: bar NAME [visible=0|1] [position=N] [left=N] [top=N]";
        // Every argument after NAME must be NAME=N with a whole number and one of the four names;
        // config needs a group and at least one pair. Other keywords pass unchecked.
        if (a.empty())
            return usage;
        for (std::size_t i = 1; i < a.size(); ++i) {
            std::string name, value;
            int32_t number = 0;
            if (!splitPair(a[i], name, value) || !wholeNumber(value, number) ||
                (name != "visible" && name != "position" && name != "left" && name != "top"))
                return usage;
        }
    } else if (s.keyword == "config") {
        const char *usage = "usage: config GROUP NAME=VALUE ...";
        if (a.size() < 2)
            return usage;
        for (std::size_t i = 1; i < a.size(); ++i) {
            std::string name, value;
            if (!splitPair(a[i], name, value))
                return usage;
        }
    }
    return {};
}

std::string playBar(hostsim::SimApplication &host, const Statement &s, const LineOut &line) {
    auto bar = host.commandBars()->find(s.args[0]);
    if (!bar)
        return "the host has no toolbar \"" + s.args[0] + "\"";
    // Position, left and top start from the toolbar's current values, and the last pair given for
    // each wins.
    int32_t position = bar->position(), left = bar->left(), top = bar->top();
    for (std::size_t i = 1; i < s.args.size(); ++i) {
        std::string name, value;
        int32_t number = 0;
        splitPair(s.args[i], name, value);
        wholeNumber(value, number);
        // Any nonzero value, not only 1, makes the toolbar visible. Visibility is set inside the
        // loop, before the position range is checked after it.
        if (name == "visible")
            bar->setVisible(number != 0);
        else if (name == "position")
            position = number;
        else if (name == "left")
            left = number;
        else
            top = number;
    }
    if (position < 0 || position > 4)
        return "a toolbar's position is 0 to 4";
    bar->place(position, left, top);
    line(barLine(*bar));
    return {};
}

std::string playConfig(hostsim::SimApplication &host, const Statement &s, const LineOut &line) {
    auto &config = *host.configuration();
    for (std::size_t i = 1; i < s.args.size(); ++i) {
        std::string name, value;
        splitPair(s.args[i], name, value);
        // An unknown name stops the statement; pairs applied before it stay applied.
        if (!config.valueText(s.args[0], name))
            return "the configuration has no value " + s.args[0] + " " + name;
        try {
            config.putValueText(s.args[0], name, value);
        } catch (const korven::HostError &e) {
            return "the host refuses " + s.args[0] + " " + name + "=" + value + ": " +
                   e.description();
        }
        // The printed value is read back from the configuration, so it shows the host's form of
        // the value, not necessarily the text given.
        line("config " + s.args[0] + " " + name + " = " + *config.valueText(s.args[0], name));
    }
    return {};
}

void printBars(hostsim::SimApplication &host, const LineOut &line) {
    for (const auto &bar : host.commandBars()->bars())
        line(barLine(*bar));
}

void printConfig(hostsim::SimApplication &host, const std::string &group, const LineOut &line) {
    auto &config = *host.configuration();
    for (const hostsim::ConfigSlot &slot : hostsim::configSlots())
        if (group.empty() || slot.group == group)
            line("config " + slot.group + " " + slot.name + " = " +
                 config.valueText(slot.group, slot.name).value_or(""));
}

std::string printRegistry(const std::string &key, const LineOut &line) {
    const auto slash = key.find('\\');
    // The hive is the text before the first backslash: "HKLM\Software\X" opens "Software\X", while
    // a bare "HKCU" opens an empty path under the hive and prints it.
    const std::string hive = key.substr(0, slash);
    if (hive != "HKCU" && hive != "HKLM")
        return "usage: print registry HKCU|HKLM\\KEY";
    printKey(hive == "HKLM" ? platform::HKEY_LOCAL_MACHINE : platform::HKEY_CURRENT_USER,
             slash == std::string::npos ? "" : key.substr(slash + 1), key, line);
    return {};
}

} // namespace runner
