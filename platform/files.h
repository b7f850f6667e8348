#pragma once
// The file services of the machine, on Windows paths (see paths.h: each drive maps to a real folder
// and components are found without regard to case).
//
// Failures are reported Windows-style: a function returns false or an empty optional and
// lastFileError() tells why. Nothing throws.
//
// Attributes: "directory" comes from the real file system. Read-only, hidden, system and archive
// live in an attribute store of this machine, a map from the real path to its flags, kept in
// memory and cleared by resetMachine. A file that has no entry in the store reports "archive", as
// a freshly written file does on Windows; a file with no flag at all reports "normal" (0x80).
// Renaming moves a file's flags with it, copying copies them, deleting drops them. A read-only file
// refuses writing, appending, deletion and being overwritten by a copy.
//
// Locks: lockFile opens a file and holds it exclusively until unlockFile. While it is held, every
// other read, write, append, copy (from or onto it), rename and deletion of that file through these
// functions fails with a sharing violation; only a caller that passes the holder's handle gets
// through. The lock lives in this program only; it is not a lock of the real file system.
//
// Text files are Windows-1252 on disk and UTF-8 in memory; line endings are written and read as
// they stand. Byte files are copied unchanged.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Windows' file attribute bits.
inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrHidden = 0x02;
inline constexpr uint32_t kAttrSystem = 0x04;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;
inline constexpr uint32_t kAttrNormal = 0x80;

// Windows' error codes for the failures these functions report.
enum class FileError : uint32_t {
    None = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    AccessDenied = 5,
    InvalidDrive = 15, // a drive letter that is not mapped
    SharingViolation = 32,
    DiskFull = 112,
    FileExists = 80,
    InvalidName = 123,
    DirNotEmpty = 145,
    AlreadyExists = 183,
};

// The reason of the last failure (None after a success).
FileError lastFileError();

// -- attributes --

// Nothing when the path does not exist.
std::optional<uint32_t> fileAttributes(const std::string &path);
// Stores the read-only, hidden, system and archive bits of attributes; other bits are ignored.
bool setFileAttributes(const std::string &path, uint32_t attributes);

// -- listing --

struct DirEntry {
    std::string name; // as stored on disk
    uint32_t attributes = 0;
};

// The entries of a folder whose names match the last component of pattern, which may hold the
// wildcards * and ? (matched without regard to case; "x.*" also matches "x", so "*.*" matches
// every name). A pattern that ends in '\' lists everything in that folder. "." and ".." are not
// listed; entries come sorted by name without regard to case; every attribute is reported and
// the caller decides which ones count.
// A missing folder or no match gives an empty list. Nothing (and lastFileError) only when the
// path is rejected: a drive that is not mapped (InvalidDrive), characters Windows forbids or
// wildcards outside the last component (InvalidName).
std::optional<std::vector<DirEntry>> findFiles(const std::string &pattern);

// -- files and folders --

// An opaque handle of a held lock; 0 is no handle.
using LockHandle = uint64_t;

bool fileExists(const std::string &path); // a file or a folder

std::optional<std::string> readTextFile(const std::string &path, LockHandle via = 0);
std::optional<std::string> readBinaryFile(const std::string &path, LockHandle via = 0);
// Creates or replaces the file; its folder must exist. The new text goes into a temporary file
// in the same folder, flushed and checked, which then takes the old file's place: a write that
// fails half-way leaves the old file whole.
bool writeTextFile(const std::string &path, const std::string &text, LockHandle via = 0);
bool writeBinaryFile(const std::string &path, const std::string &bytes, LockHandle via = 0);
// Creates the file when it does not exist.
bool appendTextFile(const std::string &path, const std::string &text, LockHandle via = 0);
bool appendBinaryFile(const std::string &path, const std::string &bytes, LockHandle via = 0);

// Deletes a file (not a folder).
bool deleteFile(const std::string &path, LockHandle via = 0);
// Copies a file; with failIfExists an existing target is an error, otherwise it is replaced.
bool copyFile(const std::string &from, const std::string &to, bool failIfExists = false);
// Renames or moves a file or folder; the target must not exist.
bool renameFile(const std::string &from, const std::string &to);
// Creates a folder; missing parent folders only when withParents. An existing folder fails
// with AlreadyExists.
bool createFolder(const std::string &path, bool withParents = false);
// Removes an empty folder; one that holds anything fails with DirNotEmpty, a file with
// InvalidName (as RemoveDirectory does).
bool removeFolder(const std::string &path);

// Opens an existing file and holds it exclusively; 0 when it does not exist, is a folder or is
// already held.
LockHandle lockFile(const std::string &path);
bool unlockFile(LockHandle handle);

// -- machine folders --

// The temporary folder, a Windows path ending in '\' (default "C:\Windows\Temp\"); it is created
// when asked for.
std::string tempFolder();
void setTempFolder(const std::string &windowsFolder);

// As GetTempFileName: creates an empty file named prefix (at most its first 3 characters) plus 1
// to 4 hexadecimal digits plus ".TMP" in folder (default: the temporary folder), one that does not
// exist yet, and returns its Windows path. Nothing when the folder does not exist or every name is
// taken.
std::optional<std::string> tempFileName(const std::string &prefix, const std::string &folder = {});

// The Windows folder, ending in '\' (default "C:\Windows\").
std::string windowsFolder();
void setWindowsFolder(const std::string &windowsFolder);

// The free space of the machine's disk, to try a full one: once set, every write through these
// functions (and the stand-ins' own stores) stops after that many more bytes with DiskFull.
// Nothing, the default, is a disk that never fills.
void setFreeSpace(std::optional<std::uintmax_t> bytes);

// The extended attribute by which a writer marks its temporaries and own folders as its own; it
// holds the writer's process id as the name carries it.
extern const char *const kWriterAttribute;

// Replaces a real file as writeBinaryFile does (temporary file, flush, check, rename), for the
// stand-ins that keep their own stores beside the drives. None on success. The temporary bears
// its name only once it carries the writer's mark and all of the bytes, so that whenever the
// writer is killed the next run knows what it left for a dead writer's (where the file system
// can: see setUnnamedTemporaries). The run's first write into a folder removes what writers that
// died left there, of any file (see removeStaleTemporaries for their names); the other files of
// the folder stay.
FileError replaceRealFile(const std::filesystem::path &real, const std::string &bytes);

// Removes the temporary files (or folders) that a writer left beside real, named after it with
// the writer's mark (real's name, ".~", the writer's process id, "-" and a count, both numbers
// in decimal without leading zeros), when that writer died before putting them in place. Only
// what a writer of this user made and marked (kWriterAttribute) goes: a user's file or folder of
// the same name stays, and so does what a writer that still runs is writing. The one exception is
// an own folder a dead writer was making (named as the folder with ".new" after it): it may not
// carry the mark yet, and goes, marked or not, only when it is empty.
void removeStaleTemporaries(const std::filesystem::path &real);

// Creates a folder of this process's own in folder, named name with the writer's mark, for
// temporary files that must not outlive it unnoticed; its Windows path, ending in '\'. It is
// made under a name of its own, marked, and only then named. Like a
// write, the run's first call into folder removes what writers that died left there, nothing
// else. Nothing (and lastFileError) when folder does not exist or the folder cannot be
// made.
std::optional<std::string> createOwnFolder(const std::string &folder, const std::string &name);

// Forgets attributes, locks, settings, the free space, the temporary-name counter, which
// folders the run has cleared of dead writers' temporaries and the two switches below.
void resetFiles();

// -- for tests of a writer killed at any instant --

// The process kills itself (SIGKILL) right after the nth step, counted from this call, by which
// the writers above change the disk: a file or folder made, marked, written, flushed, named or
// renamed, a dead writer's temporary removed. 0 (the default) never.
void killAtWriteStep(long n);
// Whether replaceRealFile writes through a file that is named only once it is marked and written
// (on, the default, where the file system makes such files). Off plays a file system that makes
// none: the temporary is named, then marked, and a writer killed in between leaves it empty and
// unmarked beside the file, never to be removed.
void setUnnamedTemporaries(bool on);

} // namespace platform
