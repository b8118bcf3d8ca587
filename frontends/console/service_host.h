#pragma once

#include <functional>
#include <string>

#include "service_run.h"

// `ostrel service run`: serves the SCM service `name` for the service control manager that
// started this process (its dispatcher, the control handler on the dispatcher's thread, the
// status it is told through the session) until `serve` returns. Returns what serve returned;
// EXIT_USAGE after telling on standard error that no service control manager started the process.
int host_service(const std::string& name, const std::function<int(ServiceSession&)>& serve);
