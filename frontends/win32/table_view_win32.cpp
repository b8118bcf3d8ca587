// The table of procedures/table_view.h: a dialog made in memory (the resource script holds only
// the program's own templates) around a list view in report mode that asks for each cell as it
// comes into sight, in a fixed-pitch font so that each column is as wide as its field's length.
#include <algorithm>
#include <string>
#include <vector>

#include "frontends/procedures/table_view.h"
#include "handles_win32.h"

#include <commctrl.h>

namespace {

constexpr int ID_RECORDS = 100;
constexpr int ID_EXPORT = 101;
constexpr WORD BUTTON_CLASS = 0x0080;

// Dialog units of the template, and the pixels of the layout.
constexpr short DIALOG_WIDTH = 360;
constexpr short DIALOG_HEIGHT = 220;
constexpr short BUTTON_WIDTH = 55;
constexpr short BUTTON_HEIGHT = 15;
constexpr int MARGIN = 8;
constexpr int NUMBER_CHARACTERS = 6;  // the first column: the record's number
// Room for the margins of a cell and of its heading, which the list draws in its own font too.
constexpr int CELL_MARGIN_CHARACTERS = 3;

// A dialog template in memory, in the layout DialogBoxIndirectParam reads: the header, then each
// control, every one on a DWORD boundary, with its class and text in UTF-16.
class DialogTemplate {
  public:
    DialogTemplate(DWORD style, short width, short height, const std::string& caption) {
        put_dword(style);
        put_dword(0);
        count_at_ = words_.size();
        put_word(0);
        for (const short value : {short{0}, short{0}, width, height}) {
            put_word(static_cast<WORD>(value));
        }
        put_word(0);  // no menu
        put_word(0);  // the dialog class
        put_text(caption);
        put_word(8);  // DS_SETFONT: the size, then the face
        put_text("MS Shell Dlg");
    }

    void add(DWORD style, int id, const wchar_t* window_class, WORD atom, const std::string& text) {
        if (words_.size() % 2 != 0) {
            put_word(0);
        }
        put_dword(style | WS_CHILD | WS_VISIBLE);
        put_dword(0);
        for (int i = 0; i < 4; ++i) {
            put_word(0);  // placed by the dialog's layout
        }
        put_word(static_cast<WORD>(id));
        if (window_class != nullptr) {
            for (const wchar_t* c = window_class; *c != L'\0'; ++c) {
                put_word(static_cast<WORD>(*c));
            }
            put_word(0);
        } else {
            put_word(0xFFFF);
            put_word(atom);
        }
        put_text(text);
        put_word(0);  // no creation data
        ++words_[count_at_];
    }

    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

  private:
    void put_word(WORD value) { words_.push_back(value); }
    void put_dword(DWORD value) {
        put_word(LOWORD(value));
        put_word(HIWORD(value));
    }
    void put_text(const std::string& text) {
        const int count = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(std::max(count, 1)), L'\0');
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), count);
        for (const wchar_t c : wide) {
            put_word(static_cast<WORD>(c));
        }
    }

    std::vector<WORD> words_;
    std::size_t count_at_ = 0;
};

struct Shown {
    const TableView* view;
    std::string text;  // the cell handed to the list last
};

Shown* shown_of(HWND dialog) {
    return reinterpret_cast<Shown*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

int character_width(HWND control, HFONT font) {
    const HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmAveCharWidth;
}

void add_column(HWND list, int index, const std::string& heading, int width) {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char*>(heading.c_str());
    column.cx = width;
    column.iSubItem = index;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&column));
}

void fill_list(HWND dialog, const TableView& view) {
    const HWND list = GetDlgItem(dialog, ID_RECORDS);
    const auto font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const int char_width = character_width(list, font);
    add_column(list, 0, "", (NUMBER_CHARACTERS + CELL_MARGIN_CHARACTERS) * char_width);
    for (std::size_t i = 0; i < view.headings.size(); ++i) {
        add_column(list, static_cast<int>(i + 1), view.headings[i],
                   (view.widths[i] + CELL_MARGIN_CHARACTERS) * char_width);
    }
    SendMessageA(list, LVM_SETITEMCOUNT, view.rows, 0);
}

// The list over the whole dialog but the buttons' strip along its foot.
void lay_out(HWND dialog) {
    RECT client{};
    GetClientRect(dialog, &client);
    RECT button{0, 0, BUTTON_WIDTH, BUTTON_HEIGHT};
    MapDialogRect(dialog, &button);
    const int button_top = client.bottom - MARGIN - button.bottom;
    MoveWindow(GetDlgItem(dialog, ID_RECORDS), MARGIN, MARGIN, client.right - 2 * MARGIN,
               button_top - 2 * MARGIN, TRUE);
    int left = client.right - MARGIN - button.right;
    for (const int id : {IDCANCEL, ID_EXPORT}) {
        MoveWindow(GetDlgItem(dialog, id), left, button_top, button.right, button.bottom, TRUE);
        left -= MARGIN + button.right;
    }
}

// The text of a cell, or the record's number in the first column.
const std::string& cell_text(Shown& shown, int row, int column) {
    shown.text = column == 0 ? std::to_string(row + 1)
                             : shown.view->cell(static_cast<std::size_t>(row), column - 1);
    return shown.text;
}

void give_cell(Shown& shown, NMLVDISPINFOA& info) {
    if ((info.item.mask & LVIF_TEXT) != 0 && info.item.cchTextMax > 0) {
        const std::string& text = cell_text(shown, info.item.iItem, info.item.iSubItem);
        lstrcpynA(info.item.pszText, text.c_str(), info.item.cchTextMax);
    }
}

void give_cell(Shown& shown, NMLVDISPINFOW& info) {
    if ((info.item.mask & LVIF_TEXT) != 0 && info.item.cchTextMax > 0) {
        const std::string& text = cell_text(shown, info.item.iItem, info.item.iSubItem);
        const int count = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, info.item.pszText,
                                              info.item.cchTextMax);
        info.item.pszText[count > 0 ? count - 1 : 0] = L'\0';
    }
}

INT_PTR CALLBACK table_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_INITDIALOG:
            SetWindowLongPtrA(dialog, DWLP_USER, lparam);
            fill_list(dialog, *reinterpret_cast<Shown*>(lparam)->view);
            lay_out(dialog);
            return TRUE;
        case WM_SIZE:
            lay_out(dialog);
            return TRUE;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lparam);
            if (header->idFrom == ID_RECORDS && header->code == LVN_GETDISPINFOA) {
                give_cell(*shown_of(dialog), *reinterpret_cast<NMLVDISPINFOA*>(lparam));
                return TRUE;
            }
            if (header->idFrom == ID_RECORDS && header->code == LVN_GETDISPINFOW) {
                give_cell(*shown_of(dialog), *reinterpret_cast<NMLVDISPINFOW*>(lparam));
                return TRUE;
            }
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wparam) == ID_EXPORT) {
                shown_of(dialog)->view->export_csv(window_of(dialog));
                return TRUE;
            }
            if (LOWORD(wparam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

void show_table(Window owner, const TableView& view) {
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    DialogTemplate dialog(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION |
                              WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE,
                          DIALOG_WIDTH, DIALOG_HEIGHT, view.caption);
    dialog.add(
        LVS_REPORT | LVS_OWNERDATA | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
        ID_RECORDS, WC_LISTVIEWW, 0, "");
    dialog.add(BS_PUSHBUTTON | WS_TABSTOP, ID_EXPORT, nullptr, BUTTON_CLASS, TABLE_EXPORT_BUTTON);
    dialog.add(BS_DEFPUSHBUTTON | WS_TABSTOP, IDCANCEL, nullptr, BUTTON_CLASS, TABLE_CLOSE_BUTTON);
    Shown shown{&view, {}};
    DialogBoxIndirectParamA(program_instance(), dialog.get(), hwnd_of(owner), table_procedure,
                            reinterpret_cast<LPARAM>(&shown));
}
