#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What ostrel's SCM services ask of the system: the service control manager, the event log's
// registry of sources, and of this computer the paths, the program's guards and the service's
// files. The one seam between the service commands and Windows (service_system_win32.cpp); the
// tests give a recording one, and a system without a service control manager has none.

// How a call failed: the kind that the commands tell apart, and the system's own words.
enum class SystemFault : std::uint8_t {
    none,
    denied,             // the caller lacks the right (no administrator)
    exists,             // a service of that name is there already
    missing,            // no service of that name
    marked_for_delete,  // removed, but still open somewhere (services.msc)
    other,
};
struct SystemError {
    SystemFault fault = SystemFault::none;
    std::string text;  // as part of a sentence: "access is denied"
};

enum class ServiceState : std::uint8_t { stopped, starting, stopping, running, other };

// What the system does after the service failed: restarts it after each pause in turn (the last
// one for every further failure), counts failures from none again after reset_seconds without
// one, and counts a stop with an error exit as a failure when on_error_exit.
struct Recovery {
    std::vector<std::uint32_t> restart_ms;
    std::uint32_t reset_seconds = 0;
    bool on_error_exit = false;
    bool operator==(const Recovery&) const = default;
};

// The account an SCM service of ostrel runs as unless another is named: one that may do little
// but what a receive needs.
inline constexpr const char* SERVICE_ACCOUNT = "NT AUTHORITY\\LocalService";

// A service as ostrel installs it: automatic, and delayed after the other automatic ones.
struct ServiceDefinition {
    std::string name;
    std::string display_name;
    std::string description;
    std::vector<std::string> command;  // the program and its arguments, as it is to be handed them
    std::string account;               // as the system names it: NT AUTHORITY\LocalService
    std::string password;              // of an account of a person; empty for a service account
    Recovery recovery;
};

// What the system keeps of a service, read back. Of what a system keeps nothing (an older one,
// or Wine), nullopt.
struct StoredService {
    std::string name;
    std::string display_name;
    std::vector<std::string> command;  // as the program is handed it at its start
    std::string account;
    bool automatic = false;
    std::optional<bool> delayed;
    std::optional<std::string> description;
    std::optional<Recovery> recovery;
};

struct ServiceStatus {
    ServiceState state = ServiceState::stopped;
    std::uint32_t exit_code = 0;  // once stopped: the program's own (its result), else 0
    std::uint32_t process_id = 0;
};

class ServiceSystem {
  public:
    virtual ~ServiceSystem() = default;

    // --- this computer ---
    // This program, absolute.
    virtual std::string program_path() = 0;
    // Where each service keeps its settings file and its log (%ProgramData%\Ostrel).
    virtual std::string data_folder() = 0;
    // The path made absolute, as a service that starts in the system's folder finds it; nullopt,
    // with why, for one that a service cannot find there: on a drive mapped for this user.
    virtual std::optional<std::string> service_path(const std::string& path, std::string& why) = 0;
    virtual bool folder_exists(const std::string& path) = 0;
    // The program as the service is to start it: a path made absolute, or the full path of a
    // name found on the PATH; nullopt when there is none.
    virtual std::optional<std::string> service_program(const std::string& program) = 0;
    // Someone other than an administrator or the system who may change this program or its
    // folder, named as the system names them; nullopt when there is none.
    virtual std::optional<std::string> program_writer(const std::string& program) = 0;
    // The data folder there, writable by administrators alone; the log there (or anywhere) made
    // when missing, and appendable by the account.
    virtual bool prepare_log(const std::string& log, const std::string& account,
                             SystemError& error) = 0;

    // The password of an account of a person, asked of whoever runs the command: not shown as
    // it is typed, one line when it comes from a pipe.
    virtual std::string ask_password(const std::string& account) = 0;

    // --- the service control manager ---
    // The names of every service that runs a program of its own.
    virtual std::vector<std::string> service_names(SystemError& error) = 0;
    virtual std::optional<StoredService> stored(const std::string& name, SystemError& error) = 0;
    // A setting that the system keeps nothing of (delayed start, recovery on Wine) it leaves
    // out; what it keeps reads back through stored().
    virtual bool create(const ServiceDefinition& definition, SystemError& error) = 0;
    virtual bool remove(const std::string& name, SystemError& error) = 0;
    virtual bool start(const std::string& name, SystemError& error) = 0;
    virtual bool ask_stop(const std::string& name, SystemError& error) = 0;
    virtual std::optional<ServiceStatus> status(const std::string& name, SystemError& error) = 0;
    // The status once it is no longer `state` (starting, stopping), or as it is when the
    // service's own hints of time have run out.
    virtual std::optional<ServiceStatus> await_change(const std::string& name, ServiceState state,
                                                      SystemError& error) = 0;
    // Until the process of a service that stopped has ended and no longer holds its program.
    virtual void await_exit(std::uint32_t process_id) = 0;

    // --- the event log ---
    // The source of ostrel's events, with the program that holds their texts.
    virtual bool register_events(const std::string& program, SystemError& error) = 0;
    virtual bool remove_events(SystemError& error) = 0;
};

// This system's; nullptr where there is no service control manager.
ServiceSystem* system_services();
