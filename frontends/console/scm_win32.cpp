// The service control manager, as the SCM service commands use it.
#include <windows.h>

#include <algorithm>
#include <memory>

#include "ansi_text_win32.h"
#include "app/windows_command_line.h"
#include "base/windows_text.h"
#include "service_system_win32.h"

namespace {

// How often a wait for a pending service looks again at the least and the most, as the system
// advises: a tenth of the service's hint, within these bounds.
constexpr DWORD LEAST_LOOK_MS = 250;
constexpr DWORD MOST_LOOK_MS = 5000;
// A service whose checkpoint stays where it is longer than its hint, and this, is not waited for.
constexpr DWORD PATIENCE_MS = 30'000;
constexpr DWORD EXIT_WAIT_MS = 10'000;

struct HandleCloser {
    void operator()(SC_HANDLE handle) const { CloseServiceHandle(handle); }
};
using ServiceHandle = std::unique_ptr<std::remove_pointer_t<SC_HANDLE>, HandleCloser>;

ServiceHandle open_manager(DWORD access, SystemError& error) {
    ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, access));
    if (!manager) {
        error = last_system_error();
    }
    return manager;
}

ServiceHandle open_service(const std::string& name, DWORD access, SystemError& error) {
    const ServiceHandle manager = open_manager(SC_MANAGER_CONNECT, error);
    if (!manager) {
        return nullptr;
    }
    ServiceHandle service(OpenServiceW(manager.get(), wide_text(name).c_str(), access));
    if (!service) {
        error = last_system_error();
    }
    return service;
}

std::string text_of(const wchar_t* text) {
    return text == nullptr ? std::string() : code_page_text(text).value_or("?");
}

// A setting of the second kind, read into a buffer of the size it asks for; empty when the
// system keeps none such (an older one, or Wine).
std::vector<BYTE> config2(SC_HANDLE service, DWORD level) {
    DWORD needed = 0;
    QueryServiceConfig2W(service, level, nullptr, 0, &needed);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        return {};
    }
    std::vector<BYTE> buffer(needed);
    if (!QueryServiceConfig2W(service, level, buffer.data(), needed, &needed)) {
        return {};
    }
    return buffer;
}

std::optional<Recovery> recovery_of(SC_HANDLE service) {
    const std::vector<BYTE> actions = config2(service, SERVICE_CONFIG_FAILURE_ACTIONS);
    const std::vector<BYTE> flag = config2(service, SERVICE_CONFIG_FAILURE_ACTIONS_FLAG);
    if (actions.empty() || flag.empty()) {
        return std::nullopt;
    }
    const auto& failure = *reinterpret_cast<const SERVICE_FAILURE_ACTIONSW*>(actions.data());
    Recovery recovery;
    recovery.reset_seconds = failure.dwResetPeriod;
    for (DWORD i = 0; i < failure.cActions; ++i) {
        if (failure.lpsaActions[i].Type != SC_ACTION_RESTART) {
            return recovery;
        }
        recovery.restart_ms.push_back(failure.lpsaActions[i].Delay);
    }
    recovery.on_error_exit = reinterpret_cast<const SERVICE_FAILURE_ACTIONS_FLAG*>(flag.data())
                                 ->fFailureActionsOnNonCrashFailures != FALSE;
    return recovery;
}

// The settings of the second kind; those that the system does not know it leaves out.
bool configure(SC_HANDLE service, const ServiceDefinition& definition, SystemError& error) {
    std::wstring description = wide_text(definition.description);
    SERVICE_DESCRIPTIONW described{description.data()};
    SERVICE_DELAYED_AUTO_START_INFO delayed{TRUE};
    std::vector<SC_ACTION> actions;
    for (const std::uint32_t delay : definition.recovery.restart_ms) {
        actions.push_back({SC_ACTION_RESTART, delay});
    }
    SERVICE_FAILURE_ACTIONSW failure{definition.recovery.reset_seconds, nullptr, nullptr,
                                     static_cast<DWORD>(actions.size()), actions.data()};
    SERVICE_FAILURE_ACTIONS_FLAG on_error{definition.recovery.on_error_exit ? TRUE : FALSE};
    const std::pair<DWORD, void*> settings[] = {
        {SERVICE_CONFIG_DESCRIPTION, &described},
        {SERVICE_CONFIG_DELAYED_AUTO_START_INFO, &delayed},
        {SERVICE_CONFIG_FAILURE_ACTIONS, &failure},
        {SERVICE_CONFIG_FAILURE_ACTIONS_FLAG, &on_error},
    };
    for (const auto& [level, info] : settings) {
        if (!ChangeServiceConfig2W(service, level, info) && GetLastError() != ERROR_INVALID_LEVEL) {
            error = last_system_error();
            return false;
        }
    }
    return true;
}

ServiceState state_of(DWORD state) {
    switch (state) {
        case SERVICE_STOPPED:
            return ServiceState::stopped;
        case SERVICE_START_PENDING:
            return ServiceState::starting;
        case SERVICE_STOP_PENDING:
            return ServiceState::stopping;
        case SERVICE_RUNNING:
            return ServiceState::running;
        default:
            return ServiceState::other;
    }
}

std::optional<SERVICE_STATUS_PROCESS> raw_status(SC_HANDLE service, SystemError& error) {
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                              sizeof status, &needed)) {
        error = last_system_error();
        return std::nullopt;
    }
    return status;
}

ServiceStatus status_of(const SERVICE_STATUS_PROCESS& raw) {
    const DWORD exit_code = raw.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR
                                ? raw.dwServiceSpecificExitCode
                                : raw.dwWin32ExitCode;
    return {state_of(raw.dwCurrentState), exit_code, raw.dwProcessId};
}

}  // namespace

SystemError system_error(DWORD code) {
    SystemFault fault = SystemFault::other;
    switch (code) {
        case ERROR_ACCESS_DENIED:
            fault = SystemFault::denied;
            break;
        case ERROR_SERVICE_EXISTS:
        case ERROR_DUPLICATE_SERVICE_NAME:
            fault = SystemFault::exists;
            break;
        case ERROR_SERVICE_DOES_NOT_EXIST:
            fault = SystemFault::missing;
            break;
        case ERROR_SERVICE_MARKED_FOR_DELETE:
            fault = SystemFault::marked_for_delete;
            break;
        default:
            break;
    }
    return {fault, windows_text(code)};
}

SystemError last_system_error() {
    return system_error(GetLastError());
}

std::vector<std::string> WindowsServices::service_names(SystemError& error) {
    const ServiceHandle manager = open_manager(SC_MANAGER_ENUMERATE_SERVICE, error);
    if (!manager) {
        return {};
    }
    std::vector<BYTE> buffer;
    DWORD needed = 0;
    DWORD count = 0;
    DWORD resume = 0;
    std::vector<std::string> names;
    for (;;) {
        const BOOL done = EnumServicesStatusExW(
            manager.get(), SC_ENUM_PROCESS_INFO, SERVICE_WIN32_OWN_PROCESS, SERVICE_STATE_ALL,
            buffer.data(), static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr);
        if (!done && GetLastError() != ERROR_MORE_DATA) {
            error = last_system_error();
            return {};
        }
        const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            names.push_back(text_of(services[i].lpServiceName));
        }
        if (done) {
            return names;
        }
        buffer.resize(std::max<std::size_t>(needed, buffer.size()));
    }
}

std::optional<StoredService> WindowsServices::stored(const std::string& name, SystemError& error) {
    const ServiceHandle service = open_service(name, SERVICE_QUERY_CONFIG, error);
    if (!service) {
        return std::nullopt;
    }
    DWORD needed = 0;
    QueryServiceConfigW(service.get(), nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
    if (needed == 0 || !QueryServiceConfigW(service.get(), config, needed, &needed)) {
        error = last_system_error();
        return std::nullopt;
    }
    StoredService stored;
    stored.name = name;
    stored.display_name = text_of(config->lpDisplayName);
    std::wstring unheld;
    stored.command =
        command_line_words(config->lpBinaryPathName, unheld).value_or(std::vector<std::string>{});
    stored.account = text_of(config->lpServiceStartName);
    stored.automatic = config->dwStartType == SERVICE_AUTO_START;
    if (const std::vector<BYTE> delayed =
            config2(service.get(), SERVICE_CONFIG_DELAYED_AUTO_START_INFO);
        !delayed.empty()) {
        stored.delayed = reinterpret_cast<const SERVICE_DELAYED_AUTO_START_INFO*>(delayed.data())
                             ->fDelayedAutostart != FALSE;
    }
    if (const std::vector<BYTE> described = config2(service.get(), SERVICE_CONFIG_DESCRIPTION);
        !described.empty()) {
        stored.description =
            text_of(reinterpret_cast<const SERVICE_DESCRIPTIONW*>(described.data())->lpDescription);
    }
    stored.recovery = recovery_of(service.get());
    return stored;
}

bool WindowsServices::create(const ServiceDefinition& definition, SystemError& error) {
    const ServiceHandle manager = open_manager(SC_MANAGER_CREATE_SERVICE, error);
    if (!manager) {
        return false;
    }
    std::vector<std::wstring> command;
    for (const std::string& word : definition.command) {
        command.push_back(wide_text(word));
    }
    const std::wstring password = wide_text(definition.password);
    const ServiceHandle service(CreateServiceW(
        manager.get(), wide_text(definition.name).c_str(),
        wide_text(definition.display_name).c_str(), SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
        SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, windows_command_line(command).c_str(), nullptr,
        nullptr, nullptr, wide_text(definition.account).c_str(),
        password.empty() ? nullptr : password.c_str()));
    if (!service) {
        error = last_system_error();
        return false;
    }
    if (!configure(service.get(), definition, error)) {
        DeleteService(service.get());
        return false;
    }
    return true;
}

bool WindowsServices::remove(const std::string& name, SystemError& error) {
    const ServiceHandle service = open_service(name, DELETE, error);
    if (!service || !DeleteService(service.get())) {
        if (service) {
            error = last_system_error();
        }
        return false;
    }
    return true;
}

bool WindowsServices::start(const std::string& name, SystemError& error) {
    const ServiceHandle service = open_service(name, SERVICE_START, error);
    if (!service) {
        return false;
    }
    if (!StartServiceW(service.get(), 0, nullptr) &&
        GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) {
        error = last_system_error();
        return false;
    }
    return true;
}

bool WindowsServices::ask_stop(const std::string& name, SystemError& error) {
    const ServiceHandle service = open_service(name, SERVICE_STOP, error);
    if (!service) {
        return false;
    }
    SERVICE_STATUS status{};
    if (!ControlService(service.get(), SERVICE_CONTROL_STOP, &status) &&
        GetLastError() != ERROR_SERVICE_NOT_ACTIVE) {
        error = last_system_error();
        return false;
    }
    return true;
}

std::optional<ServiceStatus> WindowsServices::status(const std::string& name, SystemError& error) {
    const ServiceHandle service = open_service(name, SERVICE_QUERY_STATUS, error);
    if (!service) {
        return std::nullopt;
    }
    const std::optional<SERVICE_STATUS_PROCESS> raw = raw_status(service.get(), error);
    return raw ? std::optional(status_of(*raw)) : std::nullopt;
}

std::optional<ServiceStatus> WindowsServices::await_change(const std::string& name,
                                                           ServiceState state, SystemError& error) {
    const ServiceHandle service = open_service(name, SERVICE_QUERY_STATUS, error);
    if (!service) {
        return std::nullopt;
    }
    std::optional<SERVICE_STATUS_PROCESS> raw = raw_status(service.get(), error);
    DWORD checkpoint = raw ? raw->dwCheckPoint : 0;
    ULONGLONG moved = GetTickCount64();
    while (raw && state_of(raw->dwCurrentState) == state) {
        Sleep(std::clamp<DWORD>(raw->dwWaitHint / 10, LEAST_LOOK_MS, MOST_LOOK_MS));
        raw = raw_status(service.get(), error);
        if (!raw) {
            break;
        }
        if (raw->dwCheckPoint != checkpoint) {
            checkpoint = raw->dwCheckPoint;
            moved = GetTickCount64();
        } else if (GetTickCount64() - moved > raw->dwWaitHint + PATIENCE_MS) {
            break;
        }
    }
    return raw ? std::optional(status_of(*raw)) : std::nullopt;
}

void WindowsServices::await_exit(std::uint32_t process_id) {
    if (process_id == 0) {
        return;
    }
    if (HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, process_id)) {
        WaitForSingleObject(process, EXIT_WAIT_MS);
        CloseHandle(process);
    }
}

ServiceSystem* system_services() {
    static WindowsServices services;
    return &services;
}
