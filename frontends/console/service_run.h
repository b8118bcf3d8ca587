#pragma once

#include "base/result_code.h"
#include "service_events.h"

struct ServiceRun;

// How the service control manager hears of a running SCM service, and where its events go: the
// seam of service_host_win32.cpp, which a test records.
class ServiceSession {
  public:
    virtual ~ServiceSession() = default;
    // Its options are read and its settings file: it starts, within a hint of time.
    virtual void starting() = 0;
    // The loop runs (also while it waits for its port): it takes STOP and SHUTDOWN.
    virtual void running() = 0;
    // It has ended with the result, which is the service's exit code.
    virtual void stopped(ResultCode result) = 0;
    virtual EventLog& events() = 0;
};

// The service's life inside the process that the service control manager started: its options
// checked and its settings read (what they say goes to the event log, a usage error ends it with
// EXIT_USAGE), then the loop of `receive --loop`, until the service control manager's stop (the
// stop of Ctrl-C, interrupt.h) or a result that ends the loop. Returns the result.
int serve(const ServiceRun& run, ServiceSession& session);
