#include "service_admin.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "app/results.h"
#include "base/cause.h"
#include "service_install.h"
#include "service_words.h"

namespace {

constexpr int REFUSED = 1;

struct OurService {
    std::string name;
    StoredService stored;
    ServiceRun run;
};

int refuse(std::ostream& err, const Cause& cause) {
    err << "ostrel: " << cause_text(cause) << '\n';
    return REFUSED;
}

int system_refused(std::ostream& err, const std::string& what, const SystemError& error,
                   const char* needs) {
    return refuse(err, {what, error.text, service_fault_hint(error, needs)});
}

std::optional<OurService> ours(ServiceSystem& system, const std::string& name, SystemError& error) {
    std::optional<StoredService> stored = system.stored(name, error);
    if (!stored) {
        return std::nullopt;
    }
    std::optional<ServiceRun> run = read_service_command(stored->command);
    if (!run) {
        return std::nullopt;
    }
    return OurService{stored->name, std::move(*stored), std::move(*run)};
}

// The service of ostrel of that name; nullopt after telling why there is none.
std::optional<OurService> named(ServiceSystem& system, const std::string& name, std::ostream& err) {
    SystemError error;
    std::optional<OurService> service = ours(system, name, error);
    if (service) {
        return service;
    }
    if (error.fault == SystemFault::missing) {
        refuse(err, {name, "no such service", "ostrel service list shows those of ostrel"});
    } else if (error.fault != SystemFault::none) {
        system_refused(err, name, error, "reading a service");
    } else {
        refuse(err, {name, "not a service of ostrel", "ostrel serves only its own"});
    }
    return std::nullopt;
}

std::vector<OurService> all_ours(ServiceSystem& system, SystemError& error) {
    std::vector<OurService> found;
    for (const std::string& name : system.service_names(error)) {
        SystemError ignored;
        if (std::optional<OurService> service = ours(system, name, ignored)) {
            found.push_back(std::move(*service));
        }
    }
    return found;
}

const char* state_text(ServiceState state) {
    switch (state) {
        case ServiceState::stopped:
            return "stopped";
        case ServiceState::starting:
            return "starting";
        case ServiceState::stopping:
            return "stopping";
        case ServiceState::running:
            return "running";
        case ServiceState::other:
            break;
    }
    return "paused";
}

// Asks it to stop and waits until it has and its process is gone. false after telling why not.
bool stop_one(ServiceSystem& system, const std::string& name, std::ostream& err) {
    SystemError error;
    std::optional<ServiceStatus> status = system.status(name, error);
    if (!status) {
        system_refused(err, name, error, "stopping a service");
        return false;
    }
    if (status->state == ServiceState::stopped) {
        return true;
    }
    const std::uint32_t process = status->process_id;
    if (status->state != ServiceState::stopping && !system.ask_stop(name, error)) {
        system_refused(err, name, error, "stopping a service");
        return false;
    }
    status = system.await_change(name, ServiceState::stopping, error);
    if (!status || status->state != ServiceState::stopped) {
        refuse(err, {name, "it has not stopped yet", "ostrel service list shows when it has"});
        return false;
    }
    system.await_exit(process);
    return true;
}

}  // namespace

int remove_service(ServiceSystem& system, const std::string& name, std::ostream& out,
                   std::ostream& err) {
    const std::optional<OurService> service = named(system, name, err);
    if (!service) {
        return REFUSED;
    }
    if (!stop_one(system, service->name, err)) {
        return REFUSED;
    }
    SystemError error;
    if (!system.remove(service->name, error)) {
        return system_refused(err, service->name, error, "removing a service");
    }
    out << service->name << ": removed";
    const ReceiveOptions& receive = service->run.receive;
    if (receive.extras.log) {
        out << "; its log " << *receive.extras.log << " stays";
    }
    out << '\n';
    if (all_ours(system, error).empty() && error.fault == SystemFault::none) {
        system.remove_events(error);
    }
    return 0;
}

int start_services(ServiceSystem& system, const std::vector<std::string>& names, std::ostream& out,
                   std::ostream& err) {
    int status = 0;
    const auto failed = [&status](int code) {
        if (status == 0) {
            status = code;
        }
    };
    for (const std::string& name : names) {
        const std::optional<OurService> service = named(system, name, err);
        SystemError error;
        if (!service) {
            failed(REFUSED);
            continue;
        }
        if (!system.start(service->name, error)) {
            failed(system_refused(err, name, error, "starting a service"));
            continue;
        }
        const std::optional<ServiceStatus> now =
            system.await_change(service->name, ServiceState::starting, error);
        if (now && now->state == ServiceState::stopped) {
            const auto result = static_cast<ResultCode>(now->exit_code);
            out << service->name << ": stopped at once: " << result_line(result) << '\n';
            refuse(err, {service->name, "it ended as soon as it started",
                         "its log and the event log (source Ostrel) tell why"});
            failed(result != Er_NOERROR ? result : REFUSED);
            continue;
        }
        out << service->name << ": " << state_text(now ? now->state : ServiceState::starting)
            << '\n';
    }
    return status;
}

int stop_services(ServiceSystem& system, const std::vector<std::string>& names, std::ostream& out,
                  std::ostream& err) {
    int status = 0;
    for (const std::string& name : names) {
        const std::optional<OurService> service = named(system, name, err);
        if (!service || !stop_one(system, service->name, err)) {
            status = REFUSED;
            continue;
        }
        out << service->name << ": stopped\n";
    }
    return status;
}

int list_services(ServiceSystem& system, const ListChoice& choice, std::ostream& out,
                  std::ostream& err) {
    SystemError error;
    std::vector<OurService> services = all_ours(system, error);
    if (error.fault != SystemFault::none) {
        return system_refused(err, "the service control manager", error, "listing the services");
    }
    const std::string program = system.program_path();
    struct Row {
        const OurService* service;
        ServiceState state;
    };
    std::vector<Row> rows;
    for (const OurService& service : services) {
        SystemError ignored;
        const std::optional<ServiceStatus> status = system.status(service.name, ignored);
        const ServiceState state = status ? status->state : ServiceState::other;
        if ((choice.this_program && !same_name(service.stored.command.front(), program)) ||
            (choice.running && state == ServiceState::stopped)) {
            continue;
        }
        rows.push_back({&service, state});
    }
    if (choice.names) {
        for (const Row& row : rows) {
            out << row.service->name << (&row == &rows.back() ? "\n" : " ");
        }
        return 0;
    }
    if (rows.empty()) {
        out << "No service of ostrel is installed.\n";
        return 0;
    }
    std::size_t name_width = 4;
    std::size_t port_width = 4;
    for (const Row& row : rows) {
        name_width = std::max(name_width, row.service->name.size());
        port_width = std::max(port_width, row.service->run.receive.line.port.value_or("").size());
    }
    const auto padded = [](std::string text, std::size_t width) {
        text.resize(std::max(width, text.size()), ' ');
        return text;
    };
    out << padded("NAME", name_width) << "  " << padded("STATE", 8) << "  "
        << padded("PORT", port_width) << "  FOLDER\n";
    for (const Row& row : rows) {
        const OurService& service = *row.service;
        out << padded(service.name, name_width) << "  " << padded(state_text(row.state), 8) << "  "
            << padded(service.run.receive.line.port.value_or(""), port_width) << "  "
            << service.run.receive.path << '\n';
        if (!same_name(service.stored.command.front(), program)) {
            out << "  runs " << service.stored.command.front() << '\n';
        }
    }
    return 0;
}

std::vector<std::string> service_logs(ServiceSystem& system) {
    SystemError ignored;
    std::vector<std::string> logs;
    for (const OurService& service : all_ours(system, ignored)) {
        const std::optional<std::string>& log = service.run.receive.extras.log;
        if (log && std::none_of(logs.begin(), logs.end(),
                                [&](const std::string& known) { return same_name(known, *log); })) {
            logs.push_back(*log);
        }
    }
    return logs;
}
