/*
 * Runs the real main window from test code. Commands are triggered synchronously through the menu
 * bar, so whatever must happen inside a dialog is registered beforehand: file dialogs take queued
 * answers, and other dialogs are found by a polling timer that runs while the command's own event
 * loop does. The file dialog hook is program-wide and is set and cleared with the driver's
 * lifetime.
 */
#include "gui_driver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <memory>

#include "frontends/procedures/main_window.h"
#include "frontends/procedures/message_log.h"
#include "frontends/qt/file_dialogs.h"
#include "frontends/qt/main_window_widget.h"
#include "frontends/qt/template_dialog.h"

namespace {

// Searches the submenus too. Separators are skipped because an action without data reads as 0. The
// widget must not be null.
QAction* find_action(const MainWindowWidget* widget, int command) {
    for (QAction* action : widget->menuBar()->findChildren<QAction*>()) {
        if (!action->isSeparator() && action->data().toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

// An empty queue and a queued nullopt both cancel, but only the latter is used up. A path such as
// /tmp/STOCK.DAT gives the title STOCK.DAT; without a slash, npos + 1 is 0 and the whole name is
// the title.
bool take_answer(std::deque<std::optional<std::string>>& answers, FileDialogRecord& record) {
    if (answers.empty() || !answers.front()) {
        if (!answers.empty()) {
            answers.pop_front();
        }
        return false;
    }
    *record.file = *answers.front();
    *record.file_title = record.file->substr(record.file->find_last_of('/') + 1);
    answers.pop_front();
    return true;
}

}  // namespace

GuiDriver::GuiDriver() {
    set_file_dialog_answer([this](FileDialogRecord& record, bool save) {
        return take_answer(save ? save_answers : open_answers, record);
    });
    window_ = create_main_window(WNDPROC);
    // There may be no widget here; the constructor then leaves it to the caller to check widget().
    if (MainWindowWidget* main = widget()) {
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main));
    }
}

GuiDriver::~GuiDriver() {
    // The window is already gone when the program closed it itself, as the Exit command does.
    if (widget() != nullptr) {
        log_free();
        destroy_window(window_);
    }
    // The hook holds this driver's address, so it must not outlive the driver.
    set_file_dialog_answer({});
    // Deletes what was handed to deleteLater now, not in an event loop that a later test runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

MainWindowWidget* GuiDriver::widget() const {
    return main_window_widget(window_);
}

void GuiDriver::trigger(int command) {
    QAction* action = find_action(widget(), command);
    ASSERT_NE(action, nullptr) << "no menu item " << command;
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
}

bool GuiDriver::has_menu_item(int command) const {
    return find_action(widget(), command) != nullptr;
}

std::vector<std::string> GuiDriver::log_lines() const {
    std::vector<std::string> lines;
    for (int slot = 0; slot < message_log.used_lines; ++slot) {
        lines.emplace_back(log_slot_text(slot));
    }
    return lines;
}

namespace {

// Runs act on the first visible top-level widget that `shown` gives, as soon as there is one.
template <typename Widget>
void when_visible(const QString& what, std::function<Widget*(QWidget* top)> shown,
                  std::function<void(Widget&)> act, int within_ms) {
    // The timer outlives this call, so its callback holds everything by value. The count sits
    // behind a pointer because values captured by a plain lambda are const.
    auto* timer = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    constexpr int interval_ms = 10;
    QObject::connect(timer, &QTimer::timeout, [timer, waited, what, shown, act, within_ms] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (Widget* widget = shown(top); widget != nullptr && widget->isVisible()) {
                // Stopped before act runs: act may enter a nested event loop, where another tick
                // would call it a second time. The timer cannot be deleted outright inside its own
                // signal.
                timer->stop();
                timer->deleteLater();
                act(*widget);
                return;
            }
        }
        // Counts ticks, not clock time: with 20000 ms the failure comes at the 2001st tick that
        // finds nothing, when the sum is 20010.
        if ((*waited += interval_ms) > within_ms) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << what.toStdString() << " did not show";
        }
    });
    timer->start(interval_ms);
}

}  // namespace

void when_shown(const char* template_name, std::function<void(TemplateDialog&)> act,
                int within_ms) {
    // Copied, since the search goes on after this function has returned.
    const QString name = template_name;
    when_visible<TemplateDialog>(
        name,
        [name](QWidget* top) {
            auto* dialog = dynamic_cast<TemplateDialog*>(top);
            return dialog != nullptr && dialog->objectName() == name ? dialog : nullptr;
        },
        std::move(act), within_ms);
}

void when_file_dialog_shown(std::function<void(QFileDialog&)> act, int within_ms) {
    when_visible<QFileDialog>(
        "the file dialog", [](QWidget* top) { return qobject_cast<QFileDialog*>(top); },
        std::move(act), within_ms);
}

void when_dialog_shown(const char* object_name, std::function<void(QDialog&)> act, int within_ms) {
    const QString name = object_name;
    when_visible<QDialog>(
        name,
        [name](QWidget* top) {
            auto* dialog = qobject_cast<QDialog*>(top);
            return dialog != nullptr && dialog->objectName() == name ? dialog : nullptr;
        },
        std::move(act), within_ms);
}

QWidget* control(TemplateDialog& dialog, int id) {
    QWidget* widget = dialog.control(id);
    EXPECT_NE(widget, nullptr) << "no control " << id;
    return widget;
}

void click(TemplateDialog& dialog, int id) {
    if (QWidget* widget = control(dialog, id)) {
        // Clicks near the left edge, because a wide radio button or check box ignores clicks to
        // the right of its label, where its centre may lie.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(4, widget->height() / 2));
    }
}
