// The windows and dialogs of procedures/platform.h over Qt widgets.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include "main_window_widget.h"
#include "program_resources.h"
#include "qt_platform.h"
#include "qt_windows.h"
#include "template_dialog.h"

namespace {

// The exit code outlives the call that posts it, so a quit asked for before the loop starts is
// still found by quit_posted. The flag beside it tells post_quit_message whether there is a loop
// to stop.
std::optional<int> posted_quit;
bool loop_running = false;

QString text_of(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// Null for an unknown handle and for a window that is not a template dialog; the item calls below
// then do nothing, or read an empty text.
TemplateDialog* dialog_of(Window dialog) {
    const QtWindow* entry = find_window(dialog);
    return entry ? dynamic_cast<TemplateDialog*>(entry->widget.data()) : nullptr;
}

QWidget* item_of(Window dialog, int id) {
    TemplateDialog* widget = dialog_of(dialog);
    return widget ? widget->control(id) : nullptr;
}

QWidget* widget_of(Window window) {
    const QtWindow* entry = find_window(window);
    return entry ? entry->widget.data() : nullptr;
}

// WM_INITDIALOG goes out once the controls exist and before the dialog is shown, so the procedure
// can fill them unseen. The dialog comes back hidden, and the caller decides how to show it. Null
// means that the script has no template of this name.
TemplateDialog* make_dialog(std::string_view template_name, Window owner, WindowProc procedure) {
    const DialogTemplate* dialog = program_resources().dialog(template_name);
    if (dialog == nullptr) {
        return nullptr;
    }
    auto* widget = new TemplateDialog(*dialog, widget_of(owner), procedure);
    call_procedure(widget->handle(), WM_INITDIALOG);
    return widget;
}

}  // namespace

std::optional<int> quit_posted() {
    return posted_quit;
}

int run_message_loop() {
    loop_running = true;
    const int code = QApplication::exec();
    loop_running = false;
    return code;
}

// There is no default action here: a message that the procedure passes on is answered with 0.
ProcResult def_window_proc(Window, Message, WParam, LParam) {
    return 0;
}

ProcResult send_message(Window window, Message message, WParam wparam, LParam lparam) {
    return call_procedure(window, message, wparam, lparam);
}

// The main window takes the rectangle as its outer frame, the same one that get_placement_rect
// returns, so a saved placement can be given back as it is. For another top-level widget Qt's
// geometry leaves the frame out.
void move_window(Window window, int x, int y, int width, int height, bool) {
    if (MainWindowWidget* main = main_window_widget(window)) {
        main->place(QRect(x, y, width, height));
    } else if (QWidget* widget = widget_of(window)) {
        widget->setGeometry(x, y, width, height);
    }
}

// A minimized widget keeps the geometry it is restored to.
Rect get_placement_rect(Window window) {
    const QWidget* widget = widget_of(window);
    if (widget == nullptr) {
        return {};
    }
    // Right and bottom lie one past the last pixel: a frame at 100, 50 of 640 by 480 gives 100,
    // 50, 740, 530, where QRect's own right() would say 739.
    const QRect frame = widget->frameGeometry();
    return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

Rect get_client_rect(Window window) {
    const QtWindow* entry = find_window(window);
    if (entry == nullptr || entry->client.isNull()) {
        return {};
    }
    return {0, 0, entry->client->width(), entry->client->height()};
}

void enable_window(Window window, bool enable) {
    if (MainWindowWidget* main = main_window_widget(window)) {
        // Only the window's own commands: the Transmitting dialog it owns stays usable.
        main->set_commands_enabled(enable);
    } else if (QWidget* widget = widget_of(window)) {
        widget->setEnabled(enable);
    }
}

bool is_window_enabled(Window window) {
    // The main window's widget itself is never disabled by enable_window, so its answer comes from
    // the flag that set_commands_enabled keeps.
    if (const MainWindowWidget* main = main_window_widget(window)) {
        return main->commands_enabled();
    }
    const QWidget* widget = widget_of(window);
    return widget != nullptr && widget->isEnabled();
}

void set_window_text(Window window, std::string_view text) {
    if (QWidget* widget = widget_of(window)) {
        widget->setWindowTitle(text_of(text));
    }
}

void destroy_window(Window window) {
    QWidget* widget = widget_of(window);
    if (widget == nullptr) {
        return;
    }
    // WM_DESTROY is sent while the handle is still registered, so that the procedure can use the
    // window a last time. It goes to the main window only; a dialog is taken away without it.
    const bool is_main = main_window_widget(window) != nullptr;
    if (is_main) {
        call_procedure(window, WM_DESTROY);
    }
    unregister_window(window);
    widget->hide();
    // Deleted later and not here, since the call can come from inside one of the widget's own
    // events, such as the closeEvent that sends WM_CLOSE.
    widget->deleteLater();
}

void post_quit_message(int exit_code) {
    posted_quit = exit_code;
    // Qt ignores an exit asked for when no loop runs; the stored code then has to do, and main
    // looks at it before it starts the loop.
    if (loop_running) {
        QCoreApplication::exit(exit_code);
    }
}

// Blocks in a loop of its own until end_dialog passes its result to done, which exec then returns.
// A missing template gives -1.
ProcResult dialog_box(std::string_view template_name, Window owner, WindowProc procedure) {
    TemplateDialog* dialog = make_dialog(template_name, owner, procedure);
    if (dialog == nullptr) {
        return -1;
    }
    dialog->setModal(true);
    const int result = dialog->exec();
    delete dialog;
    return result;
}

// Returns at once and leaves the dialog open beside its owner; destroy_window takes it away.
Window create_dialog(std::string_view template_name, Window owner, WindowProc procedure) {
    TemplateDialog* dialog = make_dialog(template_name, owner, procedure);
    if (dialog == nullptr) {
        return NO_WINDOW;
    }
    dialog->ignore_dialog_keys();
    // The lookup cannot fail here, as make_dialog has just found the same template. Without
    // WS_VISIBLE in its style the dialog stays hidden.
    if (program_resources().dialog(template_name)->style & WS_VISIBLE) {
        dialog->show();
    }
    return dialog->handle();
}

void end_dialog(Window dialog, ProcResult result) {
    if (TemplateDialog* widget = dialog_of(dialog)) {
        widget->done(static_cast<int>(result));
    }
}

// Both ends of the range are included, and ids that are no radio button are skipped. The other
// buttons are not cleared here: Qt's radio buttons under one parent exclude each other by default.
void check_radio_button(Window dialog, int first_id, int last_id, int checked_id) {
    for (int id = first_id; id <= last_id; ++id) {
        if (auto* button = qobject_cast<QRadioButton*>(item_of(dialog, id))) {
            if (id == checked_id) {
                button->setChecked(true);
            }
        }
    }
}

void check_dlg_button(Window dialog, int id, bool checked) {
    // The common base class of the buttons, so that radio buttons are set as well as check boxes.
    if (auto* box = qobject_cast<QAbstractButton*>(item_of(dialog, id))) {
        box->setChecked(checked);
    }
}

int get_dlg_item_text(Window dialog, int id, char* buffer, int size) {
    QString text;
    QWidget* item = item_of(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(item)) {
        text = edit->text();
    } else if (auto* box = qobject_cast<QComboBox*>(item)) {
        text = box->currentText();
    } else if (auto* button = qobject_cast<QAbstractButton*>(item)) {
        text = button->text();
    }
    const QByteArray bytes = text.toLocal8Bit();
    // Counts bytes of the local encoding and keeps one for the terminator: for "COM10" and a size
    // of 4, min(5, 3) copies "COM" and returns 3. A size of 0 gives min(5, -1), raised to 0, and
    // the buffer is not touched.
    const int count = std::max(0, std::min(static_cast<int>(bytes.size()), size - 1));
    std::copy_n(bytes.constData(), count, buffer);
    if (size > 0) {
        buffer[count] = '\0';
    }
    return count;
}

void set_dlg_item_text(Window dialog, int id, std::string_view text) {
    QWidget* item = item_of(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(item)) {
        edit->setText(text_of(text));
    } else if (auto* box = qobject_cast<QComboBox*>(item)) {
        // Goes into the edit field of the combo box; its list of items stays as it is.
        box->setEditText(text_of(text));
    } else if (auto* button = qobject_cast<QAbstractButton*>(item)) {
        button->setText(text_of(text));
    } else if (auto* label = qobject_cast<QLabel*>(item)) {
        label->setText(text_of(text));
    }
}

void add_combo_item(Window dialog, int id, std::string_view text) {
    if (auto* box = qobject_cast<QComboBox*>(item_of(dialog, id))) {
        box->addItem(text_of(text));
    }
}

void show_dlg_item(Window dialog, int id, bool show) {
    if (QWidget* item = item_of(dialog, id)) {
        item->setVisible(show);
    }
}

void set_focus_dlg_item(Window dialog, int id) {
    if (QWidget* item = item_of(dialog, id)) {
        item->setFocus();
    }
}

int message_box(Window owner, std::string_view text, std::string_view caption,
                std::uint32_t flags) {
    // The flags choose only the icon. OK is the one button, so IDOK is the answer however the box
    // is closed.
    QMessageBox box((flags & MB_ICONSTOP) ? QMessageBox::Critical : QMessageBox::NoIcon,
                    text_of(caption), text_of(text), QMessageBox::Ok, widget_of(owner));
    box.exec();
    return IDOK;
}

// The kind of sound asked for is ignored; there is one beep for all.
void message_beep(std::uint32_t) {
    QApplication::beep();
}
