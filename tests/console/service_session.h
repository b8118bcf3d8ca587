#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "frontends/console/service_run.h"

struct Event {
    ServiceEvent event;
    std::string name;
    std::string port;
    std::string text;
    bool operator==(const Event&) const = default;
};

inline void PrintTo(const Event& event, std::ostream* out) {
    *out << "{" << static_cast<int>(event.event) << ", " << event.name << ", " << event.port
         << ", \"" << event.text << "\"}";
}

class RecordedEvents : public EventLog {
  public:
    void report(ServiceEvent event, const std::string& name, const std::string& port,
                const std::string& text) override {
        events.push_back({event, name, port, text});
    }
    std::vector<Event> events;
};

// What the service control manager would hear, in order; `on_running` acts as it runs.
class RecordedSession : public ServiceSession {
  public:
    void starting() override { told.emplace_back("starting"); }
    void running() override {
        told.emplace_back("running");
        if (on_running) {
            on_running();
        }
    }
    void stopped(ResultCode result) override {
        told.push_back("stopped " + std::to_string(result));
    }
    EventLog& events() override { return log; }

    std::vector<std::string> told;
    RecordedEvents log;
    std::function<void()> on_running;
};
