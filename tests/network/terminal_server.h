#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "tests/integration/process.h"
#include "tests/support/temp_dir.h"

// How the terminal server offers its serial line: a raw TCP stream, or Telnet with the COM port
// control option.
enum class Accepter { raw, rfc2217 };

// Debian's ser2net on 127.0.0.1, on the port given or else a free one, in front of one serial
// device (a pseudo-terminal's slave), with a configuration written for it into `dir`. The device
// runs at `line` (ser2net's form, such as 9600n81) until a client sets it otherwise. A new
// connection takes the line from an old one, as a site sets its servers: a client whose
// connection died unseen comes back before the server's own end has noticed.
class TerminalServer {
  public:
    TerminalServer(const TempDir& dir, Accepter accepter, const std::string& device,
                   const std::string& line = "19200n81", int port = 0);

    // socket://127.0.0.1:PORT or rfc2217://127.0.0.1:PORT.
    std::string url() const;
    int port() const { return port_; }
    // SIGKILL, as a server that crashed or lost its power; returns once it is gone, its port free.
    void kill() {
        process_->stop();
        process_->wait();
    }

  private:
    Accepter accepter_;
    int port_;
    std::unique_ptr<Background> process_;
};

// A TCP port of 127.0.0.1 that nothing listened on a moment ago.
int free_local_port();
