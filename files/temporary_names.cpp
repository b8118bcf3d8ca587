/*
 * Makes and recognises the hidden names that files bear until they get their final one, and clears
 * away those left behind. Building and recognising share the suffix, the number of random
 * characters and the alphabet below, so a change to one of these changes both, and files left
 * under the old form are no longer swept. The sweep walks a folder under a FolderLock and hands
 * each matching name to os_remove_unlocked.
 */
#include "temporary_names.h"

#include <filesystem>
#include <random>

#include "folder_lock.h"
#include "os_files.h"

namespace fs = std::filesystem;

namespace {

constexpr char SUFFIX[] = ".part";
constexpr std::size_t SUFFIX_LEN = sizeof SUFFIX - 1;
constexpr std::size_t RANDOM_CHARS = 6;
constexpr std::size_t LONGEST_NAME = 12;  // an 8.3 name with its dot
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string random_chars() {
    static std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive and sizeof counts the closing NUL: 63 - 2 = 61 is the index of the
    // last character.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof ALPHABET - 2);
    std::string chars(RANDOM_CHARS, ' ');
    for (char& c : chars) {
        c = ALPHABET[pick(generator)];
    }
    return chars;
}

bool is_random_char(char c) {
    return c != '\0' && std::string_view(ALPHABET).find(c) != std::string_view::npos;
}

}  // namespace

std::string directory_of(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    // The separator stays with the directory, so directory and name joined give the path back:
    // "out/A.DAT" gives "out/".
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string temporary_name_for(const std::string& final_path) {
    const std::string directory = directory_of(final_path);
    const std::string name = final_path.substr(directory.size());
    return directory + "." + name + "." + random_chars() + SUFFIX;
}

bool is_temporary_name(std::string_view name) {
    // "." NAME "." XXXXXX ".part"
    constexpr std::size_t TAIL = 1 + RANDOM_CHARS + SUFFIX_LEN;
    // TAIL is 1 + 6 + 5 = 12, so a name has from 14 characters (a NAME of one) to 25 (a NAME of
    // twelve).
    if (name.size() < 2 + TAIL || name.size() > 1 + LONGEST_NAME + TAIL || name.front() != '.' ||
        !name.ends_with(SUFFIX)) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - TAIL);
    if (tail.front() != '.') {
        return false;
    }
    for (char c : tail.substr(1, RANDOM_CHARS)) {
        if (!is_random_char(c)) {
            return false;
        }
    }
    return true;
}

void remove_stale_temporaries(const std::string& directory) {
    // What a receive that commits its pair keeps aside bears no lock of its own.
    const FolderLock lock(directory);
    std::error_code error;
    fs::directory_iterator entries(directory.empty() ? fs::path(".") : fs::path(directory), error);
    // An error ends the walk without an exception; what has not been reached by then stays in the
    // folder.
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path& path = entries->path();
        if (is_temporary_name(path.filename().string())) {
            os_remove_unlocked(path.string());
        }
    }
}
