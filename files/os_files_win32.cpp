#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string_view>

#include "file_faults.h"
#include "os_files.h"
#include "settings/system_errno.h"

namespace {

// The names that open a device in any folder, with any extension. CONIN$ and CONOUT$ are the
// console's two halves, which a name of the terminal's could reach just the same.
constexpr std::array<std::string_view, 6> DEVICE_NAMES = {"CON", "PRN",    "AUX",
                                                          "NUL", "CONIN$", "CONOUT$"};
constexpr std::array<std::string_view, 2> NUMBERED_DEVICES = {"COM", "LPT"};

OsFileStatus status_of(const struct _stat64& info) {
    return {static_cast<std::int64_t>(info.st_size), static_cast<std::time_t>(info.st_mtime)};
}

std::FILE* stream_of(int fd, const std::string& path, bool remove_on_failure) {
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "wb");
    if (file == nullptr) {
        const int saved = errno;
        ::_close(fd);
        if (remove_on_failure) {
            ::_unlink(path.c_str());
        }
        errno = saved;
    }
    return file;
}

bool is_numbered_device(std::string_view name) {
    for (std::string_view prefix : NUMBERED_DEVICES) {
        if (name.size() == prefix.size() + 1 && name.starts_with(prefix) && name.back() >= '1' &&
            name.back() <= '9') {
            return true;
        }
    }
    return false;
}

bool move_file(const std::string& from, const std::string& to, DWORD flags, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
    if (MoveFileExA(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH) == 0) {
        set_errno_from_system();
        return false;
    }
    return true;
}

}  // namespace

std::optional<OsFileStatus> os_file_status(const std::string& path) {
    struct _stat64 info {};
    if (::_stat64(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return status_of(info);
}

std::optional<OsFileStatus> os_stream_status(std::FILE* file) {
    struct _stat64 info {};
    if (::_fstat64(::_fileno(file), &info) != 0) {
        return std::nullopt;
    }
    return status_of(info);
}

bool os_local_time(std::time_t time, std::tm& local) {
    return ::localtime_s(&local, &time) == 0;
}

std::optional<FreeSpace> os_free_space(const std::string& directory) {
    ULARGE_INTEGER available{};
    if (GetDiskFreeSpaceExA(directory.c_str(), &available, nullptr, nullptr) == 0) {
        set_errno_from_system();
        return std::nullopt;
    }
    FreeSpace free{available.QuadPart, 1};
    // Files take whole clusters, which only the volume's root tells.
    char root[MAX_PATH];
    DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, clusters = 0;
    if (GetVolumePathNameA(directory.c_str(), root, sizeof root) != 0 &&
        GetDiskFreeSpaceA(root, &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                          &clusters) != 0) {
        free.block_size = std::uint64_t{sectors_per_cluster} * bytes_per_sector;
    }
    return free;
}

std::optional<EntryKind> os_entry_kind(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // As on POSIX, a name whose folder is missing is no entry; the creation then names why.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return EntryKind::absent;
        }
        set_errno_from_system();
        return std::nullopt;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return EntryKind::link;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::folder : EntryKind::regular;
}

bool os_may_write(const std::string& path) {
    return ::_access(path.c_str(), 2) == 0;
}

std::optional<std::string> os_link_target(const std::string& path) {
    HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        set_errno_from_system();
        return std::nullopt;
    }
    char target[MAX_PATH];
    const DWORD length = GetFinalPathNameByHandleA(file, target, sizeof target,
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (length == 0 || length >= sizeof target) {
        SetLastError(error);
        set_errno_from_system();
        return std::nullopt;
    }
    constexpr std::string_view LONG_PATH_PREFIX = "\\\\?\\";
    std::string full(target, length);
    if (full.starts_with(LONG_PATH_PREFIX)) {
        full.erase(0, LONG_PATH_PREFIX.size());
    }
    return full;
}

// A file open here cannot be removed by another process: the open handle is the lock.
std::FILE* os_create_new(const std::string& path, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return nullptr;
    }
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                           _S_IREAD | _S_IWRITE);
    return stream_of(fd, path, true);
}

std::FILE* os_open_for_overwrite(const std::string& path, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return nullptr;
    }
    const int fd = ::_open(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    return stream_of(fd, path, false);
}

bool os_truncate_here(std::FILE* file, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
    const __int64 end = ::_ftelli64(file);
    return end >= 0 && std::fflush(file) == 0 && ::_chsize_s(::_fileno(file), end) == 0;
}

bool os_sync_stream(std::FILE* file, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
    return ::_commit(::_fileno(file)) == 0;
}

// A rename is durable once MoveFileEx with MOVEFILE_WRITE_THROUGH returns; folders cannot be
// flushed here.
void os_sync_directory(const std::string&) {}

bool os_rename(const std::string& from, const std::string& to, FileFaults* faults) {
    return move_file(from, to, MOVEFILE_REPLACE_EXISTING, faults);
}

bool os_rename_new(const std::string& from, const std::string& to, FileFaults* faults) {
    return move_file(from, to, 0, faults);
}

bool os_link(const std::string& from, const std::string& to, FileFaults* faults) {
    if (file_operation_fails(faults)) {
        return false;
    }
    if (CreateHardLinkA(to.c_str(), from.c_str(), nullptr) == 0) {
        set_errno_from_system();
        return false;
    }
    return true;
}

// A new file takes the permissions of its folder, as the older one did.
bool os_take_attributes(std::FILE*, const std::string&, FileFaults* faults) {
    return !file_operation_fails(faults);
}

// A folder's handle takes no lock here: a mutex named after the folder's full path serves, held
// by the processes of this session.
std::intptr_t os_try_lock_folder(const std::string& directory) {
    char full[MAX_PATH];
    const DWORD length =
        GetFullPathNameA(directory.empty() ? "." : directory.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) {
        return -1;
    }
    // FNV-1a over the path in capitals: the same folder however it is spelt.
    std::uint64_t hash = 14695981039346656037ull;
    for (DWORD i = 0; i < length; ++i) {
        const char c = full[i] == '/' ? '\\' : full[i];
        hash = (hash ^ static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)))) *
               1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "Local\\ostrel-folder-%016llx",
                  static_cast<unsigned long long>(hash));
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    if (mutex == nullptr) {
        return -1;
    }
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        CloseHandle(mutex);
        errno = waited == WAIT_TIMEOUT ? EWOULDBLOCK : EINVAL;
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(mutex);
}

// The mutex tells nothing of its holder but that it is one of us.
std::string os_folder_lock_holder(const std::string&) {
    return "another receive into this folder";
}

void os_unlock_folder(std::intptr_t lock) {
    if (lock != -1) {
        HANDLE mutex = reinterpret_cast<HANDLE>(lock);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }
}

bool os_append(const std::string& path, std::string_view bytes) {
    // Opened for appending alone, every write goes to the end of the file as it is then.
    HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        set_errno_from_system();
        return false;
    }
    DWORD written = 0;
    const bool whole =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0 &&
        written == bytes.size();
    if (!whole) {
        set_errno_from_system();
    }
    CloseHandle(file);
    return whole;
}

bool os_remove_unlocked(const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

bool os_error_is_device_full(int error_number) {
    return error_number == ENOSPC;
}

bool is_reserved_device_name(const std::string& fname, const std::string&) {
    for (std::string_view device : DEVICE_NAMES) {
        if (fname == device) {
            return true;
        }
    }
    return is_numbered_device(fname);
}
