#pragma once
// Windows paths on this machine: each drive letter maps to a folder of the real file system, and
// each component of a path is found without regard to case, as Windows does.
// A path that starts with '/' is used as it is.
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The drive table. mapDrive replaces an earlier mapping of the same letter.
void mapDrive(char letter, const std::filesystem::path &folder);
void clearDrives();
std::optional<std::filesystem::path> driveFolder(char letter);

// The folder that holds the drives and the registry files of this machine (the runner's --data,
// a test's temporary folder). Setting it maps drive C: to its sub-folder "C" (created).
void setDataFolder(const std::filesystem::path &folder);
const std::filesystem::path &dataFolder();

// The real file-system path of a Windows path. Existing components are matched without regard to
// case; the first component that does not exist and all after it are kept as given. Relative
// paths are taken from the current folder of the current drive. Returns nothing for a path on an
// unmapped drive or an empty path.
std::optional<std::filesystem::path> hostPath(const std::string &windowsPath);

// The Windows path of a real file-system path under a mapped drive (the inverse of hostPath), or
// the path itself with '/' separators when no drive holds it.
std::string windowsPathOf(const std::filesystem::path &real);

// The stored spelling of each existing component ("c:\KORVEN\user" -> "C:\Korven\USER"); the
// components that do not exist are kept as given.
std::string exactPath(const std::string &windowsPath);

// The current drive and the current folder of each drive (a Windows path ending in '\').
char currentDrive();
void setCurrentDrive(char letter);
std::string currentFolder(char letter);
void setCurrentFolder(const std::string &windowsFolder);

// The full path of the add-in's own module file (e.g. "C:\Olvek Tools\OlvekTools.so"): set by
// whoever installs the add-in (the runner, a test).
void setModulePath(const std::string &windowsPath);
const std::string &modulePath();

// Resets the drive table, the current folders and the module path to a fresh machine.
void resetPaths();

} // namespace platform
