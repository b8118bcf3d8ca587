#include "terminal_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace {

constexpr const char* SER2NET = "/usr/sbin/ser2net";
// 200 attempts with pauses of 25 ms give the server about 5 s to start.
constexpr int READY_ATTEMPTS = 200;
constexpr auto READY_PAUSE = std::chrono::milliseconds(25);

std::string accepter_text(Accepter accepter, int port) {
    const std::string endpoint = "tcp,127.0.0.1," + std::to_string(port);
    return accepter == Accepter::rfc2217 ? "telnet(rfc2217)," + endpoint : endpoint;
}

// Whether 127.0.0.1:port is listening, as the kernel's table of IPv4 sockets shows it: asking by
// connecting would open the device for a client of nobody.
bool listening(int port) {
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    std::ifstream table("/proc/net/tcp");
    std::string line;
    while (std::getline(table, line)) {
        constexpr const char* LISTEN_STATE = " 0A ";
        if (line.find(wanted) != std::string::npos &&
            line.find(LISTEN_STATE) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The port in the zeroed address is 0, which lets the kernel choose a free one; getsockname() then
// tells which.
int free_local_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("no free port on 127.0.0.1");
    }
    close(fd);
    return ntohs(address.sin_port);
}

TerminalServer::TerminalServer(const TempDir& dir, Accepter accepter, const std::string& device,
                               const std::string& line, int port)
    : accepter_(accepter), port_(port != 0 ? port : free_local_port()) {
    if (!std::filesystem::exists(SER2NET)) {
        throw std::runtime_error("ser2net is not installed (scripts/setup.sh installs it)");
    }
    const std::string name = "ser2net-" + std::to_string(port_);
    std::ofstream(dir / (name + ".yaml"))
        << "%YAML 1.1\n---\n"
        << "connection: &terminal\n"
        << "    accepter: " << accepter_text(accepter, port_) << "\n"
        << "    connector: serialdev," << device << "," << line << ",local\n"
        << "    options:\n"
        << "        kickolduser: true\n";
    // In the foreground, without lock files, its pid file in the test's folder.
    process_ = std::make_unique<Background>(std::vector<std::string>{
        SER2NET, "-n", "-u", "-c", dir / (name + ".yaml"), "-P", dir / (name + ".pid")});
    for (int attempt = 0; attempt < READY_ATTEMPTS && !listening(port_); ++attempt) {
        std::this_thread::sleep_for(READY_PAUSE);
    }
    if (!listening(port_)) {
        throw std::runtime_error("ser2net does not listen on port " + std::to_string(port_));
    }
}

std::string TerminalServer::url() const {
    return (accepter_ == Accepter::rfc2217 ? "rfc2217://127.0.0.1:" : "socket://127.0.0.1:") +
           std::to_string(port_);
}
