#include "demo_folder.h"

#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int TRIES = 100;
constexpr int SUFFIX_LENGTH = 6;
constexpr const char* LETTERS = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr int LETTER_COUNT = 36;

}  // namespace

DemoFolder::~DemoFolder() {
    if (!path_.empty()) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
}

bool DemoFolder::make(const char* prefix) {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) {
        return false;
    }
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> letter(0, LETTER_COUNT - 1);
    for (int i = 0; i < TRIES; ++i) {
        std::string name = prefix;
        for (int k = 0; k < SUFFIX_LENGTH; ++k) {
            name += LETTERS[letter(random)];
        }
        // True only for a folder that did not exist: none of another program's is taken.
        if (fs::create_directory(base / name, error)) {
            path_ = base / name;
            // Only its user's, as a folder of mkdtemp is.
            fs::permissions(path_, fs::perms::owner_all, error);
            return true;
        }
    }
    return false;
}
