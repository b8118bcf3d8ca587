#include "base/usage.h"
#include "service_host.h"

int host_service(const std::string&, const std::function<int(ServiceSession&)>&) {
    return usage_error("ostrel",
                       {"service run", "this system has no service control manager",
                        "systemd runs a receiver per port here: ostrel-receive@.service"});
}
