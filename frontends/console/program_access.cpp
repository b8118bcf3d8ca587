#include "program_access.h"

#include <algorithm>

namespace {

constexpr const char* EVERYONE = "S-1-1-0";
constexpr const char* CREATOR_OWNER = "S-1-3-0";
// An entry for it takes the place of the owner's own rights over the list.
constexpr const char* OWNER_RIGHTS = "S-1-3-4";

const char* const ADMINISTRATORS[] = {
    "S-1-5-18",                                                        // the system
    "S-1-5-32-544",                                                    // the administrators
    "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464",  // the installer
};

bool trusted_sid(const std::string& sid, const std::vector<std::string>& trusted) {
    return is_administrator_sid(sid) ||
           std::find(trusted.begin(), trusted.end(), sid) != trusted.end();
}

}  // namespace

bool is_administrator_sid(const std::string& sid) {
    return std::find(std::begin(ADMINISTRATORS), std::end(ADMINISTRATORS), sid) !=
           std::end(ADMINISTRATORS);
}

std::optional<std::string> untrusted_changer(const ObjectAccess& access, std::uint32_t rights,
                                             const std::vector<std::string>& trusted) {
    if (!access.has_list) {
        return EVERYONE;
    }
    bool owner_restricted = false;
    for (const AccessEntry& entry : access.entries) {
        if (entry.inherit_only || entry.sid == CREATOR_OWNER) {
            continue;
        }
        const bool for_owner = entry.sid == OWNER_RIGHTS;
        owner_restricted = owner_restricted || for_owner;
        const std::string& who = for_owner ? access.owner : entry.sid;
        if ((entry.rights & rights) != 0 && !trusted_sid(who, trusted)) {
            return who;
        }
    }
    if (!owner_restricted && !trusted_sid(access.owner, trusted)) {
        return access.owner;
    }
    return std::nullopt;
}
