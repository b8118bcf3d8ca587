/*
 * Judges from a node's mode and owner whether a user may read and write it, and words the advice
 * when not. this_user() takes a snapshot of the user and groups; may_open() and access_hint()
 * compare it with the stat data without opening the device. access_hint() relies on may_open()
 * having refused the node, as it does not check that again.
 */
#include "device_access_posix.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>

namespace {

constexpr mode_t OWNER_READ_WRITE = S_IRUSR | S_IWUSR;
constexpr mode_t GROUP_READ_WRITE = S_IRGRP | S_IWGRP;
constexpr mode_t OTHERS_READ_WRITE = S_IROTH | S_IWOTH;

bool allows(const struct stat& node, mode_t bits) {
    // Both bits must be set: mode 0620 gives the group 0020, not 0060, so it is refused.
    return (node.st_mode & bits) == bits;
}

bool in_groups(gid_t group, const DeviceUser& user) {
    return std::find(user.groups.begin(), user.groups.end(), group) != user.groups.end();
}

// Whether the system's list of the group names the user, which this login then lacks only
// because the user joined it after logging in.
bool listed_member(const struct group& entry, const DeviceUser& user) {
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (user.name == *member) {
            return true;
        }
    }
    return false;
}

}  // namespace

DeviceUser this_user() {
    DeviceUser user;
    user.uid = geteuid();
    if (const struct passwd* entry = getpwuid(user.uid)) {
        user.name = entry->pw_name;
    }
    user.groups.push_back(getegid());
    // Size 0 only asks for the count. If the second call fails, its -1 adds nothing and the
    // effective group stands alone.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> others(static_cast<std::size_t>(std::max(count, 0)));
    const int got = getgroups(static_cast<int>(others.size()), others.data());
    user.groups.insert(user.groups.end(), others.begin(), others.begin() + std::max(got, 0));
    return user;
}

bool may_open(const struct stat& node, const DeviceUser& user) {
    if (user.uid == 0) {
        return true;
    }
    // The first class that fits decides alone: with mode 0060 the owner is refused even as a
    // member of the group.
    if (node.st_uid == user.uid) {
        return allows(node, OWNER_READ_WRITE);
    }
    if (in_groups(node.st_gid, user)) {
        return allows(node, GROUP_READ_WRITE);
    }
    return allows(node, OTHERS_READ_WRITE);
}

std::string access_hint(const struct stat& node, const DeviceUser& user) {
    const struct group* entry = getgrgid(node.st_gid);
    // Joining is advised only where it would help: the group has both bits, has a name and is not
    // group 0.
    if (allows(node, GROUP_READ_WRITE) && node.st_gid != 0 && entry != nullptr &&
        !in_groups(node.st_gid, user)) {
        const std::string group = entry->gr_name;
        if (listed_member(*entry, user)) {
            return "you joined its group " + group + " after this login began: log in again";
        }
        return "it belongs to the group " + group + ", which you are not in: join it (sudo " +
               "usermod -aG " + group + " $USER) and log in again";
    }
    const struct passwd* owner = getpwuid(node.st_uid);
    return "only " + std::string(owner != nullptr ? owner->pw_name : "its owner") +
           " may open it (a udev rule, or a group of its own, can let others in)";
}
