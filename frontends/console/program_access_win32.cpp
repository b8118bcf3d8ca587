// Who other than an administrator may change the program that a service would run.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <filesystem>
#include <memory>

#include "ansi_text_win32.h"
#include "program_access.h"
#include "service_system_win32.h"

namespace {

struct LocalFree_ {
    void operator()(void* memory) const { LocalFree(memory); }
};

std::string sid_text(PSID sid) {
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(sid, &text)) {
        return {};
    }
    const std::unique_ptr<void, LocalFree_> owned(text);
    return code_page_text(text).value_or("");
}

std::optional<ObjectAccess> access_of(const std::wstring& path) {
    PSID owner = nullptr;
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                              nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const std::unique_ptr<void, LocalFree_> owned(descriptor);
    ObjectAccess access;
    access.owner = sid_text(owner);
    access.has_list = list != nullptr;
    for (DWORD i = 0; list != nullptr && i < list->AceCount; ++i) {
        ACE_HEADER* header = nullptr;
        if (!GetAce(list, i, reinterpret_cast<void**>(&header)) ||
            header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            continue;
        }
        const auto* allowed = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
        access.entries.push_back({sid_text(const_cast<DWORD*>(&allowed->SidStart)), allowed->Mask,
                                  (header->AceFlags & INHERIT_ONLY_ACE) != 0});
    }
    return access;
}

// An administrator who never runs with less than an administrator's rights (user account
// control is off, as on Wine) may change the program as any administrator may: the account of
// this process, when it is one.
std::vector<std::string> trusted_accounts() {
    BYTE administrators[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof administrators;
    BOOL member = FALSE;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size) ||
        !CheckTokenMembership(nullptr, administrators, &member) || !member) {
        return {};
    }
    DWORD uac = 1;
    DWORD uac_size = sizeof uac;
    if (RegGetValueW(HKEY_LOCAL_MACHINE,
                     L"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
                     L"EnableLUA", RRF_RT_REG_DWORD, nullptr, &uac, &uac_size) != ERROR_SUCCESS ||
        uac != 0) {
        return {};
    }
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        return {};
    }
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD length = 0;
    const BOOL got = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &length);
    CloseHandle(token);
    if (!got) {
        return {};
    }
    return {sid_text(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid)};
}

// The account of a SID as the system names it (DOMAIN\name), else the SID.
std::string account_name(const std::string& sid_string) {
    PSID sid = nullptr;
    if (!ConvertStringSidToSidW(wide_text(sid_string).c_str(), &sid)) {
        return sid_string;
    }
    const std::unique_ptr<void, LocalFree_> owned(sid);
    wchar_t name[256];
    wchar_t domain[256];
    DWORD name_size = 256;
    DWORD domain_size = 256;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, sid, name, &name_size, domain, &domain_size, &use)) {
        return sid_string;
    }
    const std::string account = code_page_text(name).value_or(sid_string);
    const std::string in = code_page_text(domain).value_or("");
    return in.empty() ? account : in + "\\" + account;
}

}  // namespace

std::optional<std::string> WindowsServices::program_writer(const std::string& program) {
    const std::vector<std::string> trusted = trusted_accounts();
    std::filesystem::path path = wide_text(program);
    std::uint32_t rights = CHANGE_RIGHTS;
    // The program and its folder must not change; no folder above it may be put aside for
    // another.
    for (int level = 0; !path.empty(); ++level) {
        const std::optional<ObjectAccess> access = access_of(path.wstring());
        if (!access) {
            return "whoever may change " + code_page_text(path.wstring()).value_or(program) +
                   ", whose access list cannot be read";
        }
        if (const std::optional<std::string> who = untrusted_changer(*access, rights, trusted)) {
            return account_name(*who);
        }
        if (level == 1) {
            rights = REPLACE_RIGHTS;
        }
        if (path == path.root_path() || path.parent_path() == path) {
            break;
        }
        path = path.parent_path();
    }
    return std::nullopt;
}
