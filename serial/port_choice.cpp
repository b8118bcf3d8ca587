/*
 * Only picks the backend: the device text is not passed on, so the caller must give it again to
 * open().
 */
#include "network_address.h"
#include "network_port.h"
#include "port_backend.h"

std::unique_ptr<PortBackend> make_port_backend(std::string_view device) {
    switch (network_protocol_of(device)) {
        case NetworkProtocol::raw:
            return make_socket_port();
        case NetworkProtocol::rfc2217:
            return make_rfc2217_port();
        case NetworkProtocol::none:
            break;
    }
    return make_system_port();
}
