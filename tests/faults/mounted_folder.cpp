#include "mounted_folder.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t FILLER_CHUNK = 4096;

}  // namespace

MountedFolder::~MountedFolder() {
    if (!folder_.empty()) {
        // Lazily, so that a process still holding a file there cannot keep the mount alive.
        umount2(folder_.c_str(), MNT_DETACH);
    }
}

bool MountedFolder::small_tmpfs(const std::string& folder, unsigned long bytes) {
    const std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return failed("mount -t tmpfs");
    }
    folder_ = folder;
    return true;
}

bool MountedFolder::read_only(const std::string& folder) {
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        return failed("mount --bind");
    }
    // Set before the remount: if that fails, the destructor still removes the bind mount.
    folder_ = folder;
    // A bind mount takes its flags only from a second, remounting call.
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        return failed("mount -o remount,bind,ro");
    }
    return true;
}

bool MountedFolder::failed(const char* what) {
    // Reads errno, so it must come straight after the call that failed.
    why_ = std::string(what) + ": " + std::strerror(errno);
    return false;
}

bool running_as_root() {
    return geteuid() == 0;
}

bool fill_the_disk(const std::string& filler) {
    std::FILE* file = std::fopen(filler.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const std::string chunk(FILLER_CHUNK, 'F');
    // Flushing each chunk makes a full disk show up inside the loop, not first at fclose.
    while (std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size() &&
           std::fflush(file) == 0) {
    }
    // Taken before fclose, which may change errno.
    const bool full = errno == ENOSPC;
    std::fclose(file);
    return full;
}

bool leave_free(const std::string& filler, unsigned long bytes) {
    const std::string folder = filler.substr(0, filler.find_last_of('/') + 1);
    struct statvfs disk {};
    if (statvfs(folder.c_str(), &disk) != 0) {
        return false;
    }
    const unsigned long free = disk.f_bavail * disk.f_frsize;
    if (free < bytes) {
        return false;
    }
    std::FILE* file = std::fopen(filler.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const std::string filling(free - bytes, 'F');
    const bool written = std::fwrite(filling.data(), 1, filling.size(), file) == filling.size();
    return std::fclose(file) == 0 && written;
}
