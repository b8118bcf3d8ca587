#include "fake_services.h"

#include "frontends/console/service_install.h"

namespace {

constexpr std::uint32_t PROCESS_ID = 4242;

const char* fault_text(SystemFault fault) {
    switch (fault) {
        case SystemFault::denied:
            return "access is denied";
        case SystemFault::exists:
            return "the specified service already exists";
        case SystemFault::missing:
            return "the specified service does not exist as an installed service";
        default:
            return "the system said no";
    }
}

}  // namespace

void FakeServices::add_ours(const std::string& name, const std::string& port, bool running,
                            const std::string& program) {
    StoredService service;
    service.name = name;
    service.command = {program, "service", "run", name, "--port=" + port, "D:\\" + name};
    service.account = SERVICE_ACCOUNT;
    service.automatic = true;
    services[name] = service;
    statuses[name] = {running ? ServiceState::running : ServiceState::stopped, 0,
                      running ? PROCESS_ID : 0};
}

void FakeServices::add_other(const std::string& name, const std::vector<std::string>& command) {
    StoredService service;
    service.name = name;
    service.command = command;
    services[name] = service;
    statuses[name] = {ServiceState::running, 0, PROCESS_ID};
}

bool FakeServices::refused(SystemError& error) const {
    if (refusal == SystemFault::none) {
        return false;
    }
    error = {refusal, fault_text(refusal)};
    return true;
}

// Paths as a Windows machine has them: drive M: is mapped for the user, a relative path lies in
// C:\Work.
std::optional<std::string> FakeServices::service_path(const std::string& path, std::string& why) {
    if (path.starts_with("M:")) {
        why = "drive M: is mapped for this user's logon, and a service has no mapped drives";
        return std::nullopt;
    }
    if (path.starts_with("/") || path.starts_with("\\\\") || (path.size() > 1 && path[1] == ':')) {
        return path;
    }
    return "C:\\Work\\" + path;
}

std::optional<std::string> FakeServices::service_program(const std::string& program) {
    if (program == "import-stock") {
        return "C:\\Tools\\import-stock.exe";
    }
    if (program == "missing") {
        return std::nullopt;
    }
    std::string why;
    return service_path(program, why);
}

bool FakeServices::prepare_log(const std::string& log, const std::string& account,
                               SystemError& error) {
    prepared_log = log;
    prepared_account = account;
    return !refused(error);
}

std::vector<std::string> FakeServices::service_names(SystemError& error) {
    std::vector<std::string> names;
    if (refused(error)) {
        return names;
    }
    for (const auto& [name, service] : services) {
        names.push_back(name);
    }
    return names;
}

std::optional<StoredService> FakeServices::stored(const std::string& name, SystemError& error) {
    const auto found = services.find(name);
    if (found == services.end()) {
        error = {SystemFault::missing, fault_text(SystemFault::missing)};
        return std::nullopt;
    }
    return found->second;
}

bool FakeServices::create(const ServiceDefinition& definition, SystemError& error) {
    calls.push_back("create " + definition.name);
    if (refused(error)) {
        return false;
    }
    created[definition.name] = definition;
    StoredService kept;
    kept.name = definition.name;
    kept.display_name = definition.display_name;
    kept.command = definition.command;
    kept.account = definition.account;
    kept.automatic = true;
    if (keeps_delayed) {
        kept.delayed = true;
    }
    kept.description = definition.description;
    if (keeps_recovery) {
        kept.recovery = definition.recovery;
    }
    if (kept_otherwise) {
        kept_otherwise(kept);
    }
    services[definition.name] = kept;
    statuses[definition.name] = {};
    return true;
}

bool FakeServices::remove(const std::string& name, SystemError& error) {
    calls.push_back("remove " + name);
    if (refused(error)) {
        return false;
    }
    services.erase(name);
    statuses.erase(name);
    return true;
}

bool FakeServices::start(const std::string& name, SystemError& error) {
    calls.push_back("start " + name);
    if (refused(error)) {
        return false;
    }
    statuses[name] = {ServiceState::starting, 0, PROCESS_ID};
    return true;
}

bool FakeServices::ask_stop(const std::string& name, SystemError& error) {
    calls.push_back("stop " + name);
    if (refused(error)) {
        return false;
    }
    statuses[name].state = ServiceState::stopping;
    return true;
}

std::optional<ServiceStatus> FakeServices::status(const std::string& name, SystemError& error) {
    const auto found = statuses.find(name);
    if (found == statuses.end()) {
        error = {SystemFault::missing, fault_text(SystemFault::missing)};
        return std::nullopt;
    }
    return found->second;
}

std::optional<ServiceStatus> FakeServices::await_change(const std::string& name, ServiceState state,
                                                        SystemError& error) {
    ServiceStatus& status = statuses[name];
    if (status.state == state && state == ServiceState::starting) {
        status = {state_after_start, exit_after_start,
                  state_after_start == ServiceState::stopped ? 0 : PROCESS_ID};
    } else if (status.state == state && state == ServiceState::stopping) {
        status = {ServiceState::stopped, 0, 0};
    }
    return this->status(name, error);
}

void FakeServices::await_exit(std::uint32_t process_id) {
    calls.push_back("await exit " + std::to_string(process_id));
}

bool FakeServices::register_events(const std::string& program, SystemError& error) {
    calls.push_back("register events " + program);
    return !refused(error);
}

bool FakeServices::remove_events(SystemError& error) {
    calls.push_back("remove events");
    return !refused(error);
}
