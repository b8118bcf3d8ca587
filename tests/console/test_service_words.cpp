#include <gtest/gtest.h>

#include "app/windows_command_line.h"
#include "frontends/console/service_words.h"

namespace {

std::wstring widened(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string narrowed(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) {
        narrow += static_cast<char>(c);
    }
    return narrow;
}

// The command line as the system keeps it, and the words the service is handed at its start.
std::vector<std::string> through_the_system(const std::vector<std::string>& command) {
    std::vector<std::wstring> wide;
    for (const std::string& word : command) {
        wide.push_back(widened(word));
    }
    std::vector<std::string> words;
    for (const std::wstring& word : split_windows_command_line(windows_command_line(wide))) {
        words.push_back(narrowed(word));
    }
    return words;
}

ServiceRun with_options(const std::function<void(ReceiveOptions&)>& set) {
    ServiceRun run;
    run.name = "COM3-in";
    run.receive.line.port = "COM3";
    run.receive.path = "D:\\Incoming";
    set(run.receive);
    return run;
}

// Every option the loop takes reads back as it was given, through the quoting of the command
// line and the parser of the program.
TEST(ServiceCommand, EveryOptionReadsBackAsGiven) {
    const std::pair<const char*, std::function<void(ReceiveOptions&)>> cases[] = {
        {"the port and the folder alone", [](ReceiveOptions&) {}},
        {"a folder with blanks and a trailing separator",
         [](ReceiveOptions& o) { o.path = "D:\\Terminal files\\"; }},
        {"a network folder", [](ReceiveOptions& o) { o.path = "\\\\store12\\in\\Stock"; }},
        {"a terminal server", [](ReceiveOptions& o) { o.line.port = "rfc2217://store12:2001"; }},
        {"the line",
         [](ReceiveOptions& o) {
             o.line.baud = 9600;
             o.line.parity = "e";
             o.line.data_bits = 7;
             o.line.stop_bits = 2;
         }},
        {"switches on",
         [](ReceiveOptions& o) {
             o.line.bcc = true;
             o.line.serial_numbers = true;
             o.line.binary = true;
             o.line.trace = true;
         }},
        {"switches off",
         [](ReceiveOptions& o) {
             o.line.bcc = false;
             o.line.serial_numbers = false;
             o.line.binary = false;
         }},
        {"files with blanks",
         [](ReceiveOptions& o) {
             o.line.settings_file = "C:\\ProgramData\\Ostrel\\my settings.INI";
             o.extras.log = "C:\\Logs\\all ports.log";
             o.receive_extras.run = "C:\\Program Files\\Import\\import stock.exe";
         }},
        {"a time limit that is no whole number",
         [](ReceiveOptions& o) { o.extras.max_time = 2.4; }},
        {"a bare backup", [](ReceiveOptions& o) { o.receive_extras.backup = "true"; }},
        {"a backup of a kind and a suffix that begins with a dash",
         [](ReceiveOptions& o) {
             o.receive_extras.backup = "simple";
             o.receive_extras.suffix = "-old";
         }},
        {"a store and its code page",
         [](ReceiveOptions& o) {
             o.receive_extras.store = "sqlite:C:\\Data\\site.db";
             o.receive_extras.encoding = "CP437";
         }},
        {"the loop's figures", [](ReceiveOptions& o) { o.receive_extras.metrics = "C:\\x.prom"; }},
        {"a suffix with a quote", [](ReceiveOptions& o) { o.receive_extras.suffix = "\"old\""; }},
    };
    for (const auto& [what, set] : cases) {
        SCOPED_TRACE(what);
        const ServiceRun run = with_options(set);
        const std::vector<std::string> command =
            service_command("C:\\Program Files\\Ostrel\\ostrel.exe", run);

        const std::optional<ServiceRun> read = read_service_command(through_the_system(command));

        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, run);
    }
}

TEST(ServiceCommand, OnlyTheServiceRunOfOstrelIsOurs) {
    const std::vector<std::string> theirs[] = {
        {"C:\\Windows\\System32\\svchost.exe", "-k", "netsvcs"},
        {"C:\\Tools\\ostrel-terminal.exe", "service", "run", "X", "D:\\In"},
        {"C:\\Tools\\ostrel.exe", "receive", "--loop", "D:\\In"},
        {"C:\\Tools\\ostrel.exe", "service", "run"},
        {"C:\\Tools\\ostrel.exe", "service", "run", "X", "D:\\In", "--bogus"},
        {},
    };
    for (const std::vector<std::string>& command : theirs) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read_service_command(command).has_value());
        testing::internal::GetCapturedStderr();
    }
    EXPECT_TRUE(
        read_service_command({"c:\\other place\\OSTREL.EXE", "service", "run", "X", "D:\\In"})
            .has_value());
}

}  // namespace
