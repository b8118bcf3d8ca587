// socket://HOST:PORT: the serial line's bytes as they are over TCP, as a terminal server's raw
// port carries them. The server's own settings drive the line; nothing here can change them.
#include "network_port.h"

namespace {

class SocketPort : public NetworkPort {
  public:
    bool set_line(std::string_view, std::vector<std::string>& notices) override {
        if (!usable()) {
            return false;
        }
        notices.push_back(
            notice("line settings cannot be applied to a raw TCP port; the terminal server's own "
                   "settings apply (rfc2217:// sets them)"));
        return true;
    }
};

}  // namespace

std::unique_ptr<PortBackend> make_socket_port() {
    return std::make_unique<SocketPort>();
}
