#include "service_commands.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/usage.h"
#include "service_admin.h"
#include "service_host.h"
#include "service_install.h"
#include "service_run.h"

namespace {

constexpr const char* FOLDER_HELP =
    "The folder to store each file in, under the name it arrives with";

struct InstallWords {
    ServiceRun run;
    std::string account;
};

// The system's service control manager; nullptr after telling that there is none.
ServiceSystem* services_here() {
    ServiceSystem* system = system_services();
    if (system == nullptr) {
        usage_error("ostrel", {"service", "this system has no service control manager",
                               "systemd runs a receiver per port here: ostrel-receive@.service"});
    }
    return system;
}

// A service account of the system needs no password; an account of a person does.
bool needs_password(const std::string& account) {
    const std::string lowered = [&] {
        std::string text = account;
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    }();
    return !lowered.empty() && lowered != "localsystem" && lowered != ".\\localsystem" &&
           !lowered.starts_with("nt authority\\") && !lowered.starts_with("nt service\\") &&
           !lowered.ends_with("$");
}

void add_install(CLI::App& service, int& status) {
    auto words = std::make_shared<InstallWords>();
    CLI::App* install = service.add_subcommand(
        "install", "Install an SCM service that receives from one port as receive --loop does");
    add_service_run_options(*install, words->run, FOLDER_HELP);
    install
        ->add_option("--account", words->account,
                     "The account the service runs as (default: NT AUTHORITY\\LocalService); the "
                     "password of a person's account is read from standard input")
        ->type_name("ACCOUNT");
    install->callback([words, &status] {
        ServiceSystem* system = services_here();
        if (system == nullptr) {
            status = EXIT_USAGE;
            return;
        }
        InstallRequest request{words->run, words->account, {}};
        if (needs_password(words->account)) {
            request.password = system->ask_password(words->account);
        }
        status = install_service(*system, std::move(request), std::cout, std::cerr);
    });
}

// A command on the services named.
void add_named(CLI::App& service, int& status, const char* word, const char* help,
               int (*command)(ServiceSystem&, const std::vector<std::string>&, std::ostream&,
                              std::ostream&)) {
    auto names = std::make_shared<std::vector<std::string>>();
    CLI::App* named = service.add_subcommand(word, help);
    named->add_option("NAME", *names, "The services' names")->required();
    named->callback([names, command, &status] {
        ServiceSystem* system = services_here();
        status = system == nullptr ? EXIT_USAGE : command(*system, *names, std::cout, std::cerr);
    });
}

int remove_each(ServiceSystem& system, const std::vector<std::string>& names, std::ostream& out,
                std::ostream& err) {
    int status = 0;
    for (const std::string& name : names) {
        if (const int removed = remove_service(system, name, out, err); status == 0) {
            status = removed;
        }
    }
    return status;
}

void add_list(CLI::App& service, int& status) {
    auto choice = std::make_shared<ListChoice>();
    CLI::App* list = service.add_subcommand("list", "List the SCM services of ostrel");
    list->add_flag("--this-program", choice->this_program, "Only those that run this ostrel.exe");
    list->add_flag("--running", choice->running, "Only those that run");
    list->add_flag("--names", choice->names, "Their names alone, on one line");
    list->callback([choice, &status] {
        ServiceSystem* system = services_here();
        status =
            system == nullptr ? EXIT_USAGE : list_services(*system, *choice, std::cout, std::cerr);
    });
}

void add_run(CLI::App& service, int& status) {
    auto run = std::make_shared<ServiceRun>();
    CLI::App* command = service.add_subcommand(
        "run", "What the service control manager starts: the loop of a service that install made");
    add_service_run_options(*command, *run, FOLDER_HELP);
    command->callback([run, &status] {
        status = host_service(
            run->name, [&run = *run](ServiceSession& session) { return serve(run, session); });
    });
}

}  // namespace

void add_service_commands(CLI::App& app, int& status) {
    CLI::App* service = app.add_subcommand(
        "service", "Serve a port as a service of Windows: install, remove, start, stop, list");
    service->require_subcommand(1);
    add_install(*service, status);
    add_named(*service, status, "remove",
              "Stop and remove SCM services of ostrel (their logs and settings files stay)",
              remove_each);
    add_named(*service, status, "start", "Start SCM services of ostrel", start_services);
    add_named(*service, status, "stop", "Stop SCM services of ostrel", stop_services);
    add_list(*service, status);
    add_run(*service, status);
}
