#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/lock_holder_posix.h"
#include "file_faults.h"
#include "os_files.h"
#include "settings/replace_file.h"

namespace {

// Our new files are private until they are complete: os_take_attributes gives them their
// permissions before they take their final names.
constexpr mode_t NEW_FILE_MODE = 0600;

OsFileStatus status_of(const struct stat& info) {
    return {static_cast<std::int64_t>(info.st_size), info.st_mtime};
}

std::FILE* stream_of(int fd, const std::string& path, bool remove_on_failure) {
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        const int saved = errno;
        ::close(fd);
        if (remove_on_failure) {
            ::unlink(path.c_str());
        }
        errno = saved;
    }
    return file;
}

// The same file as the name still names: not removed or replaced since it was opened.
bool still_named(int fd, const std::string& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The lock that tells a live receive's files from those a killed one left. flock, not a
// record lock: it belongs to the open file, so no other descriptor of this process drops it.
bool lock(int fd) {
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Locked, or on a file system that has no such locks: there the clean-up, which cannot take
// the lock either, removes nothing.
bool lock_where_possible(int fd) {
    return lock(fd) || errno != EWOULDBLOCK;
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

std::optional<FreeSpace> os_free_space(const std::string& directory) {
    struct statvfs info {};
    if (::statvfs(directory.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // f_frsize is the unit of f_bavail, and the one that files are given their blocks in.
    const auto block = static_cast<std::uint64_t>(info.f_frsize);
    return FreeSpace{static_cast<std::uint64_t>(info.f_bavail) * block, block};
}

std::optional<EntryKind> os_entry_kind(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return EntryKind::absent;
        }
        return std::nullopt;
    }
    if (S_ISREG(info.st_mode)) {
        return EntryKind::regular;
    }
    if (S_ISDIR(info.st_mode)) {
        return EntryKind::folder;
    }
    return S_ISLNK(info.st_mode) ? EntryKind::link : EntryKind::other;
}

bool os_may_write(const std::string& path) {
    // The effective user decides, as when the file is opened.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::optional<std::string> os_link_target(const std::string& path) {
    char* target = ::realpath(path.c_str(), nullptr);
    if (target == nullptr) {
        return std::nullopt;
    }
    std::string full = target;
    std::free(target);
    return full;
}

std::FILE* os_create_new(const std::string& path, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NEW_FILE_MODE);
    if (fd < 0) {
        return nullptr;
    }
    // Between the creation and the lock the clean-up of another receive may have taken the file
    // for a stale one and removed it: then the name is to be made again.
    if (!lock_where_possible(fd) || !still_named(fd, path)) {
        ::close(fd);
        errno = EEXIST;
        return nullptr;
    }
    return stream_of(fd, path, true);
}

std::FILE* os_open_for_overwrite(const std::string& path, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return nullptr;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    return stream_of(fd, path, false);
}

bool os_truncate_here(std::FILE* file, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
    const off_t end = ::ftello(file);
    return end >= 0 && std::fflush(file) == 0 && ::ftruncate(::fileno(file), end) == 0;
}

bool os_sync_stream(std::FILE* file, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
    return ::fsync(::fileno(file)) == 0;
}

void os_sync_directory(const std::string& directory) {
    const int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool os_rename(const std::string& from, const std::string& to, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool os_rename_new(const std::string& from, const std::string& to, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
#endif
    // A file system that cannot refuse the replacement itself: between the look and the rename,
    // the folder's lock keeps the other receives out.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool os_link(const std::string& from, const std::string& to, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
    return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
}

bool os_take_attributes(std::FILE* file, const std::string& older, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
    return std::fflush(file) == 0 && take_attributes(::fileno(file), older);
}

std::intptr_t os_try_lock_folder(const std::string& directory) {
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (!lock(fd)) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

std::string os_folder_lock_holder(const std::string& directory) {
    struct stat info {};
    std::optional<pid_t> holder;
    if (::stat(directory.empty() ? "." : directory.c_str(), &info) == 0) {
        holder = flock_holder(info);
    }
    return holder ? process_text(*holder) : "another program";
}

void os_unlock_folder(std::intptr_t lock) {
    if (lock >= 0) {
        ::close(static_cast<int>(lock));
    }
}

bool os_append(const std::string& path, std::string_view bytes) {
    // Never waiting in the open: a FIFO put under the name fails without a reader (ENXIO).
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        return false;
    }
    ssize_t written = 0;
    while ((written = ::write(fd, bytes.data(), bytes.size())) < 0 && errno == EINTR) {
    }
    // A second write for the rest could land after another process's line.
    const bool whole = written == static_cast<ssize_t>(bytes.size());
    if (written >= 0 && !whole) {
        errno = ENOSPC;
    }
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return whole;
}

bool os_remove_unlocked(const std::string& path) {
    // Not blocking, not following a link: whatever stands under the name, the look costs nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool removed = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && lock(fd) &&
                         still_named(fd, path) && ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}

bool os_error_is_device_full(int error_number) {
    return error_number == ENOSPC || error_number == EDQUOT;
}

bool is_reserved_device_name(const std::string&, const std::string&) {
    return false;
}
