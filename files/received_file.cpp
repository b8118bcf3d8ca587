#include "received_file.h"

#include <random>

#include "os_files.h"

namespace {

constexpr int NAME_ATTEMPTS = 100;
constexpr int RANDOM_CHARS = 6;

// Up to and including the last separator; empty for a name in the current directory.
std::string directory_of(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string random_chars() {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
    std::string chars(RANDOM_CHARS, ' ');
    for (char& c : chars) {
        c = alphabet[pick(generator)];
    }
    return chars;
}

}  // namespace

ReceivedFile::~ReceivedFile() {
    discard();
}

FileError ReceivedFile::create(const std::string& final_path, bool binary) {
    discard();
    const std::string directory = directory_of(final_path);
    const std::string name = final_path.substr(directory.size());
    // A hidden name that no 8.3 name can take, made new with exclusive creation so that nothing
    // that already exists is ever written over before commit().
    for (int attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        std::string candidate = directory + "." + name + "." + random_chars() + ".part";
        if (stream_.create_new(candidate, binary)) {
            final_path_ = final_path;
            temp_path_ = std::move(candidate);
            return FileError::none;
        }
        if (stream_.last_error() != FileError::already_exists) {
            return stream_.last_error();
        }
    }
    return FileError::other;
}

bool ReceivedFile::commit() {
    if (temp_path_.empty()) {
        return false;
    }
    bool stored = stream_.flush(true);
    stored = stream_.close() && stored;
    if (!stored || !rename_file(temp_path_, final_path_)) {
        discard();
        return false;
    }
    temp_path_.clear();
    os_sync_directory(directory_of(final_path_));
    return true;
}

void ReceivedFile::discard() {
    stream_.close();
    if (!temp_path_.empty()) {
        remove_file(temp_path_);
        temp_path_.clear();
    }
}
