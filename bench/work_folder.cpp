#include "work_folder.h"

#include <cstdlib>
#include <filesystem>

std::string make_work_folder(const std::string& name) {
    std::string folder = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    return mkdtemp(folder.data()) != nullptr ? folder : std::string();
}
