// What the SCM services need of Windows that Wine shows: the message table that Event Viewer
// reads the events' texts from, the code page's refusal of a letter it lacks, paths as a service
// finds them, and a service's answer to a user's logoff.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "frontends/console/ansi_text_win32.h"
#include "frontends/console/event_log_win32.h"
#include "frontends/console/service_console_win32.h"
#include "frontends/console/service_system_win32.h"

namespace {

std::wstring beside_this_program(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return (std::filesystem::path(path).parent_path() / name).wstring();
}

// The event's text as Event Viewer makes it: the message of ostrel.exe's table, the strings put
// in.
std::wstring event_text(HMODULE program, ServiceEvent event) {
    DWORD_PTR strings[] = {reinterpret_cast<DWORD_PTR>(L"COM3-in"),
                           reinterpret_cast<DWORD_PTR>(L"COM3"),
                           reinterpret_cast<DWORD_PTR>(L"Communication Normal End.")};
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                           FORMAT_MESSAGE_ARGUMENT_ARRAY,
                       program, event_message(event), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<wchar_t*>(&text), 0, reinterpret_cast<va_list*>(strings));
    std::wstring made(text != nullptr ? text : L"", length);
    LocalFree(text);
    return made;
}

TEST(ServiceEventTexts, EveryEventHasItsTextInTheProgramsMessageTable) {
    HMODULE program = LoadLibraryExW(beside_this_program(L"ostrel.exe").c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr) << "ostrel.exe beside the tests";
    struct TextCase {
        ServiceEvent event;
        const wchar_t* text;
        WORD type;
    };
    const TextCase cases[] = {
        {ServiceEvent::received, L"COM3-in on COM3: Communication Normal End.\r\n",
         EVENTLOG_INFORMATION_TYPE},
        {ServiceEvent::failed, L"COM3-in on COM3: Communication Normal End.\r\n",
         EVENTLOG_WARNING_TYPE},
        {ServiceEvent::notice, L"COM3-in on COM3: Communication Normal End.\r\n",
         EVENTLOG_WARNING_TYPE},
        {ServiceEvent::started,
         L"COM3-in started: it receives the files of the terminals on COM3 into Communication "
         L"Normal End..\r\n",
         EVENTLOG_INFORMATION_TYPE},
        {ServiceEvent::stopped, L"COM3-in on COM3 stopped, as it was asked to.\r\n",
         EVENTLOG_INFORMATION_TYPE},
        {ServiceEvent::ended,
         L"COM3-in on COM3 ended by itself, and the service control manager starts it again: "
         L"Communication Normal End.\r\n",
         EVENTLOG_ERROR_TYPE},
        {ServiceEvent::not_started,
         L"COM3-in on COM3 could not start: Communication Normal End.\r\n", EVENTLOG_ERROR_TYPE},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        EXPECT_EQ(event_text(program, c.event), c.text);
        EXPECT_EQ(event_type(c.event), c.type);
        // The severity that the table gives the message is the type the log gives the event.
        const DWORD severity = event_message(c.event) >> 30;
        const WORD of_severity = severity == 3   ? EVENTLOG_ERROR_TYPE
                                 : severity == 2 ? EVENTLOG_WARNING_TYPE
                                                 : EVENTLOG_INFORMATION_TYPE;
        EXPECT_EQ(of_severity, c.type);
    }
    FreeLibrary(program);
}

// Windows-1252, as Wine has it here: an omega is no letter of it, and no other letter may stand
// in its place.
TEST(CodePageText, ALetterThatTheCodePageLacksIsRefused) {
    ASSERT_EQ(code_page_number(), 1252u);
    EXPECT_EQ(code_page_text(L"D:\\M\u00fcller"), std::optional<std::string>("D:\\M\xfcller"));
    EXPECT_EQ(code_page_text(L"D:\\\u03a9mega"), std::nullopt);
    EXPECT_EQ(code_page_text(L"D:\\\u0101"), std::nullopt);
    EXPECT_EQ(code_page_text(L""), std::optional<std::string>(""));
    std::wstring unheld;
    EXPECT_EQ(command_line_words(L"ostrel.exe service install X \"D:\\\u03a9\"", unheld),
              std::nullopt);
    EXPECT_EQ(unheld, L"D:\\\u03a9");
}

TEST(ServicePaths, AServiceFindsAbsolutePaths) {
    WindowsServices services;
    std::string why;
    wchar_t current[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, current);
    const std::string here = code_page_text(current).value();

    EXPECT_EQ(services.service_path("in", why), here + "\\in");
    EXPECT_EQ(services.service_path("\\\\store12\\in\\", why), "\\\\store12\\in\\");
    EXPECT_EQ(services.service_path("C:/ProgramData/../In", why), "C:\\In");
    EXPECT_TRUE(services.folder_exists(here));
    EXPECT_FALSE(services.folder_exists(here + "\\no such folder"));
    EXPECT_EQ(services.service_program("cmd"), "C:\\windows\\system32\\cmd.exe");
    EXPECT_EQ(services.service_program("no-such-program-anywhere"), std::nullopt);
    EXPECT_TRUE(services.program_path().ends_with("\\test_windows.exe"));
}

TEST(ServiceConsole, ALogoffDoesNotEndTheService) {
    EXPECT_TRUE(service_console_event(CTRL_LOGOFF_EVENT));
    EXPECT_TRUE(service_console_event(CTRL_SHUTDOWN_EVENT));
    EXPECT_FALSE(service_console_event(CTRL_C_EVENT));
    EXPECT_FALSE(service_console_event(CTRL_CLOSE_EVENT));
}

}  // namespace
