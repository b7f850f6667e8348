/*
 * Maps run-time error numbers to their default descriptions and throws HostError through
 * raiseError, which fills an empty source or description with the run-time's defaults.
 */
#include "korven/host_error.h"

namespace korven {

namespace {

// File errors that only the description table names.
constexpr int32_t kErrBadFileName = 52;
constexpr int32_t kErrDeviceIO = 57;
constexpr int32_t kErrDiskFull = 61;
constexpr int32_t kErrDeviceUnavailable = 68;
constexpr int32_t kErrDiskNotReady = 71;
constexpr int32_t kErrPathFileAccess = 75;

} // namespace

// Numbers without a case here, including host numbers such as 438, get the generic
// application-defined text.
std::string defaultErrorDescription(int32_t number) {
    switch (number) {
    case kErrInvalidProcedureCall:
        return "Invalid procedure call or argument";
    case kErrOverflow:
        return "Overflow";
    case kErrSubscriptOutOfRange:
        return "Subscript out of range";
    case kErrDivisionByZero:
        return "Division by zero";
    case kErrTypeMismatch:
        return "Type mismatch";
    case kErrBadFileName:
        return "Bad file name or number";
    case kErrFileNotFound:
        return "File not found";
    case kErrDeviceIO:
        return "Device I/O error";
    case kErrDiskFull:
        return "Disk full";
    case kErrDeviceUnavailable:
        return "Device unavailable";
    case kErrPermissionDenied:
        return "Permission denied";
    case kErrDiskNotReady:
        return "Disk not ready";
    case kErrPathFileAccess:
        return "Path/File access error";
    case kErrPathNotFound:
        return "Path not found";
    case kErrObjectRequired:
        return "Object required";
    case kErrObjectNotSet:
        return "Object variable or With block variable not set";
    default:
        return "Application-defined or object-defined error";
    }
}

// Behaves as the three-argument form with both strings empty.
void raiseError(int32_t number) {
    throw HostError(number, kRuntimeSource, defaultErrorDescription(number));
}

// For example, raiseError(429, "", "") throws number 429 with source kRuntimeSource and the
// generic description, since 429 has no case in the table; a non-empty source or description is
// kept as given.
void raiseError(int32_t number, const std::string &source, const std::string &description) {
    throw HostError(number, source.empty() ? std::string(kRuntimeSource) : source,
                    description.empty() ? defaultErrorDescription(number) : description);
}

} // namespace korven
