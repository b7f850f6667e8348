#include "korven/host_error.h"

namespace korven {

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
    case kErrFileNotFound:
        return "File not found";
    case kErrPermissionDenied:
        return "Permission denied";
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

void raiseError(int32_t number) {
    throw HostError(number, kRuntimeSource, defaultErrorDescription(number));
}

void raiseError(int32_t number, const std::string &source, const std::string &description) {
    throw HostError(number, source.empty() ? std::string(kRuntimeSource) : source,
                    description.empty() ? defaultErrorDescription(number) : description);
}

} // namespace korven
