// This computer as the SCM service commands see it: the program, the paths as a service finds
// them, the service's folder and log, a password typed at the console.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <iostream>
#include <memory>

#include "ansi_text_win32.h"
#include "service_system_win32.h"

namespace {

// The services' folder: the system and administrators change it, every user may read it (the
// logs are for `ostrel status`), and nothing of its parent's rights is inherited: under
// %ProgramData% any user may put files, which a service would then take for its own.
constexpr const wchar_t* DATA_FOLDER_ACCESS =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
constexpr const char* DATA_FOLDER_NAME = "Ostrel";

struct LocalFree_ {
    void operator()(void* memory) const { LocalFree(memory); }
};

std::optional<std::wstring> full_path(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    full.resize(length);
    return full;
}

// Why a service does not see the drive of a path: mapped to a share, or SUBST, for this user's
// logon alone; empty when it does.
std::string drive_problem(const std::wstring& path) {
    if (path.size() < 2 || path[1] != L':') {
        return {};
    }
    const std::wstring drive = path.substr(0, 2);
    if (GetDriveTypeW((drive + L"\\").c_str()) == DRIVE_REMOTE) {
        return "drive " + code_page_text(drive).value_or("") +
               " is mapped for this user's logon, and a service has no mapped drives";
    }
    wchar_t target[MAX_PATH] = {};
    if (QueryDosDeviceW(drive.c_str(), target, MAX_PATH) != 0 &&
        std::wstring_view(target).starts_with(L"\\??\\")) {
        return "drive " + code_page_text(drive).value_or("") +
               " stands for a folder (SUBST) for this user's logon alone, which a service does "
               "not see";
    }
    return {};
}

// The SID of an account as its name or one of the service accounts' names gives it.
std::optional<std::vector<BYTE>> account_sid(const std::string& account) {
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (_stricmp(account.c_str(), SERVICE_ACCOUNT) == 0) {
        if (!CreateWellKnownSid(WinLocalServiceSid, nullptr, sid.data(), &size)) {
            return std::nullopt;
        }
        return sid;
    }
    wchar_t domain[256];
    DWORD domain_size = 256;
    SID_NAME_USE use;
    if (!LookupAccountNameW(nullptr, wide_text(account).c_str(), sid.data(), &size, domain,
                            &domain_size, &use)) {
        return std::nullopt;
    }
    return sid;
}

bool protect_data_folder(const std::wstring& folder, SystemError& error) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(DATA_FOLDER_ACCESS, SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
        error = last_system_error();
        return false;
    }
    const std::unique_ptr<void, LocalFree_> owned(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    if (CreateDirectoryW(folder.c_str(), &attributes)) {
        return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        error = last_system_error();
        return false;
    }
    // One there already is made so again.
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL access = nullptr;
    GetSecurityDescriptorDacl(descriptor, &present, &access, &defaulted);
    const DWORD set =
        SetNamedSecurityInfoW(const_cast<wchar_t*>(folder.c_str()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, access, nullptr);
    if (set != ERROR_SUCCESS) {
        error = system_error(set);
        return false;
    }
    return true;
}

// The account may append to the log (and read it), besides what the log's folder allows.
bool let_account_append(const std::wstring& log, const std::string& account, SystemError& error) {
    std::optional<std::vector<BYTE>> sid = account_sid(account);
    if (!sid) {
        error = last_system_error();
        return false;
    }
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD got = GetNamedSecurityInfoW(log.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                      nullptr, nullptr, &current, nullptr, &descriptor);
    if (got != ERROR_SUCCESS) {
        error = system_error(got);
        return false;
    }
    const std::unique_ptr<void, LocalFree_> owned(descriptor);
    EXPLICIT_ACCESSW grant{};
    grant.grfAccessPermissions = FILE_GENERIC_READ | FILE_GENERIC_WRITE;
    grant.grfAccessMode = GRANT_ACCESS;
    grant.grfInheritance = NO_INHERITANCE;
    grant.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    grant.Trustee.ptstrName = reinterpret_cast<wchar_t*>(sid->data());
    PACL updated = nullptr;
    got = SetEntriesInAclW(1, &grant, current, &updated);
    if (got != ERROR_SUCCESS) {
        error = system_error(got);
        return false;
    }
    const std::unique_ptr<void, LocalFree_> owned_update(updated);
    got = SetNamedSecurityInfoW(const_cast<wchar_t*>(log.c_str()), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION, nullptr, nullptr, updated, nullptr);
    if (got != ERROR_SUCCESS) {
        error = system_error(got);
        return false;
    }
    return true;
}

}  // namespace

std::string WindowsServices::program_path() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return code_page_text(path).value_or("");
        }
        path.resize(path.size() * 2);
    }
}

std::string WindowsServices::data_folder() {
    wchar_t* folder = nullptr;
    std::string data;
    if (SHGetKnownFolderPath(FOLDERID_ProgramData, 0, nullptr, &folder) == S_OK) {
        data = code_page_text(folder).value_or("");
    }
    CoTaskMemFree(folder);
    return data + "\\" + DATA_FOLDER_NAME;
}

std::optional<std::string> WindowsServices::service_path(const std::string& path,
                                                         std::string& why) {
    const std::optional<std::wstring> full = full_path(wide_text(path));
    if (!full) {
        why = "no path that the system can make whole";
        return std::nullopt;
    }
    if (why = drive_problem(*full); !why.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> text = code_page_text(*full);
    if (!text) {
        why = "this system's code page cannot hold the whole path";
    }
    return text;
}

bool WindowsServices::folder_exists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide_text(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::string> WindowsServices::service_program(const std::string& program) {
    std::string why;
    if (program.find_first_of("\\/:") != std::string::npos ||
        GetFileAttributesA(program.c_str()) != INVALID_FILE_ATTRIBUTES) {
        return service_path(program, why);
    }
    wchar_t found[MAX_PATH];
    if (SearchPathW(nullptr, wide_text(program).c_str(), L".exe", MAX_PATH, found, nullptr) == 0) {
        return std::nullopt;
    }
    return service_path(code_page_text(found).value_or(program), why);
}

bool WindowsServices::prepare_log(const std::string& log, const std::string& account,
                                  SystemError& error) {
    const std::wstring data = wide_text(data_folder());
    if (!protect_data_folder(data, error)) {
        return false;
    }
    const std::wstring path = wide_text(log);
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = last_system_error();
        return false;
    }
    CloseHandle(file);
    return let_account_append(path, account, error);
}

std::string WindowsServices::ask_password(const std::string& account) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    const bool console = GetConsoleMode(input, &mode) != 0;
    if (console) {
        std::cerr << "Password of " << account << ": " << std::flush;
        SetConsoleMode(input, mode & ~ENABLE_ECHO_INPUT);
    }
    std::string password;
    std::getline(std::cin, password);
    if (console) {
        SetConsoleMode(input, mode);
        std::cerr << '\n';
    }
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    return password;
}
