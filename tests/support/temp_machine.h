#pragma once
// A fresh stand-in machine in a temporary folder of its own, removed afterwards.
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>

namespace support {

// The names a folder holds, files and folders alike.
inline std::set<std::string> NamesIn(const std::filesystem::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Whether the file system of the folder makes unnamed files (O_TMPFILE). Where it does not, a
// writer names its temporary before marking it, and a kill between the two leaves it behind.
inline bool MakesUnnamedFiles(const std::filesystem::path &folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

class TempMachine {
public:
    // The add-in is installed as C:\Olvek Tools\OlvekTools.so.
    TempMachine();
    ~TempMachine();
    TempMachine(const TempMachine &) = delete;
    TempMachine &operator=(const TempMachine &) = delete;

    const std::filesystem::path &root() const { return root_; }
    // The real path of a Windows path on drive C: (the folder need not exist).
    std::filesystem::path real(const std::string &windowsPath) const;
    // Writes a file (creating its folders) and reads one back, byte for byte.
    void write(const std::string &windowsPath, const std::string &bytes) const;
    std::string read(const std::string &windowsPath) const;

private:
    std::filesystem::path root_;
};

} // namespace support
