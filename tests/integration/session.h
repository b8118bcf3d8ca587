#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "process.h"
#include "tests/support/temp_dir.h"

// One transfer between ostrel and ostrel-terminal, both real processes, over the pseudo-terminal
// pair that the terminal creates. The settings file is a fresh one, so the built-in line
// settings apply on both sides.
class Session : public ::testing::Test {
  protected:
    // Starts the terminal: `ostrel-terminal --pty <arguments>`, and waits for its device.
    void start_terminal(const std::vector<std::string>& arguments) {
        std::vector<std::string> argv = {program_path("ostrel-terminal"), "--pty"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        terminal = std::make_unique<Background>(argv);
        device = terminal->read_line();
        ASSERT_FALSE(device.empty()) << "the terminal printed no device";
    }

    // `ostrel <arguments> --port <device> --settings <fresh file>`.
    std::vector<std::string> ostrel_argv(const std::vector<std::string>& arguments) const {
        std::vector<std::string> argv = {program_path("ostrel")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        argv.insert(argv.end(), {"--port", device, "--settings", dir / "ostrel.ini"});
        return argv;
    }

    Finished run_ostrel(const std::vector<std::string>& arguments) {
        return run_program(ostrel_argv(arguments));
    }

    TempDir dir;
    std::unique_ptr<Background> terminal;
    std::string device;
};
