// ostrel-gui.exe as a user meets it: started with a settings file of its own, its window found
// among the desktop's, its menu worked with the keyboard through the system's input, its dialogs
// read and pressed through their controls, and closed in the ways a user closes it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// How long a window may take to come or to go, and the program to end. The first common file
// dialog of a fresh Wine prefix takes seconds.
constexpr std::chrono::seconds PATIENCE{30};
constexpr DWORD POLL_MS = 20;

// Controls of the common file dialog.
constexpr int FILE_TYPES = 0x470;
constexpr int READ_ONLY_BOX = 0x410;
constexpr int FILE_NAME = 0x47c;

constexpr const char* INI_NAME = "OSTREL.INI";
constexpr WPARAM SEND_COMMAND = 102;                  // File > Send
constexpr WPARAM RECEIVE_CONTINUOUSLY_COMMAND = 110;  // File > Receive Continuously

// Polls until find() gives something, or the patience runs out (then the empty value).
template <typename Find>
auto wait_for(Find find) -> decltype(find()) {
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    for (;;) {
        if (auto found = find()) {
            return found;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return {};
        }
        Sleep(POLL_MS);
    }
}

bool under_wine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Wine leaves the program's windows to the X window manager, and waits two seconds for it at
// every window that hides; Xvfb has none. Wine's own frames make that wait go.
constexpr const char* WINE_PROGRAM_SETTINGS = "Software\\Wine\\AppDefaults\\ostrel-gui.exe";

void set_wine_frames(bool own) {
    if (!own) {
        RegDeleteTreeA(HKEY_CURRENT_USER, WINE_PROGRAM_SETTINGS);
        return;
    }
    const std::string driver = std::string(WINE_PROGRAM_SETTINGS) + "\\X11 Driver";
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, driver.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
        RegSetValueExA(key, "Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
        RegCloseKey(key);
    }
}

// Under Wine a window needs the X display that the prefix's desktop was started with.
bool windows_can_show() {
    const HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
    if (probe == nullptr) {
        return false;
    }
    DestroyWindow(probe);
    return true;
}

fs::path program_dir() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

std::string window_text(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string class_of(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string item_text(HWND dialog, int id) {
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The lists of a combo box of another program, in the wide form that the system carries across.
std::vector<std::wstring> combo_items(HWND dialog, int id) {
    std::vector<std::wstring> items;
    const auto count = SendDlgItemMessageW(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        SendDlgItemMessageW(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i),
                            reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

bool checked(HWND dialog, int id) {
    return SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void click(HWND dialog, int id) {
    SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
}

INPUT key_input(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

// A key pressed, with another one held down around it (0 for none).
struct Stroke {
    WORD key;
    WORD held = 0;
};

// Keys as the keyboard gives them to the window in front, in one go, so that a menu opened by
// the first finds the next ones waiting. A window that has only just shown may not take the
// front at once.
void type(HWND front, std::initializer_list<Stroke> strokes) {
    wait_for([front] {
        SetForegroundWindow(front);
        return GetForegroundWindow() == front;
    });
    std::vector<INPUT> inputs;
    for (const Stroke& stroke : strokes) {
        if (stroke.held != 0) {
            inputs.push_back(key_input(stroke.held, false));
        }
        inputs.push_back(key_input(stroke.key, false));
        inputs.push_back(key_input(stroke.key, true));
        if (stroke.held != 0) {
            inputs.push_back(key_input(stroke.held, true));
        }
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A command of the menu bar, by the letters that the mnemonics of its menu and item name.
void menu(HWND main, char popup, char item) {
    type(main, {{static_cast<WORD>(popup), VK_MENU}, {static_cast<WORD>(item)}});
}

class GuiProgram : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (under_wine()) {
            set_wine_frames(true);
        }
    }
    static void TearDownTestSuite() {
        if (under_wine()) {
            set_wine_frames(false);
        }
    }

    void SetUp() override {
        if (!windows_can_show()) {
            GTEST_SKIP() << "no window can be made here: Wine needs an X display (Xvfb) from the "
                            "start of its server's programs";
        }
        program = program_dir() / "ostrel-gui.exe";
        ASSERT_TRUE(fs::exists(program)) << program;
    }

    void TearDown() override {
        if (process.hProcess != nullptr) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process.hProcess, 1);
                WaitForSingleObject(process.hProcess, INFINITE);
            }
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }

    // Starts the program with `settings` as its settings file and waits for its main window.
    void start(const std::string& settings, const std::string& arguments = "") {
        dir.write(INI_NAME, settings);
        const std::string ini = dir / INI_NAME;
        SetEnvironmentVariableA("OSTREL_SETTINGS", ini.c_str());
        std::string command = "\"" + program.string() + "\"";
        if (!arguments.empty()) {
            command += " " + arguments;
        }
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        const BOOL started =
            CreateProcessA(program.string().c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                           nullptr, nullptr, &startup, &process);
        SetEnvironmentVariableA("OSTREL_SETTINGS", nullptr);
        ASSERT_NE(started, FALSE) << GetLastError();
        main = wait_for([this] { return find_window("Ostrel", nullptr); });
        ASSERT_NE(main, nullptr) << "no main window";
    }

    // A visible top-level window of the program, by class and (unless nullptr) title.
    HWND find_window(const char* window_class, const char* title) const {
        HWND window = nullptr;
        while ((window = FindWindowExA(nullptr, window, window_class, title)) != nullptr) {
            DWORD owner_process = 0;
            GetWindowThreadProcessId(window, &owner_process);
            if (owner_process == process.dwProcessId && IsWindowVisible(window)) {
                return window;
            }
        }
        return nullptr;
    }

    HWND dialog(const char* caption) const {
        return wait_for([&] { return find_window("#32770", caption); });
    }

    bool closes(HWND window) const {
        return wait_for([window] { return IsWindow(window) == FALSE; });
    }

    // The program's end: its exit code, or -1 when it does not end.
    long exit_code() const {
        if (WaitForSingleObject(process.hProcess, PATIENCE.count() * 1000) != WAIT_OBJECT_0) {
            return -1;
        }
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        return static_cast<long>(code);
    }

    // The main window is the user's again: the command that ran has ended. The program answers a
    // sent message only from a message loop, which a command whose port does not open never
    // runs, so the answer comes once the command is over.
    bool usable() const {
        SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, PATIENCE.count() * 1000, nullptr);
        return wait_for([this] {
            return IsWindowEnabled(main) != FALSE && find_window("#32770", nullptr) == nullptr;
        });
    }

    fs::path program;
    TempDir dir;
    PROCESS_INFORMATION process{};
    HWND main = nullptr;
};

struct CloseGesture {
    const char* name;
    std::function<void(HWND main)> close;
};

class ClosingTheWindow : public GuiProgram, public ::testing::WithParamInterface<CloseGesture> {};

// Every way to close saves the settings and the window's place: the file starts without them.
TEST_P(ClosingTheWindow, ShowsTheWindowWithItsMenuAndSavesOnClose) {
    start("[Settings]\r\nComParam=com2:9600,e,7,2\r\n");

    EXPECT_EQ(class_of(main), "Ostrel");
    EXPECT_EQ(window_text(main), "Ostrel");
    EXPECT_NE(GetMenu(main), nullptr);
    RECT frame{};
    GetWindowRect(main, &frame);
    EXPECT_EQ(frame.left, 100);
    EXPECT_EQ(frame.top, 100);
    EXPECT_EQ(frame.right - frame.left, 300);
    EXPECT_EQ(frame.bottom - frame.top, 200);

    GetParam().close(main);

    EXPECT_EQ(exit_code(), 0);
    const std::string saved = dir.read(INI_NAME);
    for (const char* line : {"ComParam=com2:9600,e,7,2", "AppPosX=100", "AppPosY=100",
                             "AppSizeX=300", "AppSizeY=200"}) {
        EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Gui, ClosingTheWindow,
    ::testing::Values(CloseGesture{"ExitInTheFileMenu", [](HWND main) { menu(main, 'F', 'X'); }},
                      CloseGesture{"AltF4",
                                   [](HWND main) {
                                       type(main, {{VK_F4, VK_MENU}});
                                   }},
                      CloseGesture{"CloseInTheSystemMenu",
                                   [](HWND main) {
                                       type(main, {{VK_SPACE, VK_MENU}, {'C'}});
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Each command of the menu opens its own dialog over the main window; a file dialog cancelled
// leaves the title as it was.
TEST_F(GuiProgram, EachMenuCommandOpensItsDialog) {
    struct Command {
        char popup;
        char item;
        const char* caption;
    };
    const Command commands[] = {
        {'F', 'S', "Send File"},
        {'F', 'R', "Receive File"},
        {'F', 'C', "Receive Continuously"},
        {'F', 'V', "View File"},
        {'O', 'S', "Settings for Communications"},
        {'O', 'P', "Serial Ports"},
        {'H', 'A', "About Ostrel"},
    };
    start("");
    for (const Command& command : commands) {
        SCOPED_TRACE(command.caption);
        menu(main, command.popup, command.item);
        const HWND shown = dialog(command.caption);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(GetWindow(shown, GW_OWNER), main);
        type(shown, {{VK_ESCAPE}});
        ASSERT_TRUE(closes(shown));
        EXPECT_EQ(window_text(main), "Ostrel");
    }
    menu(main, 'F', 'X');
    EXPECT_EQ(exit_code(), 0);
}

TEST_F(GuiProgram, FileDialogsOfferTheCommandLineFileAndThePlaceholder) {
    dir.write("STOCK.DAT", "100234Bolts M6 x 20       00250\r\n");
    start("", "\"" + (dir / "STOCK.DAT") + "\"");

    menu(main, 'F', 'S');
    const HWND open = dialog("Send File");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(item_text(open, FILE_NAME), "STOCK.DAT");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(open, READ_ONLY_BOX)));
    EXPECT_EQ(
        combo_items(open, FILE_TYPES),
        (std::vector<std::wstring>{L"All Files (*.*)", L"Program Files (*.pd3;*.fn3;*.ex3)"}));
    type(open, {{VK_ESCAPE}});
    ASSERT_TRUE(closes(open));

    menu(main, 'F', 'R');
    const HWND save = dialog("Receive File");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(item_text(save, FILE_NAME), "(file)");
    type(save, {{VK_ESCAPE}});
    ASSERT_TRUE(closes(save));
}

// The filter chosen in the Send dialog is the one that both file dialogs show next.
TEST_F(GuiProgram, TheFilterChosenLastIsTheOneBothDialogsShowNext) {
    dir.write("PROG.PD3", "10 REM\r\n");
    start("[Ports]\r\nCOM1=OSTREL-NO-SUCH-PORT\r\n");

    menu(main, 'F', 'S');
    const HWND open = dialog("Send File");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(SendDlgItemMessageA(open, FILE_TYPES, CB_GETCURSEL, 0, 0), 0);
    // The list's choice, with the notifications that a click on it gives.
    const HWND types = GetDlgItem(open, FILE_TYPES);
    SendMessageA(types, CB_SETCURSEL, 1, 0);
    for (const WORD notification : {CBN_SELCHANGE, CBN_SELENDOK}) {
        SendMessageA(open, WM_COMMAND, MAKEWPARAM(FILE_TYPES, notification),
                     reinterpret_cast<LPARAM>(types));
    }
    SetDlgItemTextA(open, FILE_NAME, (dir / "PROG.PD3").c_str());
    click(open, IDOK);
    ASSERT_TRUE(closes(open));
    ASSERT_TRUE(usable());

    for (const auto& [item, caption] : {std::pair{'S', "Send File"}, {'R', "Receive File"}}) {
        SCOPED_TRACE(caption);
        menu(main, 'F', item);
        const HWND shown = dialog(caption);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(SendDlgItemMessageA(shown, FILE_TYPES, CB_GETCURSEL, 0, 0), 1);
        type(shown, {{VK_ESCAPE}});
        ASSERT_TRUE(closes(shown));
    }
    menu(main, 'F', 'X');
    EXPECT_EQ(exit_code(), 0);
}

// A data file without its field file: the Field Length dialog takes the lengths, and the port,
// which is not there, ends the command. The window is the user's again and names the file.
TEST_F(GuiProgram, SendAsksForTheFieldLengthsAndGivesTheWindowBack) {
    dir.write("STOCK.DAT", "100234Bolts M6 x 20       00250\r\n");
    start("[Ports]\r\nCOM1=OSTREL-NO-SUCH-PORT\r\n", "\"" + (dir / "STOCK.DAT") + "\"");

    menu(main, 'F', 'S');
    const HWND open = dialog("Send File");
    ASSERT_NE(open, nullptr);
    type(open, {{VK_RETURN}});
    const HWND lengths = dialog("Field Length");
    ASSERT_NE(lengths, nullptr);
    SetDlgItemTextA(lengths, 1023, "6,20,5");
    click(lengths, IDOK);
    ASSERT_TRUE(closes(lengths));

    ASSERT_TRUE(usable());
    EXPECT_EQ(window_text(main), "Ostrel - STOCK.DAT");
    menu(main, 'F', 'X');
    EXPECT_EQ(exit_code(), 0);
}

// The Save dialog takes the placeholder, a name that does not exist, and the command goes on to
// the port, which is not there.
TEST_F(GuiProgram, ReceiveTakesThePlaceholderAndGivesTheWindowBack) {
    start("[Ports]\r\nCOM1=OSTREL-NO-SUCH-PORT\r\n");

    menu(main, 'F', 'R');
    const HWND save = dialog("Receive File");
    ASSERT_NE(save, nullptr);
    type(save, {{VK_RETURN}});
    ASSERT_TRUE(closes(save));

    ASSERT_TRUE(usable());
    EXPECT_EQ(window_text(main), "Ostrel");
    menu(main, 'F', 'X');
    EXPECT_EQ(exit_code(), 0);
}

// The text of a list view's cell in another process: the list writes it into memory of that
// process, which is lent for the question.
std::string list_cell(HWND list, int row, int column) {
    DWORD owner = 0;
    GetWindowThreadProcessId(list, &owner);
    const HANDLE process =
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, owner);
    if (process == nullptr) {
        return "(no access)";
    }
    constexpr int TEXT_SIZE = 256;
    auto* lent = static_cast<char*>(
        VirtualAllocEx(process, nullptr, sizeof(LVITEMA) + TEXT_SIZE, MEM_COMMIT, PAGE_READWRITE));
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = lent + sizeof(LVITEMA);
    item.cchTextMax = TEXT_SIZE;
    WriteProcessMemory(process, lent, &item, sizeof item, nullptr);
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(lent));
    char text[TEXT_SIZE] = {};
    ReadProcessMemory(process, lent + sizeof(LVITEMA), text, TEXT_SIZE - 1, nullptr);
    VirtualFreeEx(process, lent, 0, MEM_RELEASE);
    CloseHandle(process);
    return text;
}

// File > View: the records in a list, the record's number first and then a column per field as
// wide as the field is long; its Export button writes the CSV file that the Save dialog names.
TEST_F(GuiProgram, ViewShowsTheRecordsAndExportsThem) {
    dir.write("STOCK.DAT",
              "100234Bolts M6 x 20       00250\r\n"
              "100235Nuts M6             01200\r\n"
              "100317Washers, 6.4 mm     00875\r\n");
    dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    start("");

    menu(main, 'F', 'V');
    const HWND open = dialog("View File");
    ASSERT_NE(open, nullptr);
    SetDlgItemTextA(open, FILE_NAME, (dir / "STOCK.DAT").c_str());
    type(open, {{VK_RETURN}});
    const HWND table = dialog("STOCK.DAT");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(GetWindow(table, GW_OWNER), main);
    const HWND list = FindWindowExA(table, nullptr, WC_LISTVIEWA, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
    const auto header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 4);
    auto width = [list](int column) {
        return static_cast<long>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    };
    EXPECT_GT(width(3), 0);
    EXPECT_EQ(width(2) - width(1), 14 * (width(1) - width(3)));
    EXPECT_EQ(list_cell(list, 2, 0), "3");
    EXPECT_EQ(list_cell(list, 2, 2), "Washers, 6.4 mm");

    // Posted: the button's command runs the Save dialog, and a sent click would wait for it.
    PostMessageA(table, WM_COMMAND, MAKEWPARAM(101, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(table, 101)));
    const HWND save = dialog("Export File");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(GetWindow(save, GW_OWNER), table);
    EXPECT_EQ(item_text(save, FILE_NAME), "STOCK.CSV");
    SetDlgItemTextA(save, FILE_NAME, (dir / "OUT.CSV").c_str());
    type(save, {{VK_RETURN}});
    ASSERT_TRUE(closes(save));
    type(table, {{VK_ESCAPE}});
    ASSERT_TRUE(closes(table));
    ASSERT_TRUE(usable());

    EXPECT_EQ(dir.read("OUT.CSV"),
              "Field1,Field2,Field3\r\n100234,Bolts M6 x 20,00250\r\n100235,Nuts M6,01200\r\n"
              "100317,\"Washers, 6.4 mm\",00875\r\n");
    menu(main, 'F', 'X');
    EXPECT_EQ(exit_code(), 0);
}

struct SettingsEnd {
    const char* name;
    int button;
    const char* saved;
};

class SettingsDialog : public GuiProgram, public ::testing::WithParamInterface<SettingsEnd> {};

// The dialog shows the line of the settings file; clicks change its copy, which only OK keeps.
TEST_P(SettingsDialog, ShowsTheLineAndKeepsClicksOnlyWithOk) {
    start("[Settings]\r\nComParam=com2:9600,e,7,2\r\nMaxspeed=0\r\n");
    menu(main, 'O', 'S');
    const HWND settings = dialog("Settings for Communications");
    ASSERT_NE(settings, nullptr);
    for (const int id : {1001, 1009, 1014, 1015, 1018}) {
        EXPECT_TRUE(checked(settings, id)) << id;
    }
    EXPECT_FALSE(checked(settings, 1000));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(settings, 1011))) << "38400 without Maxspeed";

    click(settings, 1002);
    click(settings, 1008);
    EXPECT_TRUE(checked(settings, 1002));
    EXPECT_FALSE(checked(settings, 1001));
    click(settings, GetParam().button);
    ASSERT_TRUE(closes(settings));

    menu(main, 'F', 'X');
    EXPECT_EQ(exit_code(), 0);
    const std::string saved = dir.read(INI_NAME);
    EXPECT_NE(saved.find(GetParam().saved), std::string::npos) << saved;
}

INSTANTIATE_TEST_SUITE_P(Gui, SettingsDialog,
                         ::testing::Values(SettingsEnd{"Ok", IDOK, "ComParam=com3:4800,e,7,2"},
                                           SettingsEnd{"Cancel", IDCANCEL,
                                                       "ComParam=com2:9600,e,7,2"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Run by test_under_wine, which starts a window manager on the display and names a line that
// never answers: the program's windows are framed and minimized by the window manager, as on a
// desktop, and a transfer waits on the line until it is aborted.
class UnderAWindowManager : public GuiProgram {
  protected:
    static void SetUpTestSuite() {
        if (under_wine()) {
            set_wine_frames(false);
        }
    }
    static void TearDownTestSuite() {}

    void SetUp() override {
        const char* manager = std::getenv("OSTREL_WINDOW_MANAGER");
        const char* port = std::getenv("OSTREL_SILENT_PORT");
        if (manager == nullptr || port == nullptr) {
            GTEST_SKIP() << "run by test_under_wine, which starts a window manager "
                            "(OSTREL_WINDOW_MANAGER) and a line that never answers "
                            "(OSTREL_SILENT_PORT)";
        }
        silent_port = port;
        GuiProgram::SetUp();
    }

    bool saved(const std::string& line) const {
        return dir.read(INI_NAME).find(line) != std::string::npos;
    }

    std::string silent_port;
};

// A minimized window is only an icon, far off the screen: the place saved is the one it is
// restored to, so that the next start shows the window.
TEST_F(UnderAWindowManager, AMinimizedWindowSavesWhereItIsRestoredTo) {
    start("[Windows]\r\nAppPosX=120\r\nAppPosY=110\r\nAppSizeX=340\r\nAppSizeY=230\r\n");
    RECT normal{};
    GetWindowRect(main, &normal);

    PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(wait_for([this] { return IsIconic(main) != FALSE; }));
    PostMessageA(main, WM_CLOSE, 0, 0);

    EXPECT_EQ(exit_code(), 0);
    for (const std::string& line :
         {"AppPosX=" + std::to_string(normal.left), "AppPosY=" + std::to_string(normal.top),
          "AppSizeX=" + std::to_string(normal.right - normal.left),
          "AppSizeY=" + std::to_string(normal.bottom - normal.top)}) {
        EXPECT_TRUE(saved(line)) << line << " in\n" << dir.read(INI_NAME);
    }
}

// A close that reaches the window during a transfer (from the task bar, or from another
// program) is refused: nothing is saved and the window stays, as in the Qt build. The Abort
// posted after it ends the transfer; then the window closes as ever.
TEST_F(UnderAWindowManager, ACloseDuringATransferIsRefused) {
    dir.write("PROG.PD3", "10 REM\r\n");
    start("[Ports]\r\nCOM1=" + silent_port + "\r\n", "\"" + (dir / "PROG.PD3") + "\"");
    // The command as the menu gives it, without the keyboard, which the window manager's focus
    // rules may hand to another window.
    PostMessageA(main, WM_COMMAND, SEND_COMMAND, 0);
    const HWND open = dialog("Send File");
    ASSERT_NE(open, nullptr);
    click(open, IDOK);
    const HWND transmitting = dialog("Transmitting");
    ASSERT_NE(transmitting, nullptr);

    PostMessageA(main, WM_CLOSE, 0, 0);
    PostMessageA(transmitting, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(closes(transmitting));
    ASSERT_TRUE(usable());
    EXPECT_TRUE(IsWindow(main));
    EXPECT_FALSE(saved("AppPosX=")) << dir.read(INI_NAME);

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(exit_code(), 0);
    EXPECT_TRUE(saved("AppPosX="));
}

// Run by test_under_wine, which plugs two terminals into the COM port it names, one after the
// other, each sending a file, and looks at the folder it names afterwards.
class ReceivingContinuously : public GuiProgram {
  protected:
    void SetUp() override {
        const char* port = std::getenv("OSTREL_TERMINAL_PORT");
        const char* folder = std::getenv("OSTREL_RECEIVE_FOLDER");
        if (port == nullptr || folder == nullptr) {
            GTEST_SKIP() << "run by test_under_wine, which plugs the terminals into a COM port "
                            "(OSTREL_TERMINAL_PORT) and reads the folder (OSTREL_RECEIVE_FOLDER)";
        }
        terminal_port = port;
        receive_folder = folder;
        GuiProgram::SetUp();
    }

    std::string terminal_port;
    fs::path receive_folder;
};

// The loop runs in the window, its Transmitting dialog up from the first terminal to the second
// and after, until Abort gives the window back.
TEST_F(ReceivingContinuously, TakesTheFilesOfTwoTerminalsInTurnUntilAbort) {
    start("[Ports]\r\nCOM1=" + terminal_port + "\r\n");
    PostMessageA(main, WM_COMMAND, RECEIVE_CONTINUOUSLY_COMMAND, 0);
    const HWND save = dialog("Receive Continuously");
    ASSERT_NE(save, nullptr);
    SetDlgItemTextA(save, FILE_NAME, (receive_folder / "(file)").string().c_str());
    // Posted: a folder that the dialog refuses would hold a click sent in its message box.
    PostMessageA(save, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(save, IDOK)));
    ASSERT_TRUE(closes(save));
    const HWND transmitting = dialog("Transmitting");
    ASSERT_NE(transmitting, nullptr);

    for (const char* file : {"STOCK.DAT", "ITEMS.DAT"}) {
        EXPECT_TRUE(wait_for([&] { return fs::exists(receive_folder / file); })) << file;
        EXPECT_TRUE(IsWindow(transmitting));
        EXPECT_FALSE(IsWindowEnabled(main));
    }
    PostMessageA(transmitting, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(closes(transmitting));
    ASSERT_TRUE(usable());
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(exit_code(), 0);
}

}  // namespace
