#include "service_install.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>

#include "app/transfer_log.h"
#include "base/cause.h"
#include "base/usage.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"

namespace {

constexpr std::size_t LONGEST_NAME = 64;
constexpr std::uint32_t RESTART_MS = 5000;
constexpr std::uint32_t FAILURES_FORGOTTEN_S = 24 * 60 * 60;
constexpr int REFUSED = 1;

void tell(std::ostream& err, const Cause& cause) {
    err << "ostrel: " << cause_text(cause) << '\n';
}

int refuse(std::ostream& err, const Cause& cause) {
    tell(err, cause);
    return REFUSED;
}

// A name that is a file's name too (NAME.INI, NAME.log) and needs no quoting anywhere.
std::optional<std::string> name_problem(const std::string& name) {
    if (name.empty() || name.size() > LONGEST_NAME) {
        return "a service's name has 1 to " + std::to_string(LONGEST_NAME) + " characters";
    }
    const bool plain = std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '_' || c == '.';
    });
    if (!plain || name.front() == '.' || name.back() == '.') {
        return "a service's name is letters, digits, '-', '_' and '.' (not first or last)";
    }
    return std::nullopt;
}

// Each path of the loop's options as the service will find it. false after telling why.
bool make_paths_absolute(ServiceSystem& system, ReceiveOptions& receive, std::ostream& err) {
    const auto absolute = [&](std::string& path, const char* what) {
        std::string why;
        std::optional<std::string> made = system.service_path(path, why);
        if (!made) {
            tell(err,
                 {path, why,
                  std::string("give ") + what +
                      " a path that the service finds: a local drive's, or \\\\SERVER\\SHARE"});
            return false;
        }
        path = *made;
        return true;
    };
    if (!absolute(receive.path, "FOLDER")) {
        return false;
    }
    if (!system.folder_exists(receive.path)) {
        tell(err, {receive.path, "no such folder",
                   "make it first: the service receives into a folder that is there"});
        return false;
    }
    if (receive.line.settings_file && !absolute(*receive.line.settings_file, "--settings")) {
        return false;
    }
    if (receive.extras.log == STANDARD_ERROR_LOG) {
        tell(err, {"--log -", "a service has no standard error", "give --log a file"});
        return false;
    }
    if (receive.extras.log && !absolute(*receive.extras.log, "--log")) {
        return false;
    }
    if (receive.receive_extras.metrics && !absolute(*receive.receive_extras.metrics, "--metrics")) {
        return false;
    }
    if (receive.receive_extras.run) {
        std::optional<std::string> program = system.service_program(*receive.receive_extras.run);
        if (!program) {
            tell(err, {*receive.receive_extras.run, "no such program",
                       "give --run the path of a program"});
            return false;
        }
        receive.receive_extras.run = *program;
    }
    return true;
}

// Another service of that name, or another service of ostrel on the same port: why this one
// cannot be; nullopt when none is.
std::optional<Cause> taken(ServiceSystem& system, const ServiceRun& run, SystemError& error) {
    const std::string port = port_identity(*run.receive.line.port);
    for (const std::string& name : system.service_names(error)) {
        if (same_name(name, run.name)) {
            return Cause{
                run.name, "a service of this name is there already",
                "remove it first (ostrel service remove " + name + "), or give another name"};
        }
        SystemError ignored;
        const std::optional<StoredService> other = system.stored(name, ignored);
        if (!other) {
            continue;
        }
        const std::optional<ServiceRun> served = read_service_command(other->command);
        if (served && served->receive.line.port &&
            port_identity(*served->receive.line.port) == port) {
            return Cause{*run.receive.line.port,
                         "the service " + name + " serves this port already",
                         "one service serves one port: remove it first (ostrel service remove " +
                             name + ")"};
        }
    }
    return std::nullopt;
}

// The settings file that the service starts with, made from the usual one unless it is there.
std::optional<std::string> give_settings_file(const std::string& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        return std::nullopt;
    }
    load_settings(default_settings_path(executable_dir()));
    const WindowPlacement& window = settings.window_placement;
    return save_settings(path, {window.x, window.y, window.width, window.height});
}

ServiceDefinition definition_of(const std::string& program, const ServiceRun& run,
                                const InstallRequest& request) {
    const std::string& port = *run.receive.line.port;
    ServiceDefinition definition;
    definition.name = run.name;
    definition.display_name = "Ostrel receiver on " + port;
    definition.description = "Receives the files of the terminals on " + port + " into " +
                             run.receive.path + ", as ostrel receive --loop does.";
    definition.command = service_command(program, run);
    definition.account = request.account.empty() ? SERVICE_ACCOUNT : request.account;
    definition.password = request.password;
    definition.recovery = service_recovery();
    return definition;
}

// What the system keeps that differs from the definition; empty when it reads back as given.
std::string differences(const ServiceDefinition& definition, const ServiceRun& run,
                        const StoredService& stored) {
    const std::optional<ServiceRun> read = read_service_command(stored.command);
    if (stored.command.empty() || !same_name(stored.command.front(), definition.command.front()) ||
        !read || *read != run) {
        return "its command line does not read back as given";
    }
    if (!same_name(stored.account, definition.account)) {
        return "it runs as " + stored.account + ", not " + definition.account;
    }
    if (!stored.automatic || stored.delayed == false) {
        return "it does not start by itself at boot, after the other services";
    }
    if (stored.recovery && *stored.recovery != definition.recovery) {
        return "it is not restarted after a failure as asked";
    }
    return {};
}

}  // namespace

Recovery service_recovery() {
    return {{RESTART_MS, RESTART_MS, RESTART_MS}, FAILURES_FORGOTTEN_S, true};
}

std::string port_identity(const std::string& port) {
    std::string identity = port;
    if (identity.starts_with("\\\\.\\")) {
        identity.erase(0, 4);
    }
    std::transform(identity.begin(), identity.end(), identity.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return identity;
}

std::string service_fault_hint(const SystemError& error, const char* needs) {
    if (error.fault == SystemFault::denied) {
        return std::string(needs) +
               " needs an administrator's rights: run it in a console opened with Run as "
               "administrator";
    }
    return {};
}

int install_service(ServiceSystem& system, InstallRequest request, std::ostream& out,
                    std::ostream& err) {
    ServiceRun& run = request.run;
    if (const std::optional<std::string> problem = name_problem(run.name)) {
        return usage_error("ostrel", {run.name, *problem, "such as COM3-in"});
    }
    if (!run.receive.line.port) {
        return usage_error("ostrel", {"service install", "name the port that the service serves",
                                      "give --port, such as --port COM3"});
    }
    const std::string program = system.program_path();
    if (const std::optional<std::string> writer = system.program_writer(program)) {
        return refuse(err, {program,
                            "it can be changed by " + *writer +
                                ", who is no administrator: a service running it would "
                                "run their code",
                            "install Ostrel for all users (its setup with /ALLUSERS, into Program "
                            "Files) and install the service with the ostrel.exe there"});
    }
    const std::filesystem::path data = system.data_folder();
    if (!run.receive.line.settings_file) {
        run.receive.line.settings_file = (data / (run.name + ".INI")).string();
    }
    if (!run.receive.extras.log) {
        run.receive.extras.log = (data / (run.name + ".log")).string();
    }
    if (!make_paths_absolute(system, run.receive, err)) {
        return EXIT_USAGE;
    }
    // The service would find the options' other faults at each start, where no one reads them.
    ReceiveExtras extras = run.receive.receive_extras;
    extras.run.reset();
    if (TransferOptions checked; !apply_receive_extras(extras, checked)) {
        return EXIT_USAGE;
    }
    SystemError error;
    if (const std::optional<Cause> refusal = taken(system, run, error)) {
        return refuse(err, *refusal);
    }
    if (error.fault != SystemFault::none) {
        return refuse(err, {"the service control manager", error.text,
                            service_fault_hint(error, "listing the services")});
    }
    const ServiceDefinition definition = definition_of(program, run, request);
    if (!system.prepare_log(*run.receive.extras.log, definition.account, error)) {
        return refuse(err, {*run.receive.extras.log, error.text,
                            service_fault_hint(error, "making the service's log")});
    }
    if (const std::optional<std::string> problem =
            give_settings_file(*run.receive.line.settings_file)) {
        return refuse(err, {*run.receive.line.settings_file, *problem,
                            "give --settings a file that the service may read"});
    }
    if (!system.register_events(program, error)) {
        return refuse(err, {"the event log", error.text,
                            service_fault_hint(error, "registering ostrel's events")});
    }
    if (!system.create(definition, error)) {
        return refuse(err,
                      {run.name, error.text, service_fault_hint(error, "installing a service")});
    }
    const std::optional<StoredService> stored = system.stored(run.name, error);
    const std::string differ =
        stored ? differences(definition, run, *stored) : "it cannot be read back: " + error.text;
    if (!differ.empty()) {
        SystemError ignored;
        system.remove(run.name, ignored);
        return refuse(err, {run.name, "the system keeps another service than was given: " + differ,
                            "nothing is installed"});
    }
    if (!stored->delayed) {
        tell(err,
             {run.name, "this system keeps no delayed start: it starts with the others", {}, true});
    }
    if (!stored->recovery) {
        tell(err, {run.name,
                   "this system keeps no recovery: it will not restart the service after a "
                   "failure",
                   {},
                   true});
    }
    out << run.name << ": installed, to start by itself at boot as " << definition.account
        << ", receiving from " << *run.receive.line.port << " into " << run.receive.path << '\n'
        << "  settings " << *run.receive.line.settings_file << '\n'
        << "  log      " << *run.receive.extras.log << '\n'
        << "ostrel service start " << run.name << " starts it now.\n";
    return 0;
}
