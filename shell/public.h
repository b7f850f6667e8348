#pragma once
// Small shared helpers that every subsystem calls: paths, text fields, numbers and angles.
// They keep no state. Their tolerances, constants and edge results are relied on by callers that
// compare or store the results, so change none of them lightly.
#include <cstdint>
#include <exception>
#include <string>

namespace olvek {

// Tolerances of NearlyEqual and NearlyEqualStrict.
inline constexpr double kNearlyEqualTolerance = 0.00001;
inline constexpr double kStrictTolerance = 1e-12;
// Pi with 15 decimals, deliberately not the full-precision value: every angle conversion of the
// add-in uses it, so results agree with each other to the last bit.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kHalfPi = kPi / 2;

// -- files and paths --

// True when path, a file name or a wildcard pattern, finds at least one file that is neither
// hidden nor system (read-only and archived files count, folders do not). False for an empty
// path. A path the file system rejects raises 52 (bad name) or 68 (drive not mapped).
bool FileExists(const std::string &path);
// True when path ends in '\' and names an existing folder; a drive root only when it holds
// something that is neither hidden nor system. Raises as FileExists.
bool FolderExists(const std::string &path);

std::string AddBackslash(const std::string &path);
// The part after the last '\' (empty when path ends in '\').
std::string FileNameOfPath(const std::string &path);
// Everything before the last '.' of the whole text, even when that point is in a folder name.
std::string StripExtension(const std::string &name);

// -- text --

// Cuts the first field off text: returns it with blanks trimmed and leaves the untrimmed rest
// after the separator in text. Without a separator in text, returns text untrimmed and empties it.
std::string SplitFirst(std::string &text, const std::string &separator);
std::string CommaToDot(const std::string &text);
// A decimal typed with a comma or a point. Text holding both is read in the user's number format
// and raises type mismatch (13) when that fails; anything else is read leniently (12,5mm is 12.5,
// no number is 0), and raises overflow (6) when its number is not finite (platform's
// parseTypedReal).
double ParseDecimal(const std::string &text);

// -- numbers and angles --
// These raise overflow (6) when the arithmetic leaves the range of reals.

int32_t MinLong(int32_t a, int32_t b);
int32_t MaxLong(int32_t a, int32_t b);
// On a tie (a == b, also 0 and -0) both give b.
double MinDouble(double a, double b);
double MaxDouble(double a, double b);

// |a - b| strictly below the tolerance.
bool NearlyEqual(double a, double b);
bool NearlyEqualStrict(double a, double b);

double DegToRad(double degrees);
double DegToRadRef(double degrees);
double RadToDeg(double radians);
// The direction of the vector (x, y) in [-pi, pi): the negative x axis gives -pi. The zero vector
// raises overflow (6).
double AngleOf(double y, double x);

// Rounded to 4 decimals, a half to the even neighbour.
double Round4(double value);
// Rounds value to 3 decimals (a half to the even neighbour) in place and returns it as text with
// the user's decimal separator.
std::string RoundText3(double &value);

// -- collections --

// True when reading collection.Item(key) succeeds; any error means False. Works on anything with
// an Item member, directly or through a pointer (a Ref to a host collection); an empty pointer
// gives False. Callers only test the result for True.
template <class Collection, class Key>
bool CollectionHasKey(Collection &&collection, const Key &key) {
    try {
        if constexpr (requires { collection->Item(key); }) {
            if (!collection)
                return false;
            (void)collection->Item(key);
        } else {
            (void)collection.Item(key);
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace olvek
