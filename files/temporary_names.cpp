#include "temporary_names.h"

#include <filesystem>
#include <random>

#include "folder_lock.h"
#include "os_files.h"

namespace fs = std::filesystem;

namespace {

constexpr char SUFFIX[] = ".part";
constexpr char KEPT_SUFFIX[] = ".kept";
constexpr std::size_t SUFFIX_LEN = sizeof SUFFIX - 1;
constexpr std::size_t RANDOM_CHARS = 6;
constexpr std::size_t LONGEST_NAME = 12;  // an 8.3 name with its dot
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// "." NAME "." XXXXXX ".part": what follows NAME.
constexpr std::size_t TEMPORARY_TAIL = 1 + RANDOM_CHARS + SUFFIX_LEN;

bool is_random_char(char c) {
    return c != '\0' && std::string_view(ALPHABET).find(c) != std::string_view::npos;
}

bool has_temporary_tail(std::string_view name) {
    if (name.size() < TEMPORARY_TAIL || !name.ends_with(SUFFIX)) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - TEMPORARY_TAIL);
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

// What a receive that commits its pair keeps aside bears no lock of its own: a folder that
// another receive commits into now is left to the clean-up after that receive.
template <typename IsStale>
void remove_stale(const std::string& directory, IsStale is_stale) {
    FolderLocks lock;
    if (!lock.take_if_free(directory)) {
        return;
    }
    std::error_code error;
    fs::directory_iterator entries(directory.empty() ? fs::path(".") : fs::path(directory), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path& path = entries->path();
        if (is_stale(path.filename().string())) {
            os_remove_unlocked(path.string());
        }
    }
}

}  // namespace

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

std::string directory_of(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    // The separator stays with the directory, so directory and name joined give the path back:
    // "out/A.DAT" gives "out/".
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string file_name_of(const std::string& path) {
    return path.substr(directory_of(path).size());
}

std::string temporary_name_for(const std::string& final_path) {
    return directory_of(final_path) + "." + file_name_of(final_path) + "." + random_chars() +
           SUFFIX;
}

std::string kept_name_for(const std::string& final_path, const std::string& tag) {
    return final_path + "." + tag + KEPT_SUFFIX;
}

bool is_temporary_name(std::string_view name) {
    return name.size() >= 2 + TEMPORARY_TAIL && name.size() <= 1 + LONGEST_NAME + TEMPORARY_TAIL &&
           name.front() == '.' && has_temporary_tail(name);
}

bool is_temporary_name_of(std::string_view name, std::string_view file_name) {
    return name.size() == 1 + file_name.size() + TEMPORARY_TAIL && name.front() == '.' &&
           name.substr(1, file_name.size()) == file_name && has_temporary_tail(name);
}

void remove_stale_temporaries(const std::string& directory) {
    remove_stale(directory, [](std::string_view name) { return is_temporary_name(name); });
}

void remove_stale_temporaries_of(const std::string& path) {
    const std::string file_name = file_name_of(path);
    remove_stale(directory_of(path), [&file_name](std::string_view name) {
        return is_temporary_name_of(name, file_name);
    });
}
