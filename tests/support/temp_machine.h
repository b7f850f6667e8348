#pragma once
// A fresh stand-in machine in a temporary folder of its own, removed afterwards.
#include <filesystem>
#include <string>

namespace support {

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
