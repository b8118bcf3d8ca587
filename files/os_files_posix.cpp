#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "os_files.h"

namespace {

OsFileStatus status_of(const struct stat& info) {
    return {static_cast<std::int64_t>(info.st_size), info.st_mtime};
}

}  // namespace

std::optional<OsFileStatus> os_file_status(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return status_of(info);
}

std::optional<OsFileStatus> os_stream_status(std::FILE* file) {
    struct stat info {};
    if (::fstat(::fileno(file), &info) != 0) {
        return std::nullopt;
    }
    return status_of(info);
}

bool os_local_time(std::time_t time, std::tm& local) {
    return ::localtime_r(&time, &local) != nullptr;
}

std::optional<std::uint64_t> os_free_space(const std::string& directory) {
    struct statvfs info {};
    if (::statvfs(directory.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
}

std::FILE* os_create_new(const std::string& path) {
    // 0666 leaves the permissions to the umask, as for any other file the user creates.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int saved = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = saved;
    }
    return file;
}

bool os_sync_stream(std::FILE* file) {
    return ::fsync(::fileno(file)) == 0;
}

void os_sync_directory(const std::string& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool os_rename(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool os_error_is_device_full(int error_number) {
    return error_number == ENOSPC || error_number == EDQUOT;
}

bool is_reserved_device_name(const std::string&, const std::string&) {
    return false;
}
