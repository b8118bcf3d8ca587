#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/integration/session.h"

// Which way the file goes, as the PC sees it.
enum class Direction { send, receive };

// One data file on its way between the PC's folder pc/ and the terminal's folder terminal/. The
// folder it goes to holds an older file of the same name, so that a failed transfer shows
// whether it touched what was there.
class FileTransfer : public Session {
  public:
    static constexpr const char* NAME = "STOCK.DAT";
    static constexpr const char* FIELDS = "6,20,5";
    static constexpr int RECORD_LEN = 31;
    static constexpr const char* OLDER_CONTENTS = "older contents\r\n";

  protected:
    void SetUp() override;

    // Writes the source and the older file, then starts the terminal in the role that the
    // direction needs: `ostrel-terminal --pty <line_options> <role> <role_options>`.
    void prepare(Direction way, const std::string& contents,
                 const std::vector<std::string>& line_options = {},
                 const std::vector<std::string>& role_options = {});

    // The command line of ostrel for the transfer prepared.
    std::vector<std::string> ostrel_arguments() const;
    Finished run() { return run_ostrel(ostrel_arguments()); }
    std::unique_ptr<Background> start() {
        return std::make_unique<Background>(ostrel_argv(ostrel_arguments()));
    }

    // "pc" or "terminal": where the file goes.
    std::string target() const;
    // Every file of the target folder with its contents, named relative to it.
    std::map<std::string, std::string> target_files() const;
    // Reads the terminal's event lines up to one that begins with `prefix`; false when its
    // output ends first.
    bool wait_for_event(const std::string& prefix);

    Direction direction = Direction::send;
    std::string source;
};
