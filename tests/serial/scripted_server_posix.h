#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A terminal server on 127.0.0.1 that follows a script, for the tests of the network ports: it
// takes one connection and, step by step, waits for the client's next bytes and answers them.
// Everything the client sent is kept for the test to compare.
class ScriptedServer {
  public:
    struct Step {
        std::size_t await = 0;  // bytes the client sends before the answer
        Bytes answer;
        bool hang_up = false;  // close the connection after the answer
    };

    explicit ScriptedServer(std::vector<Step> steps);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& scheme) const;
    // Waits until the client has closed (or the server hung up) and returns all it sent.
    Bytes finish();

  private:
    void serve(std::vector<Step> steps);

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    Bytes received_;
};
