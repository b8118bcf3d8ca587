#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Who may change what a service starts, judged from the access lists of Windows: the program
// file, its folder, and each folder above it. Plain data, so that the judgement is tested without
// the system.

// An entry of an access list that allows rights (entries that deny are no guard: a group's deny
// leaves its members other ways in).
struct AccessEntry {
    std::string sid;            // "S-1-5-32-545"
    std::uint32_t rights;       // the access mask, generic rights as they stand
    bool inherit_only = false;  // for what lies below the object, not the object itself
};

struct ObjectAccess {
    std::string owner;     // the owner's SID: the owner may always change the list
    bool has_list = true;  // an object without a list lets everyone do everything
    std::vector<AccessEntry> entries;
};

// The rights that change a file or folder: its data, its entries, deleting it, its list, its
// owner.
inline constexpr std::uint32_t CHANGE_RIGHTS =
    0x2 | 0x4 | 0x40 | 0x10000 | 0x40000 | 0x80000 | 0x10000000 | 0x40000000;
// The rights over a folder above that let one put another folder in the place of the one below:
// deleting (renaming) what it holds, its list, its owner.
inline constexpr std::uint32_t REPLACE_RIGHTS = 0x40 | 0x40000 | 0x80000 | 0x10000000;

// The system, the administrators and the installer of Windows, and the owner's rights' own SID.
bool is_administrator_sid(const std::string& sid);

// The first SID that may do any of `rights` to the object, or owns it, and is neither an
// administrator's nor one of `trusted`; nullopt when there is none. "S-1-1-0" (everyone) for an
// object without a list.
std::optional<std::string> untrusted_changer(const ObjectAccess& access, std::uint32_t rights,
                                             const std::vector<std::string>& trusted);
