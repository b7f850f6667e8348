#pragma once
// What every object of the simulated host shares: the call log, the failures injected by tests,
// the errors that came back to the host from the add-in, and the mapping of file names.
#include "korven/events.h"
#include "korven/host_error.h"
#include "korven/variant.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace hostsim {

// Error numbers the host raises, as COM reports them.
inline constexpr int32_t kErrHostFail = -2147467259;       // E_FAIL
inline constexpr int32_t kErrHostInvalidArg = -2147024809; // E_INVALIDARG
inline constexpr const char *kHostSource = "Korven";

// Raises a host error with the host's source.
[[noreturn]] void raiseHostError(int32_t number, const std::string &description);

// An error that a handler or a command of the add-in returned to the host.
struct ReturnedError {
    std::string
        where; // the event or command that returned it, e.g. "IAddInServicesEvents.OnCommand"
    int32_t number = 0;
    std::string source;
    std::string description;

    // The line the host shows its user.
    std::string message() const;
};

// Texts of values for the call log.
std::string logText(bool value);
std::string logText(const std::string &value);
std::string logText(const korven::Variant &value);

// A text that goes into the call log in double quotes.
struct Quoted {
    std::string_view text;
};

// Appends one value to a call log entry: a text as it stands, a Quoted text in quotes, True or
// False, a whole number, a real as the host writes it, a variant as logText gives it.
template <class T> void appendLog(std::string &out, const T &value) {
    if constexpr (std::is_same_v<T, bool>)
        out += value ? "True" : "False";
    else if constexpr (std::is_same_v<T, Quoted>) {
        out += '"';
        out += value.text;
        out += '"';
    } else if constexpr (std::is_same_v<T, korven::Variant>)
        out += logText(value);
    else if constexpr (std::is_convertible_v<const T &, std::string_view>)
        out += std::string_view(value);
    else if constexpr (std::is_integral_v<T>)
        out += std::to_string(value);
    else if constexpr (std::is_floating_point_v<T>)
        out += korven::realToText(value);
    else
        static_assert(sizeof(T) == 0, "no log text for this type");
}

// What the person at the keyboard picked: an object by its key (with an element's position from
// 1 in an element pick), or a place in space.
struct PickReply {
    int32_t key = 0;
    int32_t index = 0;
    bool point = false;
    double x = 0, y = 0, z = 0;
};

// A pick the host asks for. refusal tells why the host would not take a reply (empty: it fits),
// so that whoever answers can treat a reply the host refuses as any answer that does not fit.
struct PickQuestion {
    std::string prompt;
    std::vector<int32_t> filter; // KrvGraphicType codes
    bool element = false;
    std::function<std::string(const PickReply &)> refusal;
    // A whole object or an element of a feature chain, whichever the person picks.
    bool either = false;
};

// Asks the person: the reply, or nothing when they cancel.
using Picker = std::function<std::optional<PickReply>(const PickQuestion &)>;

// Maps a file name as the host is given it (a Windows path) to the real file.
using PathResolver = std::function<std::optional<std::filesystem::path>(const std::string &)>;

// The host's picture settings (IConfiguration.BmpFile and CBackground), which
// IDocument.SaveBitmap draws with.
struct PictureSettings {
    int32_t height = 480;
    int32_t width = 640;
    int32_t color = 12632256; // light grey
    bool gradient = true;
};

class HostCore {
public:
    // Call log. Entries read "IDocument.BeginTransaction", "IMenu.Add(1, "QZ-AKS", 40006)",
    // "IApplication.ScreenUpdating = False", "event IApplicationEvents.BeforeCommandRun(3320, 0)".
    void setRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    const std::vector<std::string> &calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    void record(const std::string &entry);

    // Makes every call of a member ("IWorkCoordinates.Add") fail, after letting `skip` calls
    // through; getting and setting a property count as the same member. With `times` above 0
    // only that many calls fail, and the member works again after them.
    void failOn(const std::string &member, int32_t number = kErrHostFail,
                const std::string &description = "", int skip = 0, int times = 0);
    void clearFailures() { failures_.clear(); }
    // Whether some member is made to fail.
    bool failing() const { return !failures_.empty(); }
    // Every call of a host member so far, recorded or not.
    std::uint64_t callCount() const { return callCount_; }
    // The calls so far that may have changed a chain of a document: all but those entered
    // through enterKeepingChains. What is measured along a chain holds while this stands still.
    std::uint64_t chainChanges() const { return callCount_ - keepingChains_; }

    // Called first by every host member: logs the call and raises an injected failure. The
    // arguments are logged ", "-separated (see appendLog); nothing is built while recording is
    // off, so a member costs no text unless someone reads the log.
    template <class... Args> void enter(std::string_view member, const Args &...arguments) {
        ++callCount_;
        if (recording_)
            record(callText(member, arguments...));
        if (!failures_.empty())
            checkFailure(member);
    }
    // The same for a member that changes no chain (it reads, or adds a point to a feature).
    template <class... Args>
    void enterKeepingChains(std::string_view member, const Args &...arguments) {
        enter(member, arguments...);
        ++keepingChains_;
    }
    // The same for a member named by its interface and its own name ("IFeatureSet", "Item").
    template <class... Args>
    void enterOf(std::string_view object, std::string_view member, const Args &...arguments) {
        if (!recording_ && failures_.empty()) {
            ++callCount_;
            return;
        }
        std::string name(object);
        name += '.';
        name += member;
        enter(name, arguments...);
    }
    template <class Value> void enterPut(std::string_view member, const Value &value) {
        ++callCount_;
        if (recording_) {
            std::string entry(member);
            entry += " = ";
            appendLog(entry, value);
            record(entry);
        }
        if (!failures_.empty())
            checkFailure(member);
    }

    // Errors returned to the host; the host carries on after each.
    const std::vector<ReturnedError> &errors() const { return errors_; }
    void clearErrors() { errors_.clear(); }
    // Runs f as a call into the add-in: an exception that escapes is recorded, not thrown.
    void guard(const std::string &where, const std::function<void()> &f);

    // Delivers an event to every bound sink (the delivery rule of EventSinks), each delivery
    // guarded.
    template <class Sink, class F>
    void raise(korven::EventSinks<Sink> &sinks, const std::string &event, F &&deliver) {
        if (recording_)
            record("event " + event);
        const std::string where = event.substr(0, event.find('('));
        sinks.raise([&](Sink &sink) { guard(where, [&] { deliver(sink); }); });
    }

    PictureSettings &picture() { return picture_; }

    // The tolerance within which the host follows a curve it has no piece for with arcs
    // (IConfiguration.ApproximationTolerance once an application is made).
    double approximationTolerance() const { return tolerance_ ? tolerance_() : 0.001; }
    void setApproximationTolerance(std::function<double()> tolerance) {
        tolerance_ = std::move(tolerance);
    }

    // Who answers the host's picks; without one a pick fails (host_sim/picks.cpp).
    void setPicker(Picker picker) { picker_ = std::move(picker); }
    const Picker &picker() const { return picker_; }

    void setPathResolver(PathResolver resolver) { resolver_ = std::move(resolver); }
    // The real file of a host file name; raises file-not-found (53) when it maps to none.
    std::filesystem::path resolve(const std::string &hostPath) const;
    // Writes a file of the host's own (NC code, a saved document), creating its folder; raises
    // path not found (76) when it cannot. The host paths written, in order.
    void writeFile(const std::string &hostPath, const std::string &text);
    const std::vector<std::string> &writtenFiles() const { return writtenFiles_; }

private:
    template <class... Args>
    static std::string callText(std::string_view member, const Args &...arguments) {
        std::string text(member);
        if constexpr (sizeof...(Args) > 0) {
            const std::size_t bare = text.size();
            text += '(';
            bool first = true;
            ((first ? void(first = false) : void(text += ", "), appendLog(text, arguments)), ...);
            if (text.size() == bare + 1) // one empty argument: the member alone
                text.resize(bare);
            else
                text += ')';
        }
        return text;
    }
    void checkFailure(std::string_view member);

    struct Failure {
        int32_t number;
        std::string description;
        int skip;
        int times; // 0: every call
    };
    bool recording_ = false;
    std::uint64_t callCount_ = 0, keepingChains_ = 0;
    std::vector<std::string> calls_;
    std::map<std::string, Failure, std::less<>> failures_;
    std::vector<ReturnedError> errors_;
    PathResolver resolver_;
    Picker picker_;
    PictureSettings picture_;
    std::function<double()> tolerance_;
    std::vector<std::string> writtenFiles_;
};

} // namespace hostsim
