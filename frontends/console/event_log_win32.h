#pragma once

#include <windows.h>

#include "service_events.h"

// The Windows event log under ostrel's own source: each event a message of the message table in
// ostrel.exe, which Event Viewer shows with the three strings put in.
class SystemEventLog : public EventLog {
  public:
    SystemEventLog();
    ~SystemEventLog() override;
    SystemEventLog(const SystemEventLog&) = delete;
    SystemEventLog& operator=(const SystemEventLog&) = delete;

    void report(ServiceEvent event, const std::string& name, const std::string& port,
                const std::string& text) override;

  private:
    HANDLE source_;
};

// The message of the table that tells an event, and the event's type in the log.
DWORD event_message(ServiceEvent event);
WORD event_type(ServiceEvent event);
