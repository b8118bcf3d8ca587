// Inside the process that the service control manager starts for an SCM service of ostrel: its
// dispatcher, the handler of its controls and the status it reports.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "ansi_text_win32.h"
#include "base/usage.h"
#include "event_log_win32.h"
#include "interrupt.h"
#include "service_console_win32.h"
#include "service_host.h"

namespace {

// How long the service control manager is to wait for the next word of a service that starts
// or stops: reading the options and the settings, or a transfer told to end and its port set
// back.
constexpr DWORD START_HINT_MS = 10'000;
constexpr DWORD STOP_HINT_MS = 15'000;

class WindowsSession : public ServiceSession {
  public:
    explicit WindowsSession(SERVICE_STATUS_HANDLE handle) : handle_(handle) {
        status_.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    }

    void starting() override { report(SERVICE_START_PENDING, 0, START_HINT_MS); }
    void running() override {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A stop that came while it started is not undone.
        if (status_.dwCurrentState == SERVICE_START_PENDING) {
            set(SERVICE_RUNNING, 0, 0);
        }
    }
    void stopped(ResultCode result) override { report(SERVICE_STOPPED, result, 0); }
    EventLog& events() override { return events_; }

    // The control handler's: STOP and SHUTDOWN.
    void stopping() { report(SERVICE_STOP_PENDING, 0, STOP_HINT_MS); }

  private:
    void report(DWORD state, int result, DWORD hint) {
        const std::lock_guard<std::mutex> lock(mutex_);
        set(state, result, hint);
    }
    void set(DWORD state, int result, DWORD hint) {
        const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
        status_.dwCheckPoint = pending && state == status_.dwCurrentState ? status_.dwCheckPoint + 1
                               : pending                                  ? 1
                                                                          : 0;
        status_.dwCurrentState = state;
        status_.dwControlsAccepted =
            state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
        // The result is the exit code, for `sc query` to show why the service ended.
        status_.dwWin32ExitCode = result == 0 ? NO_ERROR : ERROR_SERVICE_SPECIFIC_ERROR;
        status_.dwServiceSpecificExitCode = static_cast<DWORD>(result);
        status_.dwWaitHint = hint;
        SetServiceStatus(handle_, &status_);
    }

    SERVICE_STATUS_HANDLE handle_;
    std::mutex mutex_;
    SERVICE_STATUS status_{};
    SystemEventLog events_;
};

// The service of this process, for the system's callbacks, which take no other way in. The
// session lives on to the process's end: the control handler runs on the dispatcher's thread.
const std::function<int(ServiceSession&)>* hosted = nullptr;
std::optional<WindowsSession> session;
std::atomic<bool> session_made{false};
int hosted_result = 0;

DWORD WINAPI on_control(DWORD control, DWORD, void*, void*) {
    switch (control) {
        case SERVICE_CONTROL_STOP:
        case SERVICE_CONTROL_SHUTDOWN:
            // The stop of Ctrl-C: idle, the loop ends at once; in a transfer, it is aborted.
            if (session_made) {
                session->stopping();
            }
            interrupt_press();
            return NO_ERROR;
        case SERVICE_CONTROL_INTERROGATE:
            return NO_ERROR;
        default:
            return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

void WINAPI service_main(DWORD, LPWSTR* arguments) {
    const SERVICE_STATUS_HANDLE handle =
        RegisterServiceCtrlHandlerExW(arguments[0], on_control, nullptr);
    if (handle == nullptr) {
        hosted_result = Er_GENERAL;
        return;
    }
    interrupt_catch();
    SetConsoleCtrlHandler(service_console_event, TRUE);
    session.emplace(handle);
    session_made = true;
    hosted_result = (*hosted)(*session);
}

}  // namespace

BOOL WINAPI service_console_event(DWORD event) {
    return event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT ? TRUE : FALSE;
}

int host_service(const std::string& name, const std::function<int(ServiceSession&)>& serve) {
    hosted = &serve;
    std::wstring wide_name = wide_text(name);
    SERVICE_TABLE_ENTRYW table[] = {{wide_name.data(), service_main}, {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherW(table)) {
        if (GetLastError() == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) {
            return usage_error("ostrel",
                               {"service run", "only the service control manager starts this",
                                "ostrel service start " + name +
                                    " starts the service; "
                                    "ostrel receive --loop runs the same loop here"});
        }
        return Er_GENERAL;
    }
    return hosted_result;
}
