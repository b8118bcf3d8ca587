// ostrel's source of events in the event log: registered with the message table of the program
// that writes them, and removed with the last of its services.
#include <windows.h>

#include <iterator>

#include "ansi_text_win32.h"
#include "event_log_win32.h"
#include "ostrel_messages.h"
#include "service_system_win32.h"

namespace {

const std::wstring SOURCE_KEY =
    std::wstring(L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\") + EVENT_SOURCE;

struct Message {
    ServiceEvent event;
    DWORD id;
    WORD type;
};
constexpr Message messages[] = {
    {ServiceEvent::received, MSG_RECEIVED, EVENTLOG_INFORMATION_TYPE},
    {ServiceEvent::failed, MSG_FAILED, EVENTLOG_WARNING_TYPE},
    {ServiceEvent::notice, MSG_NOTICE, EVENTLOG_WARNING_TYPE},
    {ServiceEvent::started, MSG_STARTED, EVENTLOG_INFORMATION_TYPE},
    {ServiceEvent::stopped, MSG_STOPPED, EVENTLOG_INFORMATION_TYPE},
    {ServiceEvent::ended, MSG_ENDED, EVENTLOG_ERROR_TYPE},
    {ServiceEvent::not_started, MSG_NOT_STARTED, EVENTLOG_ERROR_TYPE},
};
static_assert(std::size(messages) == static_cast<std::size_t>(ServiceEvent::not_started) + 1);

const Message& message_of(ServiceEvent event) {
    return messages[static_cast<std::size_t>(event)];
}

}  // namespace

DWORD event_message(ServiceEvent event) {
    return message_of(event).id;
}

WORD event_type(ServiceEvent event) {
    return message_of(event).type;
}

SystemEventLog::SystemEventLog() : source_(RegisterEventSourceW(nullptr, EVENT_SOURCE)) {}

SystemEventLog::~SystemEventLog() {
    if (source_ != nullptr) {
        DeregisterEventSource(source_);
    }
}

void SystemEventLog::report(ServiceEvent event, const std::string& name, const std::string& port,
                            const std::string& text) {
    if (source_ == nullptr) {
        return;
    }
    const std::wstring strings[] = {wide_text(name), wide_text(port), wide_text(text)};
    const wchar_t* inserted[] = {strings[0].c_str(), strings[1].c_str(), strings[2].c_str()};
    const Message& message = message_of(event);
    ReportEventW(source_, message.type, 0, message.id, nullptr, std::size(inserted), 0, inserted,
                 nullptr);
}

bool WindowsServices::register_events(const std::string& program, SystemError& error) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, SOURCE_KEY.c_str(), 0, nullptr, 0,
                                     KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS) {
        error = system_error(static_cast<DWORD>(status));
        return false;
    }
    const std::wstring file = wide_text(program);
    const DWORD types = EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;
    status = RegSetValueExW(key, L"EventMessageFile", 0, REG_EXPAND_SZ,
                            reinterpret_cast<const BYTE*>(file.c_str()),
                            static_cast<DWORD>((file.size() + 1) * sizeof(wchar_t)));
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key, L"TypesSupported", 0, REG_DWORD,
                                reinterpret_cast<const BYTE*>(&types), sizeof types);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
        error = system_error(static_cast<DWORD>(status));
        return false;
    }
    return true;
}

bool WindowsServices::remove_events(SystemError& error) {
    const LSTATUS status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, SOURCE_KEY.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        error = system_error(static_cast<DWORD>(status));
        return false;
    }
    return true;
}
