#include <windows.h>

#include <filesystem>
#include <string>

#include "settings_location.h"

// The only place that asks the operating system where the program lies.
std::string executable_dir() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).parent_path().string();
        }
        path.resize(path.size() * 2);
    }
}
