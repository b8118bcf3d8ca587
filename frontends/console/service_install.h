#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "service_system.h"
#include "service_words.h"

// What failures the services recover from: a restart 5 s after each, the count of failures
// forgotten after a day without one, a stop with an error exit (a port that went, 75) counted.
Recovery service_recovery();

// What `ostrel service install` is given.
struct InstallRequest {
    ServiceRun run;       // its paths as given, FOLDER among them
    std::string account;  // empty: SERVICE_ACCOUNT
    std::string password;
};

// Installs the SCM service that runs the loop of `receive --loop` with the request's options:
// its paths made absolute as the service will find them (a drive mapped for this user refused),
// its settings file and log in the system's data folder unless named, the program refused when
// someone but an administrator may change it. The command line is stored, read back with the
// parser that the service's start will use and compared, as are the start, the account and the
// recovery; a service that does not read back as given is removed again. A name that is taken,
// by a service of ostrel or any other, or a port that a service of ostrel serves already, is
// refused. What it did goes to `out`, what it refused (and what the system could not keep) to
// `err` as cause lines. Returns 0, EXIT_USAGE for a request that cannot be, or 1 for a refusal
// of the system.
int install_service(ServiceSystem& system, InstallRequest request, std::ostream& out,
                    std::ostream& err);

// The device that a port's name means, for telling whether two services serve the same one:
// COM3, com3 and \\.\COM3 are one.
std::string port_identity(const std::string& port);

// What the system's refusal means for someone who runs a service command: the rights it needs.
std::string service_fault_hint(const SystemError& error, const char* needs);
