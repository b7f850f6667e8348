#pragma once
// A fresh stand-in machine in a temporary folder for the life of one benchmark, with the add-in
// installed as C:\Olvek Tools\OlvekTools.so.
#include "platform/machine.h"
#include "platform/paths.h"

#include <filesystem>
#include <string>
#include <unistd.h>

class BenchMachine {
public:
    BenchMachine() {
        root_ =
            std::filesystem::temp_directory_path() / ("olvek_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "C" / "Olvek Tools");
        std::filesystem::create_directories(root_ / "C" / "Korven" / "USER");
        platform::resetMachine(root_);
        platform::setModulePath("C:\\Olvek Tools\\OlvekTools.so");
    }
    ~BenchMachine() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchMachine(const BenchMachine &) = delete;
    BenchMachine &operator=(const BenchMachine &) = delete;

private:
    std::filesystem::path root_;
};
