#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "process.h"
#include "tests/support/temp_dir.h"

namespace {

// Runs the completion function on the words as bash would (the last word is the one being
// completed) in a folder of its own; compopt, which works only inside a real completion, is
// stood in for by a function that tells what was asked of it.
const char* const COMPLETE = R"(
source "$1"; cd "$2"; function=$3; shift 3
compopt() { local IFS=" "; echo "compopt $*"; }
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
$function
for reply in "${COMPREPLY[@]}"; do echo "reply $reply"; done
)";

// One row: the first word picks the completion function, the last is the word being completed. An
// empty last word stands for a cursor after a blank, with nothing typed yet.
struct Completion {
    std::vector<std::string> words;
    std::vector<std::string> replies;  // sorted
    bool as_paths;                     // readline is told they are files and folders
};

// GoogleTest finds this by the argument's type and uses it to show a failing row. The brackets
// keep blanks and empty words visible: ostrel, send and an empty word print as [ostrel][send][].
void PrintTo(const Completion& completion, std::ostream* out) {
    for (const std::string& word : completion.words) {
        *out << '[' << word << ']';
    }
}

class CompletionTable : public ::testing::TestWithParam<Completion> {
  protected:
    void SetUp() override {
        dir.write("my file.DAT", "");
        dir.write("STOCK.DAT", "");
        std::filesystem::create_directory(dir / "data");
        std::filesystem::create_directory(dir / "in box");
    }

    TempDir dir;
};

TEST_P(CompletionTable, GivesOneWordPerNameAndLetsFoldersBeEntered) {
    const Completion& c = GetParam();
    const std::string function = c.words[0] == "ostrel" ? "_ostrel" : "_ostrel_terminal";
    // After -c and the script, bash takes the next argument as $0, so the completion file is $1,
    // the folder $2 and the function $3. The script shifts these three away, which leaves the
    // typed words alone in "$@".
    std::vector<std::string> argv = {"/bin/bash",
                                     "-c",
                                     COMPLETE,
                                     "bash",
                                     std::string(OSTREL_SOURCE_DIR) + "/completions/ostrel",
                                     dir.path().string(),
                                     function};
    // Passed as separate arguments, the words are not parsed by a shell again, so a backslash or
    // an unclosed quote reaches COMP_WORDS just as the row has it.
    argv.insert(argv.end(), c.words.begin(), c.words.end());

    const Finished run = run_program(argv);

    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> replies;
    bool as_paths = false;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("reply ")) {
            // Cuts the six characters of the prefix and keeps the rest whole, so a name with a
            // blank such as "my file.DAT" stays one reply.
            replies.push_back(line.substr(6));
        } else if (line == "compopt -o filenames") {
            as_paths = true;
        }
    }
    // Sorting is by byte value, capitals before small letters, so a row must list STOCK.DAT before
    // data.
    std::sort(replies.begin(), replies.end());
    EXPECT_EQ(replies, c.replies);
    EXPECT_EQ(as_paths, c.as_paths);
}

INSTANTIATE_TEST_SUITE_P(
    Words, CompletionTable,
    ::testing::Values(
        Completion{{"ostrel", "send", "my"}, {"my file.DAT"}, true},
        Completion{{"ostrel", "send", "my\\ f"}, {"my file.DAT"}, true},
        Completion{{"ostrel", "send", "\"my f"}, {"my file.DAT"}, true},
        Completion{{"ostrel", "send", "da"}, {"data"}, true},
        Completion{{"ostrel", "send", ""}, {"STOCK.DAT", "data", "in box", "my file.DAT"}, true},
        Completion{{"ostrel", "receive", "in"}, {"in box"}, true},
        Completion{{"ostrel", "send", "X.DAT", "--settings", "S"}, {"STOCK.DAT"}, true},
        Completion{{"ostrel-terminal", "--dir", "i"}, {"in box"}, true},
        Completion{{"ostrel-terminal", "--dir", ""}, {"data", "in box"}, true},
        Completion{{"ostrel", "se"}, {"send", "service", "settings"}, false},
        Completion{{"ostrel", "service", "st"}, {"start", "stop"}, false},
        Completion{{"ostrel", "service", "install", "COM3-in", "--acc"}, {"--account"}, false},
        Completion{{"ostrel", "help", "re"}, {"receive"}, false},
        Completion{{"ostrel", "send", "--fi"}, {"--fields"}, false},
        Completion{{"ostrel", "receive", "X", "--parity", ""}, {"e", "n", "o"}, false},
        Completion{{"ostrel", "receive", "--lo"}, {"--log", "--loop"}, false},
        Completion{{"ostrel", "receive", "--backup", "=", "nu"}, {"numbered"}, false},
        Completion{{"ostrel", "receive", "--backup", "="},
                   {"existing", "never", "nil", "none", "numbered", "off", "simple", "t"},
                   false},
        Completion{{"ostrel", "receive", "--run", "S"}, {"STOCK.DAT"}, true},
        // Options before the command word, the command found after them.
        Completion{{"ostrel", "--port", "COM1", "se"}, {"send", "service", "settings"}, false},
        Completion{{"ostrel", "--lo"}, {"--log", "--loop"}, false},
        // "send" is the value of --port here, not the command.
        Completion{{"ostrel", "--port", "send", "--ba"}, {"--backup", "--baud"}, false},
        Completion{{"ostrel", "--trace", "send", "--fi"}, {"--fields"}, false},
        Completion{{"ostrel", "--trace", "receive", "i"}, {"in box"}, true},
        Completion{{"ostrel-terminal", "--li"}, {"--listen"}, false},
        Completion{{"ostrel", "export", "STOCK.DAT", "--t"},
                   {"--table", "--text", "--to", "--trim"},
                   false},
        Completion{{"ostrel", "import", "--fr"}, {"--from"}, false},
        Completion{
            {"ostrel", "export", "STOCK.DAT", "--to", ""}, {"postgresql://", "sqlite:"}, false}));

}  // namespace
