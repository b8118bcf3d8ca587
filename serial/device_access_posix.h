#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

// Who wants a device: what its permissions are judged against.
struct DeviceUser {
    uid_t uid = 0;
    std::string name;
    std::vector<gid_t> groups;  // the groups of this login, its own first
};

// The user this program runs as (its effective user and this login's groups).
DeviceUser this_user();

// Whether the user may read and write a node of this mode and owner.
bool may_open(const struct stat& node, const DeviceUser& user);

// What the user can do about a node it may not open: the group that would let it in, or whom
// the node allows.
std::string access_hint(const struct stat& node, const DeviceUser& user);
