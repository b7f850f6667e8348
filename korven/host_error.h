#pragma once
// One error type for every failure: a failing host call, and the add-in's own run-time errors.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace korven {

// Run-time error numbers that the add-in raises itself.
inline constexpr int32_t kErrOverflow = 6;
inline constexpr int32_t kErrSubscriptOutOfRange = 9;
inline constexpr int32_t kErrDivisionByZero = 11;
inline constexpr int32_t kErrTypeMismatch = 13;
inline constexpr int32_t kErrFileNotFound = 53;
inline constexpr int32_t kErrPermissionDenied = 70;
inline constexpr int32_t kErrPathNotFound = 76;
inline constexpr int32_t kErrInvalidProcedureCall = 5;
inline constexpr int32_t kErrObjectRequired = 424;
inline constexpr int32_t kErrObjectNotSet = 91;
// Source of the run-time's own errors (the add-in's project name).
inline constexpr const char *kRuntimeSource = "OlvekTools";

class HostError : public std::runtime_error {
public:
    HostError(int32_t number, std::string source, std::string description)
        : std::runtime_error(description), number_(number), source_(std::move(source)),
          description_(std::move(description)) {}

    int32_t number() const { return number_; }
    const std::string &source() const { return source_; }
    const std::string &description() const { return description_; }

private:
    int32_t number_;
    std::string source_;
    std::string description_;
};

// The run-time's default description of an error number ("Overflow", "Type mismatch", ...).
std::string defaultErrorDescription(int32_t number);

// Raises a run-time error with the run-time's default source and description.
[[noreturn]] void raiseError(int32_t number);
[[noreturn]] void raiseError(int32_t number, const std::string &source,
                             const std::string &description);

// "Errors ignored": a failing statement is skipped and the next one runs.
template <class F> void resumeNext(F &&statement) {
    try {
        statement();
    } catch (const HostError &) {
    }
}

// A test that fails with an error counts as holding.
template <class F> bool holdsOnError(F &&test) {
    try {
        return static_cast<bool>(test());
    } catch (const HostError &) {
        return true;
    }
}

// A value read with errors ignored: the fallback when reading fails.
template <class T, class F> T valueOr(T fallback, F &&read) {
    try {
        return read();
    } catch (const HostError &) {
        return fallback;
    }
}

// "Every step runs": the steps of a routine that must finish whatever fails on the way; the first
// failure is kept and raised once all steps have run.
class EveryStep {
public:
    template <class F> void run(F &&step) {
        try {
            step();
        } catch (...) {
            if (!first_)
                first_ = std::current_exception();
        }
    }
    void rethrowFirst() const {
        if (first_)
            std::rethrow_exception(first_);
    }

private:
    std::exception_ptr first_;
};

} // namespace korven
