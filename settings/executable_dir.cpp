#include <filesystem>

#include "settings_location.h"

// The only place that asks the operating system where the program lies.
std::string executable_dir() {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.parent_path().string();
}
