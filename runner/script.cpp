/*
 * Parses session scripts into statements and checks each one before anything runs. parseScript
 * cuts the text into lines, splitWords breaks each line into words, and check tests each
 * statement's arguments, throwing a ScriptError on the first problem. A `file` statement then
 * takes the raw lines up to its end marker. The pick, colour, place and group parsers are shared
 * with the session, which parses the same arguments again when it plays them. This lets a script
 * that passes the check reach the session without usage errors.
 */
#include "runner/script.h"

#include "runner/picture_statement.h"
#include "runner/profile_statements.h"

#include "host_sim/solid_faces.h"

#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace runner {

namespace {

// The text must be a whole base-10 integer that fits in 32 bits. from_chars accepts no leading
// blanks or '+', and nothing may follow the digits. For example, "-7" passes, "12x" fails because
// ptr stops at 'x', and "3000000000" fails the INT32_MAX bound.
bool isInteger(const std::string &s) {
    if (s.empty())
        return false;
    long long value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && ptr == s.data() + s.size() && value >= INT32_MIN &&
           value <= INT32_MAX;
}

// Both bounds are inclusive; for example, needArgs(s, 1, 2, ...) accepts one or two arguments.
void needArgs(const Statement &s, std::size_t least, std::size_t most, const char *usage) {
    if (s.args.size() < least || s.args.size() > most)
        throw ScriptError(s.line, std::string("usage: ") + usage);
}

// The usage text is the whole message; a word outside the set throws at the statement's line.
void needOneOf(const Statement &s, const std::string &word, std::set<std::string> allowed,
               const char *usage) {
    if (!allowed.count(word))
        throw ScriptError(s.line, std::string("usage: ") + usage);
}

// The steps of a form's answer or of a `form` statement, from args[from] on.
void checkFormSteps(const Statement &s, std::size_t from) {
    // `click` takes the next word as its control and skips it, so a control named "enter" after
    // `click` is not read as a step. Every other word must be enter, escape, close, or a
    // CONTROL=VALUE pair (anything holding '=').
    for (std::size_t i = from; i < s.args.size(); ++i) {
        const std::string &a = s.args[i];
        if (a == "click") {
            if (i + 1 >= s.args.size())
                throw ScriptError(s.line, "click needs a control");
            ++i;
        } else if (a != "enter" && a != "escape" && a != "close" &&
                   a.find('=') == std::string::npos) {
            throw ScriptError(s.line, "unknown form step \"" + a + "\"");
        }
    }
}

// Dispatches on the keyword and throws a ScriptError at the first usage problem, so the session
// can index args and convert numbers without testing them again. An unknown keyword is an error
// too.
void check(const Statement &s) {
    const std::string &k = s.keyword;
    if (k == "language") {
        needArgs(s, 1, 1, "language de|en|fr|it");
        if (!languageCode(s.args[0]))
            throw ScriptError(s.line, "usage: language de|en|fr|it");
    } else if (k == "version") {
        needArgs(s, 1, 1, "version N");
        if (!isInteger(s.args[0]))
            throw ScriptError(s.line, "usage: version N");
    } else if (k == "file") {
        needArgs(s, 2, 2, "file PATH <<END");
    } else if (k == "registry") {
        needArgs(s, 2, 2, "registry HKLM|HKCU\\KEY NAME=VALUE");
        const std::string &key = s.args[0];
        // With no backslash, substr takes the whole word as the hive, and the npos test below
        // rejects it even when that word is "HKLM".
        auto slash = key.find('\\');
        std::string hive = key.substr(0, slash);
        if ((hive != "HKLM" && hive != "HKCU") || slash == std::string::npos ||
            s.args[1].find('=') == std::string::npos)
            throw ScriptError(s.line, "usage: registry HKLM|HKCU\\KEY NAME=VALUE");
    } else if (k == "spreadsheet") {
        const char *usage = "spreadsheet running [WORKBOOK ...] | spreadsheet unavailable";
        if (s.args.empty())
            throw ScriptError(s.line, std::string("usage: ") + usage);
        // `running` takes any number of workbooks, including none; `unavailable` must stand alone.
        needOneOf(s, s.args[0], {"running", "unavailable"}, usage);
        if (s.args[0] == "unavailable")
            needArgs(s, 1, 1, usage);
    } else if (k == "connect" || k == "disconnect" || k == "new" || k == "close" ||
               k == "simulate") {
        // The keyword itself serves as the usage text, since these statements take no arguments.
        needArgs(s, 0, 0, k.c_str());
    } else if (k == "open" || k == "template") {
        needArgs(s, 1, 1, (k + " DOC.json").c_str());
    } else if (k == "save") {
        needArgs(s, 0, 1, "save [DOC.json]");
    } else if (k == "command" || k == "host") {
        // `host` and `command` share the check; only the usage text differs.
        needArgs(s, 1, 1, (k + (k == "host" ? " COMMANDID" : " USERID")).c_str());
        if (!isInteger(s.args[0]))
            throw ScriptError(s.line, k + " needs a number");
    } else if (k == "technology") {
        if (s.args.empty())
            throw ScriptError(s.line, "usage: technology OPERATION|tool:NAME [NUMBER=VALUE ...]");
        // The first argument names the operation or tool; each later one must be a NUMBER=VALUE
        // pair.
        for (std::size_t i = 1; i < s.args.size(); ++i)
            if (s.args[i].find('=') == std::string::npos)
                throw ScriptError(s.line,
                                  "usage: technology OPERATION|tool:NAME [NUMBER=VALUE ...]");
    } else if (k == "answer") {
        if (s.args.empty())
            throw ScriptError(s.line, "usage: answer msgbox|form|pick|file ...");
        const std::string &what = s.args[0];
        if (what == "msgbox") {
            needArgs(s, 2, 2, "answer msgbox ok|yes|no|cancel|abort|retry|ignore");
            needOneOf(s, s.args[1], {"ok", "yes", "no", "cancel", "abort", "retry", "ignore"},
                      "answer msgbox ok|yes|no|cancel|abort|retry|ignore");
        } else if (what == "form") {
            if (s.args.size() < 2)
                throw ScriptError(s.line, "usage: answer form NAME [CONTROL=VALUE ...] click "
                                          "CONTROL");
            checkFormSteps(s, 2);
        } else if (what == "pick") {
            needArgs(s, 2, 2, "answer pick KEY|KEY:N|X,Y,Z|cancel");
            // The parsed answer is discarded here; the session parses the text again when it
            // queues the answer.
            std::optional<platform::PickAnswer> pick;
            if (!parsePickAnswer(s.args[1], pick))
                throw ScriptError(s.line, "usage: answer pick KEY|KEY:N|X,Y,Z|cancel");
        } else if (what == "file") {
            needArgs(s, 2, 2, "answer file PATH|cancel");
        } else if (what == "color") {
            needArgs(s, 2, 2, "answer color R,G,B|cancel");
            // `cancel` is let through before the colour parser, which would reject it.
            if (s.args[1] != "cancel" && !parseColorAnswer(s.args[1]))
                throw ScriptError(s.line, "usage: answer color R,G,B|cancel (each 0 to 255)");
        } else {
            throw ScriptError(s.line, "usage: answer msgbox|form|pick|file|color ...");
        }
    } else if (k == "form") {
        if (s.args.size() < 2)
            throw ScriptError(s.line,
                              "usage: form NAME [CONTROL=VALUE ...] [click CONTROL] [close]");
        // For `form`, steps start right after NAME. `answer form` starts them one word later
        // because of the leading `form`.
        checkFormSteps(s, 1);
    } else if (k == "group") {
        // A lone `clear` empties the group. A bare `group` with no arguments passes the loop below
        // unchanged and also empties it in the session.
        if (s.args.size() == 1 && s.args[0] == "clear")
            return;
        for (const auto &key : s.args)
            if (!parseGroupMember(key))
                throw ScriptError(s.line, "usage: group [KEY|SOLID/FACE|SOLID/FACE/LOOP ...|clear] "
                                          "(\"" +
                                              key + "\" is no key)");
    } else if (k == "cursor") {
        needArgs(s, 1, 1, "cursor X,Y");
        const auto comma = s.args[0].find(',');
        if (comma == std::string::npos || !isInteger(s.args[0].substr(0, comma)) ||
            !isInteger(s.args[0].substr(comma + 1)))
            throw ScriptError(s.line, "usage: cursor X,Y (screen pixels)");
    } else if (k == "wait") {
        needArgs(s, 1, 1, "wait MS");
        if (!isInteger(s.args[0]) || std::stoi(s.args[0]) < 0)
            throw ScriptError(s.line, "usage: wait MS (milliseconds, 0 or more)");
    } else if (k == "click") {
        needArgs(s, 0, 0, "click");
    } else if (k == "key") {
        needArgs(s, 2, 2, "key shift|ctrl down|up");
        needOneOf(s, s.args[0], {"shift", "ctrl"}, "key shift|ctrl down|up");
        needOneOf(s, s.args[1], {"down", "up"}, "key shift|ctrl down|up");
    } else if (k == "expect") {
        const char *usage = "expect [error|not] \"TEXT\"";
        needArgs(s, 1, 2, usage);
        // With two words, the first must be `error` or `not`. With one word, that word is the
        // text.
        if (s.args.size() == 2)
            needOneOf(s, s.args[0], {"error", "not"}, usage);
        // A bare `expect not` lacks its text; only a quoted "not" is one.
        else if ((s.args[0] == "error" || s.args[0] == "not") &&
                 s.source.find('"') == std::string::npos)
            throw ScriptError(s.line, std::string("usage: ") + usage);
    } else if (k == "print") {
        const char *usage =
            "print menu|toolbar|commands|output|document [SECTION|graphics KEY ...]|"
            "files|forms|machine|bars|config [GROUP]|faces [SOLID]|registry "
            "HIVE\\KEY";
        // Only document, registry, config and faces may take a second word. Keys after `document
        // graphics` may run up to 64 arguments in all, each an integer.
        const bool secondWord =
            !s.args.empty() && (s.args[0] == "document" || s.args[0] == "registry" ||
                                s.args[0] == "config" || s.args[0] == "faces");
        // Exactly two words, `print document graphics`, are not graphicsKeys. They pass as a
        // section named "graphics".
        const bool graphicsKeys =
            s.args.size() > 2 && s.args[0] == "document" && s.args[1] == "graphics";
        needArgs(s, 1, graphicsKeys ? 64 : secondWord ? 2 : 1, usage);
        for (std::size_t i = 2; graphicsKeys && i < s.args.size(); ++i)
            if (!isInteger(s.args[i]))
                throw ScriptError(s.line, std::string("usage: ") + usage);
        needOneOf(s, s.args[0],
                  {"menu", "toolbar", "commands", "output", "document", "files", "forms", "machine",
                   "bars", "config", "faces", "registry"},
                  usage);
        // `registry` demands its key; the other second-word forms keep it optional.
        if (s.args[0] == "registry")
            needArgs(s, 2, 2, usage);
    } else if (k == "picture") {
        needArgs(s, 1, 64, kPictureUsage);
        if (!isPictureName(s.args[0]))
            throw ScriptError(s.line, std::string("usage: ") + kPictureUsage);
        try {
            // pictureOptions reports bad options through std::invalid_argument. That becomes a
            // ScriptError so the line number goes with it.
            pictureOptions({s.args.begin() + 1, s.args.end()});
        } catch (const std::invalid_argument &e) {
            throw ScriptError(s.line, e.what());
        }
    } else if (k == "bar" || k == "config") {
        // The profile statements' own checker returns an empty text when the statement is well
        // formed.
        if (std::string problem = checkProfileStatement(s); !problem.empty())
            throw ScriptError(s.line, problem);
    } else {
        throw ScriptError(s.line, "unknown statement \"" + k + "\"");
    }
}

} // namespace

// Splits on '/' into one to three all-digit parts; an empty part or one longer than 9 digits
// fails. Nine digits at most keeps stoi within int32. For example, "12/7/2" gives key 12, face 7
// and loop 2, while "12//2" fails on the empty part. A third part must lie from 1 to
// hostsim::kMaxLoops.
std::optional<GroupMember> parseGroupMember(const std::string &text) {
    std::vector<int32_t> parts;
    std::size_t at = 0;
    while (true) {
        // find returns npos on the last part, and min turns that into the text's end.
        const std::size_t end = std::min(text.find('/', at), text.size());
        const std::string part = text.substr(at, end - at);
        if (part.empty() || part.size() > 9 ||
            part.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        parts.push_back(std::stoi(part));
        if (end == text.size())
            break;
        at = end + 1;
    }
    if (parts.size() > 3 || (parts.size() == 3 && (parts[2] < 1 || parts[2] > hostsim::kMaxLoops)))
        return std::nullopt;
    GroupMember m;
    m.key = parts[0];
    if (parts.size() > 1)
        m.face = parts[1];
    if (parts.size() > 2)
        m.loop = parts[2];
    return m;
}

// Reads three comma-separated decimal parts of 1 to 3 digits, each at most 255. Part i is shifted
// by 8*i, so red ends up in the low byte. For example, "255,128,0" gives 0xFF | 0x80<<8 = 0x80FF.
// The third part runs to the text's end, so "1,2,3,4" fails on its comma.
std::optional<uint32_t> parseColorAnswer(const std::string &text) {
    uint32_t color = 0;
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? text.find(',', at) : text.size();
        if (end == std::string::npos || end == at || end - at > 3)
            return std::nullopt;
        const std::string part = text.substr(at, end - at);
        if (part.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const int value = std::stoi(part);
        if (value > 255)
            return std::nullopt;
        color |= static_cast<uint32_t>(value) << (8 * i);
        at = end + 1;
    }
    return color;
}

// Three doubles separated by commas. Each must fill its part completely, and an empty part fails.
// The last part runs to the end, so "1,2,3,4" fails because "3,4" is not consumed whole.
std::optional<std::array<double, 3>> parsePlace(const std::string &text) {
    std::array<double, 3> c{};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? text.find(',', at) : text.size();
        if (end == std::string::npos)
            return std::nullopt;
        auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, c[i]);
        if (ec != std::errc() || ptr != text.data() + end || at == end)
            return std::nullopt;
        at = end + 1;
    }
    return c;
}

// The answer is reset first, so it is left empty after a false and also after "cancel", which
// still returns true. The forms are tried in order: a comma means a point, a SOLID/FACE form means
// a face or loop key, a colon means KEY:N, and anything else is a plain KEY. Keys and N must be
// positive, so "0" and "5:0" fail.
bool parsePickAnswer(const std::string &text, std::optional<platform::PickAnswer> &answer) {
    answer.reset();
    if (text == "cancel")
        return true;
    auto whole = [](const std::string &t, int32_t &value) {
        if (!isInteger(t))
            return false;
        value = std::stoi(t);
        return value > 0;
    };
    platform::PickAnswer pick;
    // A comma anywhere makes the text a point; "1,2" fails rather than being read as a key.
    if (text.find(',') != std::string::npos) {
        const auto c = parsePlace(text);
        if (!c)
            return false;
        pick.point = true;
        pick.x = (*c)[0], pick.y = (*c)[1], pick.z = (*c)[2];
    } else if (auto member = parseGroupMember(text); member && member->face) {
        // A face (its handle) or a loop of it; the solid is checked where the document is.
        pick.key = member->loop ? hostsim::loopKey(member->face, member->loop) : member->face;
    } else if (auto colon = text.find(':'); colon != std::string::npos) {
        // For example, "5:3" gives key 5 with index 3.
        if (!whole(text.substr(0, colon), pick.key) || !whole(text.substr(colon + 1), pick.index))
            return false;
    } else if (!whole(text, pick.key)) {
        return false;
    }
    answer = pick;
    return true;
}

// Printed as it stands for the command-line help; it does not drive the checks.
const char *const kStatementHelp =
    "language de|en|fr|it           the host's language (before connect)\n"
    "version N                      the host's version number (before connect)\n"
    "file PATH <<END ... END        writes the lines up to the end marker to a Windows path\n"
    "registry HKLM|HKCU\\KEY NAME=VALUE  sets a text value in the registry\n"
    "spreadsheet running [WORKBOOK ...] | spreadsheet unavailable   a running instance of the\n"
    "                               (recording) spreadsheet program with these workbooks open,\n"
    "                               or none to be found or started\n"
    "connect | disconnect           connects the add-in; disconnects it and unloads the module\n"
    "open DOC.json | template DOC.json  opens a document (or a new one from a template): a path\n"
    "                               relative to the script's folder, or a Windows path on C:\n"
    "new | close | save [DOC.json]  a new milling document; closes it; saves it\n"
    "command USERID                 clicks the add-in's command\n"
    "host COMMANDID                 runs a host command with its events (2081 origin move,\n"
    "                               3320 and 3808 NC output, 3711 simulation start, 9000 undo)\n"
    "                               or the add-in's command of that command id\n"
    "simulate                       starts the simulation as the user does: the same as\n"
    "                               host 3711, the add-in's preparations included\n"
    "technology OPERATION|tool:NAME [NUMBER=VALUE ...]  opens the technology page of an\n"
    "                               operation (name or position) or tool, changes parameters on\n"
    "                               it and prints its visible parameters\n"
    "answer msgbox ok|yes|no|cancel|abort|retry|ignore   the answer to the next message box\n"
    "answer form NAME STEP ...      how the next showing of form NAME is filled in and closed;\n"
    "                               steps: CONTROL=VALUE, click CONTROL, enter, escape, close\n"
    "answer file PATH|cancel        the next file dialog\n"
    "answer pick KEY|KEY:N|X,Y,Z|cancel   the next pick: an object, element N of it, a point\n"
    "                               (SOLID/FACE: a face by its handle; SOLID/FACE/N: its loop N)\n"
    "answer color R,G,B|cancel      the colour chosen in the next colour dialog\n"
    "form NAME STEP ...             acts at once on the open modeless form NAME\n"
    "group KEY ...                  the user adds these drawn objects or operations to the\n"
    "                               current group; SOLID/FACE a face of a solid by its handle,\n"
    "                               SOLID/FACE/N the face's loop N (from 1, the outer first)\n"
    "group | group clear            the user empties the current group\n"
    "key shift|ctrl down|up         holds or releases a key\n"
    "cursor X,Y                     moves the mouse cursor to screen pixel X,Y (the graphics\n"
    "                               window lies from 320,140 to 1600,940)\n"
    "wait MS                        lets MS milliseconds pass; the timers due fire\n"
    "click                          a left click in the graphics, where the cursor is\n"
    "expect \"TEXT\"                  fails unless the session has shown TEXT so far\n"
    "expect not \"TEXT\"              fails if TEXT was shown since the previous expect\n"
    "expect error \"TEXT\"            the statement before raised an error holding TEXT; an\n"
    "                               error nobody expects fails the session\n"
    "print menu|toolbar|commands|output|document [SECTION]|files|forms|machine\n"
    "                               prints that part of the host's state; machine: the\n"
    "                               machine model as the last simulation run left it\n"
    "print document graphics KEY ...  only the document's objects of these keys\n"
    "bar NAME [visible=0|1] [position=N] [left=N] [top=N]  changes a host toolbar\n"
    "config GROUP NAME=VALUE ...    changes host configuration values (GROUP: a settings\n"
    "                               object's getter, Configuration, Font or FileDir)\n"
    "print bars|config [GROUP]      the host's toolbars / the configuration values (of GROUP)\n"
    "print registry HKCU|HKLM\\KEY   a registry key with its values and sub-keys\n"
    "print faces [SOLID]            each face of the solid (of every solid): SOLID/FACE, its\n"
    "                               surface, normal or axis, centre, size and colour\n"
    "picture FILE.png|FILE.svg [OPTIONS]  writes the open document's graphics window as a\n"
    "                               picture: a path relative to the script's folder, or a\n"
    "                               Windows path on C:; the size and background are the host's\n"
    "                               picture settings (config BmpFile, config CBackground).\n"
    "                               Options: around KEY ... [margin MM] fits these objects into\n"
    "                               it with MM mm to spare; from x|-x|y|-y|z|-z looks from that\n"
    "                               side (up is Z, or Y from z); names writes each feature's "
    "name;\n"
    "                               highlight KEY ... draws these objects over the rest in\n"
    "                               magenta; toolpaths draws the operations' toolpaths in blue,\n"
    "                               dashed from one operation to the next; window X,Y,Z X,Y,Z\n"
    "                               fits that box instead of objects (one scale for several\n"
    "                               pictures); mark X,Y,Z TEXT names a place in orange\n";

// The codes match those that languageName in the session turns back into language names.
std::optional<int> languageCode(const std::string &name) {
    if (name == "de")
        return 4;
    if (name == "fr")
        return 1;
    if (name == "it")
        return 2;
    if (name == "en")
        return 3;
    return std::nullopt;
}

// Quotes may open in the middle of a word and close anywhere, so ab"c d"e gives the single word
// "abc de". A pair of quotes gives an empty word, because opening a quote sets inWord. Inside
// quotes, '#' is kept and a doubled quote stands for one quote character. Outside quotes, '#' ends
// the line.
std::vector<std::string> splitWords(const std::string &line, int lineNumber) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    word += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                word += c;
            }
        } else if (c == '"') {
            quoted = inWord = true;
        } else if (c == '#') {
            break;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        throw ScriptError(lineNumber, "a quote is not closed");
    if (inWord)
        words.push_back(word);
    return words;
}

std::vector<Statement> parseScript(const std::string &text) {
    // Lines with their endings, so that a file statement can keep them. An editor's UTF-8 byte
    // order mark before the first line is no part of it.
    std::vector<std::string> lines;
    // The byte-order mark is skipped only at the very start of the text.
    const std::size_t start = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    for (std::size_t pos = start; pos < text.size();) {
        auto nl = text.find('\n', pos);
        // Each line keeps its '\n'. A last line without one runs to the text's end.
        std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    std::vector<Statement> statements;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Line numbers start at 1 and count every physical line, including those taken into a file
        // body. Error messages therefore point at the script as written.
        const int lineNumber = static_cast<int>(i + 1);
        auto words = splitWords(lines[i], lineNumber);
        if (words.empty())
            continue;
        Statement s;
        s.line = lineNumber;
        s.keyword = words[0];
        s.args.assign(words.begin() + 1, words.end());
        // The trimmed raw line, comment included, is kept for the transcript's echo.
        s.source = platform::trimmed(lines[i], platform::kWhiteSpace);
        // check runs before the body is read, so a bad `file` statement is reported at its own
        // line, even if its marker is missing.
        check(s);
        if (s.keyword == "file") {
            const std::string &marker = s.args[1];
            // The marker must be "<<" followed by at least one character; "<<" alone is refused.
            if (marker.size() < 3 || marker.compare(0, 2, "<<") != 0)
                throw ScriptError(lineNumber, "usage: file PATH <<END");
            const std::string end = marker.substr(2);
            bool closed = false;
            // Body lines are not split into words, so quotes and '#' in them stay as written. A
            // line counts as the end marker only if, trimmed of blanks, it equals the marker.
            // Leaving the loop on the marker line lets the outer ++i step past it.
            for (++i; i < lines.size(); ++i) {
                if (platform::trimmed(lines[i], platform::kWhiteSpace) == end) {
                    closed = true;
                    break;
                }
                s.body += lines[i];
            }
            if (!closed)
                throw ScriptError(lineNumber, "the end marker " + end + " is missing");
        }
        statements.push_back(std::move(s));
    }
    return statements;
}

} // namespace runner
