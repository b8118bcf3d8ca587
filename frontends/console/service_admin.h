#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "service_system.h"

// `ostrel service remove`, `start`, `stop` and `list`: what they did goes to `out`, what they
// refused or the system refused to `err` as cause lines. Each returns its exit status: 0, or 1
// after a refusal; start returns the result of a service that stopped at once. Only services of
// ostrel are served (those whose command line is `... ostrel.exe service run ...`).

// Stops the service when it runs, removes it, and the source of the events with the last one;
// its log and its settings file stay.
int remove_service(ServiceSystem& system, const std::string& name, std::ostream& out,
                   std::ostream& err);
// Each one in turn, awaited until it runs, or stopped again with a result.
int start_services(ServiceSystem& system, const std::vector<std::string>& names, std::ostream& out,
                   std::ostream& err);
// Each one in turn, awaited until its process has ended (an installer may then replace the
// program).
int stop_services(ServiceSystem& system, const std::vector<std::string>& names, std::ostream& out,
                  std::ostream& err);

struct ListChoice {
    bool this_program = false;  // only the services that run this very program
    bool running = false;       // only those that run
    bool names = false;         // their names alone, on one line, for a script
};
// The services of ostrel: name, state, port, folder, and the program when it is not this one.
int list_services(ServiceSystem& system, const ListChoice& choice, std::ostream& out,
                  std::ostream& err);

// The transfer logs of the services of ostrel, each once, in the order of their services: what
// `ostrel status` reads when it is named none.
std::vector<std::string> service_logs(ServiceSystem& system);
