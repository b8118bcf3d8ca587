#pragma once

#include <cstdint>
#include <string>

// What an SCM service of ostrel tells the event log. Each kind is a message of the program's
// message table (resources/ostrel_messages.mc), with three strings put in: the service's name, its
// port, and the text.
enum class ServiceEvent : std::uint8_t {
    received,     // a transfer ended well: its result line and what follows it
    failed,       // a transfer failed: the same
    notice,       // a cause line of no transfer (the settings file, the port's settings)
    started,      // the text is the folder
    stopped,      // as it was asked to
    ended,        // by itself, with a result: the service control manager may restart it
    not_started,  // its options or its settings could not be used: the text says why
};

class EventLog {
  public:
    virtual ~EventLog() = default;
    virtual void report(ServiceEvent event, const std::string& name, const std::string& port,
                        const std::string& text) = 0;
};
