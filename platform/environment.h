#pragma once
// The environment variables of the stand-in machine: a table of its own with the usual Windows
// defaults, never the real process environment, so every run sees the same values.
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Names are found without regard to case; the spelling a variable was first set with is kept.
std::optional<std::string> getEnvironmentVariable(const std::string &name);
// An empty value removes the variable, as SetEnvironmentVariable with no value does.
void setEnvironmentVariable(const std::string &name, const std::string &value);

// Replaces every %NAME% of a known variable with its value; an unknown name stays as written.
// Returns the size of the expanded text including its terminating NUL. The text and the NUL are
// written to buffer only when bufferSize is at least that size (a null buffer asks for the size).
uint32_t ExpandEnvironmentStringsA(const std::string &source, char *buffer, uint32_t bufferSize);
std::string expandEnvironmentStrings(const std::string &source);

// Back to the default table (SystemRoot=C:\Windows, TEMP, USERNAME, ...).
void resetEnvironment();

} // namespace platform
