/*
 * Helpers for file and folder tests, path and text splitting, decimal parsing and angle
 * arithmetic. A listing the file system refuses is raised as run-time error 68 or 52, and
 * arithmetic that leaves the range of reals is raised as an overflow, so callers get an error
 * rather than a false answer or an infinite value.
 */
#include "shell/public.h"

#include "korven/host_error.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <cmath>
#include <vector>

namespace olvek {

namespace {

constexpr int32_t kErrBadFileName = 52;
constexpr int32_t kErrDeviceUnavailable = 68;

// The run-time error of a listing the file system refused.
[[noreturn]] void raiseListingError() {
    // An invalid drive gives error 68; any other refusal gives 52.
    if (platform::lastFileError() == platform::FileError::InvalidDrive)
        korven::raiseError(kErrDeviceUnavailable, korven::kRuntimeSource, "Device unavailable");
    korven::raiseError(kErrBadFileName, korven::kRuntimeSource, "Bad file name or number");
}

std::vector<platform::DirEntry> listing(const std::string &pattern) {
    auto entries = platform::findFiles(pattern);
    // raiseListingError never returns, so the dereference below is reached only when a listing was
    // made.
    if (!entries)
        raiseListingError();
    return *entries;
}

bool hiddenOrSystem(uint32_t attributes) {
    return (attributes & (platform::kAttrHidden | platform::kAttrSystem)) != 0;
}

// Arithmetic that leaves the range of reals is an overflow, as in the language.
double checked(double value) {
    // For example 1e308 * 10 is infinite and raises; a NaN (such as 0 / 0) raises the same way.
    if (!std::isfinite(value))
        korven::raiseError(korven::kErrOverflow);
    return value;
}

bool isDriveRoot(const std::string &path) {
    std::string exact = platform::exactPath(path);
    return exact.size() == 3 && exact[1] == ':' && exact[2] == '\\';
}

} // namespace

bool FileExists(const std::string &path) {
    if (path.empty())
        return false;
    // The path may be a pattern; the first listed entry that is neither a folder nor hidden or
    // system makes it true.
    for (const auto &entry : listing(path))
        if (!(entry.attributes & platform::kAttrDirectory) && !hiddenOrSystem(entry.attributes))
            return true;
    return false;
}

bool FolderExists(const std::string &path) {
    // Only a path with a trailing backslash is tested: "C:\Data" gives false, while "C:\Data\" is
    // listed.
    if (path.empty() || path.back() != '\\')
        return false;
    for (const auto &entry : listing(path))
        if (!hiddenOrSystem(entry.attributes))
            return true;
    // Any folder but a drive root lists at least its own "." entry.
    auto attributes = platform::fileAttributes(path);
    // When nothing visible is listed, the path counts only if its attributes mark a folder and its
    // exact form is not a drive root such as "C:\".
    return attributes && (*attributes & platform::kAttrDirectory) && !isDriveRoot(path);
}

std::string AddBackslash(const std::string &path) {
    if (!path.empty() && path.back() == '\\')
        return path;
    return path + '\\';
}

std::string FileNameOfPath(const std::string &path) {
    std::size_t pos = path.rfind('\\');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string StripExtension(const std::string &name) {
    std::size_t pos = name.rfind('.');
    return pos == std::string::npos ? name : name.substr(0, pos);
}

std::string SplitFirst(std::string &text, const std::string &separator) {
    if (text.empty())
        return {};
    std::size_t pos = text.find(separator); // an empty separator is found at 0
    if (pos == std::string::npos) {
        std::string field = std::move(text);
        text.clear();
        return field;
    }
    // Only a field found before a separator is trimmed: "a , b" split at "," gives "a" and leaves
    // " b", and the next call returns " b" untrimmed, since no separator remains.
    std::string field = platform::trimmed(text.substr(0, pos));
    text.erase(0, pos + separator.size());
    return field;
}

std::string CommaToDot(const std::string &text) {
    std::string out = text;
    for (char &c : out)
        if (c == ',')
            c = '.';
    return out;
}

double ParseDecimal(const std::string &text) {
    // With both a dot and a comma present, the user's number format decides and a failure is a
    // type mismatch; otherwise each comma becomes a dot ("2,5" reads as 2.5) and a failure is an
    // overflow.
    if (text.find('.') != std::string::npos && text.find(',') != std::string::npos) {
        auto value = platform::parseUserReal(text);
        if (!value)
            korven::raiseError(korven::kErrTypeMismatch);
        return *value;
    }
    const auto value = platform::parseTypedReal(CommaToDot(text));
    if (!value)
        korven::raiseError(korven::kErrOverflow);
    return *value;
}

int32_t MinLong(int32_t a, int32_t b) {
    return a < b ? a : b;
}

int32_t MaxLong(int32_t a, int32_t b) {
    return a > b ? a : b;
}

double MinDouble(double a, double b) {
    return a >= b ? b : a;
}

double MaxDouble(double a, double b) {
    return a > b ? a : b;
}

bool NearlyEqual(double a, double b) {
    // The difference is checked, so an infinite or NaN difference raises an overflow instead of
    // comparing as false.
    return checked(std::fabs(a - b)) < kNearlyEqualTolerance;
}

bool NearlyEqualStrict(double a, double b) {
    return checked(std::fabs(a - b)) < kStrictTolerance;
}

double DegToRad(double degrees) {
    return checked(checked(degrees * kPi) / 180);
}

double DegToRadRef(double degrees) {
    return DegToRad(degrees);
}

double RadToDeg(double radians) {
    return checked(checked(radians * 180) / kPi);
}

// The result lies in [-pi, pi): for example (y 1, x -1) takes the second branch, atan(-1) + pi =
// 3pi/4, and (y 0, x -1) gives atan(0) - pi = -pi.
double AngleOf(double y, double x) {
    // Octants keep the arc tangent's argument within [-1, 1].
    auto atn = [](double q) { return std::atan(checked(q)); };
    if (y > 0) {
        if (x >= y)
            return atn(y / x);
        if (x <= -y)
            return atn(y / x) + kPi;
        return kHalfPi - atn(x / y);
    }
    // For the zero vector, checked turns the NaN of 0 / 0 into an overflow error.
    if (x >= -y)
        return atn(y / x); // 0 / 0 for the zero vector
    if (x <= y)
        return atn(y / x) - kPi;
    return -atn(x / y) - kHalfPi;
}

double Round4(double value) {
    return platform::roundHalfEven(value, 4);
}

std::string RoundText3(double &value) {
    // The caller's variable is rounded in place, so it holds the same number the returned text
    // shows.
    value = platform::roundHalfEven(value, 3);
    return platform::realToUserText(value);
}

} // namespace olvek
