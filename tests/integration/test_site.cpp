// A site as it runs by itself: a receive loop whose adapter is pulled and put back under its
// name, started before it, telling systemd how it does and keeping its figures; `ostrel status`
// over the logs of several ports. Real processes: the loop, ostrel-terminal behind a link to its
// pseudo-terminal (a udev link stands so for an adapter), a datagram socket as systemd's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "process.h"
#include "pseudo_terminal.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string records(char letter, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += std::string(1, letter) + std::string(4, '0') + std::to_string(i % 10) + "\r\n";
    }
    return text;
}

// systemd's end of NOTIFY_SOCKET: a datagram socket that keeps every message it was sent.
class NotifySocket {
  public:
    explicit NotifySocket(const std::string& path) : path_(path) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~NotifySocket() { ::close(fd_); }
    bool bound() const { return bound_; }
    // The messages that came since the last call.
    std::vector<std::string> take() {
        std::vector<std::string> messages;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(fd_, buffer, sizeof buffer, 0)) > 0;) {
            messages.emplace_back(buffer, static_cast<std::size_t>(got));
        }
        return messages;
    }

  private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
};

// Now as the log writes a time, in UTC, to the second (".000" after it).
std::string now_logged() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000+00:00", &utc);
    return text;
}

class Site : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "pc");
        fs::create_directories(dir.path() / "terminal");
    }

    // A terminal that sends the file, behind the link: an adapter plugged in.
    std::unique_ptr<Background> plug_in(const std::string& file,
                                        const std::vector<std::string>& extra = {}) {
        std::vector<std::string> argv = {program_path("ostrel-terminal"), "--pty"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        argv.insert(argv.end(), {"send", dir / ("terminal/" + file), "--fields", "6"});
        auto terminal = std::make_unique<Background>(argv);
        const std::string device = terminal->read_line();
        EXPECT_FALSE(device.empty());
        held.push_back(std::make_unique<PseudoTerminalHold>(device));
        fs::create_symlink(device, link());
        return terminal;
    }

    std::string link() const { return dir / "cradle"; }

    std::vector<std::string> loop_argv(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> argv = {program_path("ostrel"),
                                         "receive",
                                         "--loop",
                                         dir / "pc",
                                         "--port",
                                         link(),
                                         "--settings",
                                         dir / "ostrel.ini",
                                         "--log",
                                         dir / "transfers.log"};
        argv.insert(argv.end(), more.begin(), more.end());
        return argv;
    }

    // Standard error of the loop until a line with the text comes (or 10 s pass).
    static bool await_said(Background& loop, const std::string& text, std::string& said) {
        return loop.await_error_line(text, 10'000, said);
    }

    std::vector<nlohmann::json> log_lines() const {
        std::vector<nlohmann::json> lines;
        for (const std::string& line : lines_of(dir.read("transfers.log"))) {
            lines.push_back(nlohmann::json::parse(line));
        }
        return lines;
    }

    TempDir dir;
    std::vector<std::unique_ptr<PseudoTerminalHold>> held;  // the pairs that the link named
};

// Started before its device, the loop waits; it receives once the device comes, waits again
// when it goes, and receives the next file from the device that comes back: one process, the
// files as sent, each change said on standard error and in the log.
TEST_F(Site, ALoopReceivesFromADeviceThatComesGoesAndComesBack) {
    dir.write("terminal/ONE.DAT", records('A', 3));
    dir.write("terminal/TWO.DAT", records('B', 4));
    Background loop(loop_argv());
    std::string said;
    ASSERT_TRUE(await_said(loop, "no such device", said)) << said;

    auto first = plug_in("ONE.DAT");
    ASSERT_EQ(first->wait().status, 0);
    ASSERT_TRUE(await_said(loop, "the device went away", said)) << said;
    fs::remove(link());
    auto second = plug_in("TWO.DAT");
    ASSERT_EQ(second->wait().status, 0);
    ASSERT_TRUE(await_said(loop, "the device went away", said)) << said;

    ASSERT_EQ(::kill(loop.pid(), SIGTERM), 0);
    const Finished ended = loop.wait();
    EXPECT_EQ(ended.status, 0) << said << ended.err;
    EXPECT_EQ(ended.out, "Communication Normal End.\nCommunication Normal End.\n");
    EXPECT_EQ(dir.read("pc/ONE.DAT"), records('A', 3));
    EXPECT_EQ(dir.read("pc/TWO.DAT"), records('B', 4));
    std::vector<std::string> events;
    for (const nlohmann::json& line : log_lines()) {
        events.push_back(line.contains("event") ? line["event"].get<std::string>()
                                                : line["file"].get<std::string>());
        EXPECT_EQ(line["port"], link());
    }
    EXPECT_EQ(events, (std::vector<std::string>{"device_awaited", "device_back", dir / "pc/ONE.DAT",
                                                "device_gone", "device_back", dir / "pc/TWO.DAT",
                                                "device_gone"}));
}

// A service manager hears that the loop runs before its device is there, what file it receives
// with its counter, and that it stops; the metrics say the same to a collector.
TEST_F(Site, TellsTheServiceManagerAndTheMetricsWhatItDoes) {
    dir.write("terminal/STOCK.DAT", records('A', 40));
    NotifySocket manager(dir / "notify");
    ASSERT_TRUE(manager.bound());
    ASSERT_EQ(::setenv("NOTIFY_SOCKET", (dir / "notify").c_str(), 1), 0);
    Background loop(loop_argv({"--metrics", dir / "ostrel.prom"}));
    ::unsetenv("NOTIFY_SOCKET");
    std::string said;
    ASSERT_TRUE(await_said(loop, "no such device", said)) << said;
    auto terminal = plug_in("STOCK.DAT", {"--delay", "60"});
    ASSERT_EQ(terminal->wait().status, 0);
    ASSERT_TRUE(await_said(loop, "the device went away", said)) << said;
    const std::string metrics = dir.read("ostrel.prom");
    ASSERT_EQ(::kill(loop.pid(), SIGTERM), 0);
    EXPECT_EQ(loop.wait().status, 0);

    std::vector<std::string> messages = manager.take();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "READY=1\nSTATUS=waiting for " + link());
    bool counted = false;
    for (const std::string& message : messages) {
        counted = counted || (message.starts_with("STATUS=receiving STOCK.DAT, record ") &&
                              message.ends_with(" of 40"));
    }
    EXPECT_TRUE(counted) << ::testing::PrintToString(messages);
    EXPECT_TRUE(messages.back().starts_with("STOPPING=1\nSTATUS=" + link() + " gone since "))
        << messages.back();

    const std::string port = "{port=\"" + link() + "\"";
    EXPECT_NE(metrics.find("ostrel_receive_transfers_total" + port + ",result=\"0\"} 1\n"),
              std::string::npos)
        << metrics;
    EXPECT_NE(metrics.find("ostrel_receive_records_total" + port + "} 40\n"), std::string::npos);
    EXPECT_NE(metrics.find("ostrel_receive_device_present" + port + "} 0\n"), std::string::npos);
    const std::string promtool = "/usr/bin/promtool";
    if (::access(promtool.c_str(), X_OK) != 0) {
        GTEST_SKIP() << "promtool is missing (scripts/setup.sh installs prometheus)";
    }
    dir.write("check.sh", "#!/bin/sh\nexec " + promtool + " check metrics < \"$1\"\n");
    ::chmod((dir / "check.sh").c_str(), 0755);
    const Finished checked = run_program({dir / "check.sh", dir / "ostrel.prom"});
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
    EXPECT_EQ(checked.out + checked.err, "");
}

// Three ports in two logs, one log rotated, one port failing; systemctl a stand-in that says
// which units run.
TEST_F(Site, StatusShowsEveryPortOfTheLogsWithItsLastFile) {
    const std::string time = "2026-03-01T14:05:09.250+01:00";
    const std::string recent = now_logged();
    const auto line = [&](const std::string& port, const std::string& file, int result,
                          const std::string& event = "", const std::string& when = "") {
        const std::string logged = when.empty() ? time : when;
        return "{\"time\":\"" + logged + "\",\"command\":\"receive\"," +
               (event.empty() ? "" : "\"event\":\"" + event + "\",") + "\"port\":\"" + port +
               "\",\"file\":" + (file.empty() ? "null" : "\"" + file + "\"") +
               ",\"records\":3,\"bytes\":24,\"result\":" + std::to_string(result) +
               ",\"message\":\"" +
               (result == 0 ? "Communication Normal End." : "51 : Communication error.") +
               "\",\"seconds\":1.0,\"causes\":[]}\n";
    };
    dir.write("a.log.1", line("/dev/ttyUSB0", "/srv/in/OLD.DAT", 0));
    dir.write("a.log", line("/dev/ttyUSB0", "/srv/in/NEW.DAT", 0) +
                           line("/dev/ttyUSB0", "", 75, "device_gone"));
    dir.write("b.log", line("/dev/serial/by-path/pci-0:1.0", "/srv/in/B.DAT", 0) +
                           line("socket://127.0.0.1:2001", "", 51, "", recent));
    fs::create_directories(dir.path() / "bin");
    dir.write(
        "bin/systemctl",
        "#!/bin/sh\ncase \"$2\" in *ttyUSB0*) echo active ;; *) echo inactive; exit 3 ;; esac\n");
    ::chmod((dir / "bin/systemctl").c_str(), 0755);
    const std::string path = std::getenv("PATH");
    ASSERT_EQ(::setenv("PATH", (std::string(dir / "bin") + ":" + path).c_str(), 1), 0);
    const Finished shown =
        run_program({program_path("ostrel"), "status", dir / "a.log", dir / "b.log"});
    const Finished json =
        run_program({program_path("ostrel"), "status", "--json", dir / "a.log", dir / "b.log"});
    ::setenv("PATH", path.c_str(), 1);

    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out,
              "/dev/serial/by-path/pci-0:1.0: last " + time +
                  " /srv/in/B.DAT, 3 records, Communication Normal End.; 0 failed in 24 h; device "
                  "absent; ostrel-receive@serial-by\\x2dpath-pci\\x2d0:1.0.service inactive\n"
                  "/dev/ttyUSB0: last " +
                  time +
                  " /srv/in/NEW.DAT, 3 records, Communication Normal End.; 0 failed in 24 h; "
                  "device absent; ostrel-receive@ttyUSB0.service active\n"
                  "socket://127.0.0.1:2001: last " +
                  recent +
                  " (no file), 3 records, 51 : Communication error.; 1 failed in 24 h; device "
                  "unknown; no unit\n");
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json ports = nlohmann::json::parse(json.out);
    ASSERT_EQ(ports.size(), 3u);
    EXPECT_EQ(ports[1]["last"]["file"], "/srv/in/NEW.DAT");
    EXPECT_EQ(ports[1]["unit_state"], "active");
    EXPECT_EQ(ports[2]["last"]["result"], 51);
}

TEST_F(Site, StatusOfALogThatIsNotThereSaysWhich) {
    const Finished shown = run_program({program_path("ostrel"), "status", dir / "none.log"});
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.err.find(dir / "none.log" + ": no such file or directory"), std::string::npos)
        << shown.err;
}

}  // namespace
