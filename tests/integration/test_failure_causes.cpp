// Every common mistake, made with the real programs: the result line stays the terminals' own,
// and the cause line on standard error says what went wrong, where, and what to do.
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "other_user.h"
#include "pseudo_terminal.h"
#include "session.h"

namespace fs = std::filesystem;

namespace {

// Two records of 31 bytes. The expected causes depend on this: "record 1 of 2", "2 lines" and "the
// longest line has 31" all change with the text.
const char* const STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts M6             01200\r\n";

// Declared ahead to break a circle: a row holds a function that takes the fixture, and the fixture
// is parameterized by the row.
class MistakeTest;
using Arrange = std::vector<std::string> (*)(MistakeTest& test);

// One mistake and what ostrel must answer to it. The status and the result line are compared
// exactly, the causes only as parts of lines, so paths and process numbers that differ from run to
// run can be left out of them.
struct Mistake {
    const char* name;
    Arrange arrange;  // sets the scene; gives the arguments of ostrel before --port
    int status;
    const char* out;                  // the result line, as it always was
    // Each text must be found within a single line, in any order; further cause lines do not fail
    // the test.
    std::vector<std::string> causes;  // each in a line "ostrel: ..." on standard error
    bool as_other_user = false;       // made by a user without the rights the scene withholds
};

// Shows a failing row by its name; without this GoogleTest would print the bytes of the struct.
void PrintTo(const Mistake& mistake, std::ostream* out) {
    *out << mistake.name;
}

// Whether a line of the program's standard error is a cause line that holds the text.
bool has_cause_line(const std::string& err, const std::string& text) {
    // Looks at one line at a time, so a text cannot match across two lines, and the prefix keeps
    // other output on standard error from passing for a cause.
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("ostrel: ") && line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Sets up a terminal folder and a PC folder with a data file, and offers the scenes that need more
// than a file. The rows' functions are no members of the class, so the using declarations make the
// session's members they work with public.
class MistakeTest : public Session, public ::testing::WithParamInterface<Mistake> {
  public:
    // For the scenes that the rows set.
    using Session::device;
    using Session::dir;
    using Session::start_terminal;

    void SetUp() override {
        fs::create_directory(dir / "terminal");
        fs::create_directory(dir / "pc");
        dir.write("pc/STOCK.DAT", STOCK);
        // No port is reached unless a row gives one.
        device = dir / "no-port-needed";
    }

    // A port that another program holds: a second ostrel, waiting on it for a terminal.
    void hold_port() {
        // Set before the command is built, so that the holder opens this line; ostrel under test
        // is later given the same device.
        device = line.device();
        // Kept in a member, as the holder has to outlive this function and still have the port
        // open when the test runs ostrel.
        holder = std::make_unique<Background>(ostrel_argv({"receive", dir / "pc"}));
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Between the start of the holder and its opening of the device the port is still free,
        // and the ostrel under test could get it first. After ten seconds the wait gives up
        // without an error, and the row's own expectations then decide.
        while (!has_open(holder->pid(), device) && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The device as udev leaves an adapter: read and write for root and the group dialout.
    void restrict_port() {
        device = line.device();
        const struct group* dialout = getgrnam("dialout");
        // Giving the device to root takes root's rights, and the group may not exist on this
        // machine; in either case the row is skipped rather than failed.
        if (dialout == nullptr || chown(device.c_str(), 0, dialout->gr_gid) != 0) {
            GTEST_SKIP() << "the device cannot be given to the group dialout here";
        }
        // Read and write for owner and group, nothing for others, so a user outside dialout is
        // refused when opening it.
        chmod(device.c_str(), 0660);
    }

    // A line for the port scenes alone; other rows leave device on a path that does not exist or
    // start a terminal.
    PseudoTerminal line;
    // Empty unless hold_port() was called. Declared after the line, it is destroyed before it, so
    // the holder goes while its port still exists.
    std::unique_ptr<Background> holder;
};

// Lets the row set its scene, runs ostrel once with the arguments the row returns, and compares
// the status, the result line and the causes. The checks do not stop at the first difference, so
// one run shows all that is wrong with a row.
TEST_P(MistakeTest, KeepsTheResultLineAndSaysWhatWentWrongWhereAndWhatToDo) {
    const Mistake& mistake = GetParam();
    // Has to come before ostrel_argv(), because a scene may change the device that ostrel is told
    // to use.
    const std::vector<std::string> arguments = mistake.arrange(*this);
    // GTEST_SKIP in a helper returns from that helper only; the row's function still hands back
    // its arguments, so the test has to stop itself here.
    if (IsSkipped()) {
        return;
    }
    std::vector<std::string> argv = ostrel_argv(arguments);
    if (mistake.as_other_user) {
        // The other user must be able to reach the files of the scene, or ostrel would fail on the
        // temporary folder instead of on the right that the row withholds.
        open_to_others(dir.path().string());
        argv = as_other_user(argv);
    }

    const Finished run = run_program(argv);

    EXPECT_EQ(run.status, mistake.status) << run.err;
    EXPECT_EQ(run.out, mistake.out);
    for (const std::string& cause : mistake.causes) {
        EXPECT_TRUE(has_cause_line(run.err, cause)) << "missing: " << cause << "\nstandard error:\n"
                                                    << run.err;
    }
}

const char* const PORT_NOT_AVAILABLE = "75 : Designated Port not available.\n";
const char* const COMMUNICATION_ERROR_55 = "55 : Communication error.\n";

INSTANTIATE_TEST_SUITE_P(
    Mistakes, MistakeTest,
    ::testing::Values(
        Mistake{"port_does_not_exist",
                [](MistakeTest& t) {
                    t.device = t.dir / "ttyUSB9";
                    return std::vector<std::string>{"send", t.dir / "pc/STOCK.DAT", "--fields",
                                                    "6,20,5"};
                },
                75,
                PORT_NOT_AVAILABLE,
                {"ttyUSB9: no such device; see ostrel ports"}},
        Mistake{"no_permission_on_the_port",
                [](MistakeTest& t) {
                    t.restrict_port();
                    return std::vector<std::string>{"send", t.dir / "pc/STOCK.DAT", "--fields",
                                                    "6,20,5"};
                },
                75,
                PORT_NOT_AVAILABLE,
                {"permission denied; it belongs to the group dialout, which you are not in: join "
                 "it (sudo usermod -aG dialout $USER) and log in again"},
                true},
        Mistake{"port_held_by_another_program",
                [](MistakeTest& t) {
                    t.hold_port();
                    return std::vector<std::string>{"send", t.dir / "pc/STOCK.DAT", "--fields",
                                                    "6,20,5"};
                },
                75,
                PORT_NOT_AVAILABLE,
                {": in use by another program (ostrel, pid "}},
        Mistake{"file_to_send_does_not_exist",
                [](MistakeTest& t) {
                    return std::vector<std::string>{"send", t.dir / "pc/NOSUCH.DAT"};
                },
                1,
                " 1 : Designated file not found.\n",
                {"pc/NOSUCH.DAT: no such file"}},
        Mistake{"folder_given_as_the_file_to_send",
                [](MistakeTest& t) {
                    return std::vector<std::string>{"send", t.dir / "pc"};
                },
                1,
                " 1 : Designated file not found.\n",
                {"pc: a folder, not a file; name the file to send"}},
        Mistake{"pipe_given_as_the_file_to_send",
                [](MistakeTest& t) {
                    mkfifo((t.dir / "pc/PIPE.DAT").c_str(), 0644);
                    return std::vector<std::string>{"send", t.dir / "pc/PIPE.DAT"};
                },
                1,
                " 1 : Designated file not found.\n",
                {"pc/PIPE.DAT: a pipe, not a file"}},
        Mistake{"unreadable_fld",
                [](MistakeTest& t) {
                    t.dir.write("pc/STOCK.FLD", "fields 6 20 5\r\n");
                    chmod((t.dir / "pc/STOCK.FLD").c_str(), 0);
                    return std::vector<std::string>{"send", t.dir / "pc/STOCK.DAT"};
                },
                91,
                "",
                {"pc/STOCK.FLD: cannot be read (permission denied), so its field lengths were "
                 "not used",
                 "pc/STOCK.DAT: no field lengths for this data file; give them with --fields"},
                true},
        Mistake{"fld_without_a_usable_line",
                [](MistakeTest& t) {
                    t.dir.write("pc/STOCK.FLD", "* stock\r\nfields 6,x\r\nfields 6 20 5\r\n");
                    return std::vector<std::string>{"send", t.dir / "pc/STOCK.DAT"};
                },
                8,
                " 8 : Field length not found.\n",
                {"pc/STOCK.FLD: line 2 is no list of field lengths (1 to 254 each, at most 16): "
                 "\"fields 6,x\""}},
        Mistake{"field_list_with_an_item_that_is_no_length",
                [](MistakeTest& t) {
                    return std::vector<std::string>{"send", t.dir / "pc/STOCK.DAT", "--fields",
                                                    "6,x,4"};
                },
                9,
                " 9 : Option mismatch.\n",
                {"field lengths \"6,x,4\": \"x\" is not a length (1 to 254)"}},
        Mistake{
            "field_lengths_shorter_than_the_lines",
            [](MistakeTest& t) {
                t.start_terminal({"receive", "--dir", t.dir / "terminal"});
                return std::vector<std::string>{"send", t.dir / "pc/STOCK.DAT", "--fields", "6,20"};
            },
            0,
            "Communication Normal End.\n",
            {"pc/STOCK.DAT: 2 lines are longer than its records: 10 bytes were not sent (the "
             "field lengths add up to 26, the longest line has 31); check the field lengths "
             "against its lines"}},
        Mistake{"receive_as_a_program_file_while_a_data_file_arrives",
                [](MistakeTest& t) {
                    t.dir.write("terminal/STOCK.DAT", STOCK);
                    t.start_terminal({"send", t.dir / "terminal/STOCK.DAT", "--fields", "6,20,5"});
                    return std::vector<std::string>{"receive", t.dir / "pc/NOPE.PD3"};
                },
                2,
                " 2 : File name entered in wrong format.\n",
                {"pc/NOPE.PD3: the terminal sends STOCK.DAT, a data file, and this name is for a "
                 ".PD3 program file; receive into a folder"}},
        Mistake{"network_port_on_the_command_line_without_a_port",
                [](MistakeTest& t) {
                    t.device = "socket://127.0.0.1";
                    return std::vector<std::string>{"receive", t.dir / "pc", "--log",
                                                    t.dir / "pc/transfers.log"};
                },
                64,
                "",
                {"socket://127.0.0.1: no port after the host; give socket://HOST:PORT or "
                 "rfc2217://HOST:PORT"}},
        Mistake{"network_port_of_the_settings_without_a_port",
                [](MistakeTest& t) {
                    t.dir.write("ostrel.ini", "[Ports]\r\nCOM2=rfc2217://127.0.0.1:70000\r\n");
                    t.device = "COM2";
                    return std::vector<std::string>{"receive", t.dir / "pc"};
                },
                75,
                PORT_NOT_AVAILABLE,
                {"rfc2217://127.0.0.1:70000: port 70000 is not between 1 and 65535 (COM2 in "
                 "[Ports] of "}},
        Mistake{"receive_into_a_folder_that_does_not_exist",
                [](MistakeTest& t) {
                    return std::vector<std::string>{"receive", t.dir / "no/such/dir/"};
                },
                71,
                "71 : Path not found.\n",
                {"no/such/dir/: no such folder"}},
        Mistake{"receive_into_a_read_only_folder",
                [](MistakeTest& t) {
                    t.dir.write("terminal/STOCK.DAT", STOCK);
                    t.start_terminal({"send", t.dir / "terminal/STOCK.DAT", "--fields", "6,20,5"});
                    open_to_others(t.device);
                    fs::create_directory(t.dir / "locked");
                    chmod((t.dir / "locked").c_str(), 0555);
                    return std::vector<std::string>{"receive", t.dir / "locked"};
                },
                71,
                "71 : Path not found.\n",
                {"locked/: permission denied: no file may be created in it"},
                true},
        Mistake{"terminal_that_gives_up",
                [](MistakeTest& t) {
                    t.start_terminal({"receive", "--dir", t.dir / "terminal", "--eot-text", "1"});
                    return std::vector<std::string>{"send", t.dir / "pc/STOCK.DAT", "--fields",
                                                    "6,20,5"};
                },
                55,
                COMMUNICATION_ERROR_55,
                {": the terminal gave up (EOT) at record 1 of 2"}},
        Mistake{
            "terminal_that_refuses_the_heading",
            [](MistakeTest& t) {
                t.start_terminal({"receive", "--dir", t.dir / "terminal", "--nak-heading", "10"});
                return std::vector<std::string>{"send", t.dir / "pc/STOCK.DAT", "--fields",
                                                "6,20,5"};
            },
            54,
            "54 : Communication error.\n",
            {": the terminal refused the heading 10 times (NAK); the line is noisy, or the "
             "terminal checks its texts otherwise than this side (BCC on, serial numbers "
             "on)"}},
        Mistake{"terminal_whose_texts_come_damaged",
                [](MistakeTest& t) {
                    t.dir.write("terminal/STOCK.DAT", STOCK);
                    t.start_terminal({"send", t.dir / "terminal/STOCK.DAT", "--fields", "6,20,5",
                                      "--damaged-run", "10"});
                    return std::vector<std::string>{"receive", t.dir / "pc"};
                },
                53,
                "53 : Communication error.\n",
                {": 10 damaged texts in a row at record 1 of 2, each refused (NAK)"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
