#include <gtest/gtest.h>

#include "frontends/console/program_access.h"

namespace {

constexpr const char* SYSTEM = "S-1-5-18";
constexpr const char* ADMINISTRATORS = "S-1-5-32-544";
constexpr const char* USERS = "S-1-5-32-545";
constexpr const char* AUTHENTICATED_USERS = "S-1-5-11";
constexpr const char* INSTALLER = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr const char* ANNA = "S-1-5-21-1004336348-1177238915-682003330-1001";
constexpr std::uint32_t FULL = 0x1f01ff;
constexpr std::uint32_t READ_EXECUTE = 0x1200a9;
constexpr std::uint32_t MODIFY = 0x1301bf;
constexpr std::uint32_t ADD_SUBFOLDER = 0x4;
constexpr std::uint32_t GENERIC_ALL = 0x10000000;

// Folders as Windows makes them, and who of them a service's program would be at the mercy of.
TEST(ProgramAccess, OnlyAdministratorsAndTheSystemMayChangeAServicesProgram) {
    struct AccessCase {
        const char* what;
        ObjectAccess access;
        std::uint32_t rights;
        std::vector<std::string> trusted;
        std::optional<std::string> changer;
    };
    const AccessCase cases[] = {
        {"a folder in Program Files",
         {INSTALLER,
          true,
          {{INSTALLER, FULL},
           {SYSTEM, MODIFY},
           {SYSTEM, GENERIC_ALL, true},
           {ADMINISTRATORS, MODIFY},
           {USERS, READ_EXECUTE},
           {"S-1-3-0", GENERIC_ALL, true},
           {"S-1-15-2-1", READ_EXECUTE}}},
         CHANGE_RIGHTS,
         {},
         std::nullopt},
        {"the installation for one user, in the user's profile",
         {ANNA, true, {{SYSTEM, FULL}, {ADMINISTRATORS, FULL}, {ANNA, FULL}}},
         CHANGE_RIGHTS,
         {},
         ANNA},
        {"a folder made below C:\\, which lets signed-in users change what is below it",
         {ADMINISTRATORS,
          true,
          {{ADMINISTRATORS, FULL},
           {SYSTEM, FULL},
           {USERS, READ_EXECUTE},
           {AUTHENTICATED_USERS, MODIFY}}},
         CHANGE_RIGHTS,
         {},
         AUTHENTICATED_USERS},
        {"C:\\ itself, where signed-in users may only add folders",
         {INSTALLER,
          true,
          {{ADMINISTRATORS, FULL},
           {SYSTEM, FULL},
           {USERS, READ_EXECUTE},
           {AUTHENTICATED_USERS, MODIFY, true},
           {AUTHENTICATED_USERS, ADD_SUBFOLDER}}},
         REPLACE_RIGHTS,
         {},
         std::nullopt},
        {"a folder whose owner is a user, who may give himself any right",
         {ANNA, true, {{SYSTEM, FULL}, {ADMINISTRATORS, FULL}, {USERS, READ_EXECUTE}}},
         CHANGE_RIGHTS,
         {},
         ANNA},
        {"the same owner, kept to reading by the owner's own entry",
         {ANNA, true, {{SYSTEM, FULL}, {ADMINISTRATORS, FULL}, {"S-1-3-4", READ_EXECUTE}}},
         CHANGE_RIGHTS,
         {},
         std::nullopt},
        {"a folder without a list, which everyone may change",
         {ADMINISTRATORS, false, {}},
         CHANGE_RIGHTS,
         {},
         "S-1-1-0"},
        {"an administrator's own folder where user account control is off",
         {ANNA, true, {{SYSTEM, FULL}, {ANNA, FULL}}},
         CHANGE_RIGHTS,
         {ANNA},
         std::nullopt},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(untrusted_changer(c.access, c.rights, c.trusted), c.changer);
    }
}

}  // namespace
