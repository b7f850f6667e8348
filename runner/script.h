#pragma once
// Session scripts: one statement a line, '#' starts a comment, a text with blanks goes in double
// quotes (a doubled quote inside stands for one). A `file` statement takes the lines up to its
// end marker as they stand.
#include "platform/ui/ui_driver.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace runner {

struct Statement {
    int line = 0;        // 1-based line of the script
    std::string keyword; // "connect", "answer", ...
    std::vector<std::string> args;
    std::string body;   // file: the lines up to the end marker, with their line endings
    std::string source; // the line as written, for the transcript
};

// "X,Y,Z": a place in model units.
std::optional<std::array<double, 3>> parsePlace(const std::string &text);

// The answer of `answer pick`: "KEY", "KEY:N" (element or point N of the object), "X,Y,Z" (a
// point in space) or "cancel" (nothing). False when the text is none of these.
// "SOLID/FACE" and "SOLID/FACE/N" as well: a face of a solid by its handle (the key), its loop N
// (from 1; the key of the loop).
bool parsePickAnswer(const std::string &text, std::optional<platform::PickAnswer> &answer);

// A member of `group`: an object's key, or a solid's key with a face's handle and a loop's
// position (0 where not given).
struct GroupMember {
    int32_t key = 0, face = 0, loop = 0;
};
std::optional<GroupMember> parseGroupMember(const std::string &text);
// "R,G,B" (each 0 to 255) as a colour in the Windows layout (red in the low byte).
std::optional<uint32_t> parseColorAnswer(const std::string &text);

class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string &message)
        : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Splits a line into words: blanks separate, double quotes group (and are dropped), '#' outside
// quotes ends the line. Throws ScriptError for an unclosed quote.
std::vector<std::string> splitWords(const std::string &line, int lineNumber);

// Parses and checks a whole script; throws ScriptError naming the first bad line.
std::vector<Statement> parseScript(const std::string &text);

// The statements a script may use, one a line with what each does, for `korven-sim --help`.
extern const char *const kStatementHelp;

// The host's language code (KrvLanguage) of "de", "en", "fr" or "it".
std::optional<int> languageCode(const std::string &name);

} // namespace runner
