#include "temp_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

constexpr int CREATE_ATTEMPTS = 100;

}  // namespace

TempDir::TempDir() {
    // create_directory fails for a name that exists, so each directory is new, as with mkdtemp,
    // which not every system has.
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        char name[32];
        // The prefix takes 12 characters, the number 16 hex digits and the end one more: 29 of the
        // 32 bytes.
        std::snprintf(name, sizeof name, "ostrel-test-%016llx",
                      static_cast<unsigned long long>(random()));
        const fs::path candidate = fs::temp_directory_path() / name;
        std::error_code error;
        // An existing name gives false without an error and a failure gives false with one; both
        // lead to another try.
        if (fs::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken rights from the directory, and remove_all cannot empty one that its
    // owner may not write. The error codes keep both calls from throwing file system errors out of
    // a destructor.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string TempDir::operator/(const std::string& name) const {
    return name.empty() ? path_.string() + "/" : (path_ / name).string();
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TempDir::endless_device([[maybe_unused]] const std::string& name) const {
#ifdef _WIN32
    return "NUL";
#else
    const std::string path = (path_ / name).string();
    constexpr unsigned ZERO_MAJOR = 1;
    constexpr unsigned ZERO_MINOR = 5;
    // Root may still be refused a device node, so a failed mknod also falls through to /dev/zero.
    if (::geteuid() == 0 &&
        ::mknod(path.c_str(), S_IFCHR | 0666, makedev(ZERO_MAJOR, ZERO_MINOR)) == 0) {
        return path;
    }
    return "/dev/zero";
#endif
}

std::map<std::string, std::string> TempDir::snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(path_)) {
        if (entry.is_regular_file()) {
            // The name as it stands: a symbolic link under its own name, not its target's.
            std::string name = entry.path().lexically_relative(path_).string();
            files[name] = read(name);
        }
    }
    return files;
}
