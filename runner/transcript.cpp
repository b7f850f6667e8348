/*
 * Formats text into indented transcript lines. Each line is added to the full text, also added to
 * the searchable text when asked, and written and flushed to the stream at once.
 */
#include "runner/transcript.h"

namespace runner {

void Transcript::line(const std::string &text, int depth, bool searchable) {
    std::string full(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string more(static_cast<std::size_t>(depth + 1) * 2, ' ');
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR right before an LF is dropped, so "a\r\nb" prints like "a\nb"; a lone CR is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        full += text[i];
        // After each break the continuation goes one level deeper: at depth 1 the first line
        // starts with two blanks and the rest with four.
        if (text[i] == '\n')
            full += more;
    }
    full += '\n';
    text_ += full;
    if (searchable)
        shown_ += full;
    *out_ << full << std::flush;
}

void Transcript::lines(const std::string &text, const std::string &prefix, int depth) {
    std::size_t pos = 0;
    // The test uses <= so that an empty text, or a text ending in a break, still yields a final
    // line holding only the prefix.
    while (pos <= text.size()) {
        auto nl = text.find('\n', pos);
        std::string one = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!one.empty() && one.back() == '\r')
            one.pop_back();
        line(prefix + one, depth);
        if (nl == std::string::npos)
            break;
        pos = nl + 1;
    }
}

std::string inQuotes(const std::string &text) {
    return "\"" + text + "\"";
}

} // namespace runner
