#pragma once

#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/integration/pseudo_terminal.h"

// Where a flooding peer is reached: the slave side of a pseudo-terminal of the test's own, or a
// raw TCP port of 127.0.0.1 (socket://).
enum class PortKind { pty, socket };

// A far end that sends without a pause, as fast as the line takes it, bytes that mean nothing to
// the protocol, and throws away what it is sent. It runs on a thread of its own until it goes.
class FloodingPeer {
  public:
    explicit FloodingPeer(PortKind kind);
    ~FloodingPeer();
    FloodingPeer(const FloodingPeer&) = delete;
    FloodingPeer& operator=(const FloodingPeer&) = delete;

    // What --port names.
    const std::string& device() const { return device_; }

  private:
    void flood(int fd);
    void serve();

    PortKind kind_;
    PseudoTerminal pty_;
    int listener_ = -1;
    std::string device_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// Seconds of CPU the process has used, as /proc tells; -1 once it is gone.
double cpu_seconds_of(pid_t pid);
