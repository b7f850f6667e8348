#pragma once
// What the runner prints: one line at a time to its stream, kept as well so that `expect` can
// search everything printed so far.
#include <ostream>
#include <string>

namespace runner {

class Transcript {
public:
    explicit Transcript(std::ostream &out) : out_(&out) {}

    // A line at the given depth of indentation (two blanks a level); a text with line breaks
    // goes on over further lines one level deeper, each keeping its own leading blanks. Echoes of
    // the script's own statements are not searchable: `expect` looks only at what the session
    // showed.
    void line(const std::string &text, int depth = 1, bool searchable = true);
    // Every line of a text that may hold line breaks, each after prefix.
    void lines(const std::string &text, const std::string &prefix, int depth = 1);
    const std::string &text() const { return text_; }
    bool contains(const std::string &fragment, std::size_t since = 0) const {
        return shown_.find(fragment, since) != std::string::npos;
    }
    // How much has been shown so far: a mark for contains(fragment, since).
    std::size_t shownSize() const { return shown_.size(); }

private:
    std::ostream *out_;
    std::string text_;
    std::string shown_;
};

// "text" with quotes, for captions and values that may be empty or hold blanks.
std::string inQuotes(const std::string &text);

} // namespace runner
