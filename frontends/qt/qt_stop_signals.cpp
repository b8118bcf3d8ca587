#include "qt_stop_signals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include "base/stop_signals.h"
#include "frontends/procedures/desktop.h"
#include "qt_windows.h"

namespace {

// How soon the next step follows: the transfer's next look at Abort, a dialog's end.
constexpr int STEP_MS = 20;

}  // namespace

StopSignals::StopSignals() {
    if (!stop_signals_catch()) {
        return;
    }
    notifier_ = new QSocketNotifier(stop_signals_fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        if (stop_signals_take()) {
            stop_step();
        }
    });
}

StopSignals::~StopSignals() {
    stop_signals_release();
}

// One step at a time, each from the event loop that runs then: the transfer and the dialogs
// run their own loops inside the main one, and the window can close only once they are over.
void StopSignals::stop_step() {
    const bool window_open = find_window(desktop.main_window) != nullptr;
    if (!window_open && (close_sent_ || QApplication::activeModalWidget() == nullptr)) {
        return;
    }
    // The next step first: what this one sets off may run a loop of its own.
    QTimer::singleShot(STEP_MS, this, [this] { stop_step(); });
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
    } else if (desktop.abort_dialog != NO_WINDOW) {
        send_message(desktop.abort_dialog, WM_COMMAND, make_long(IDCANCEL, BN_CLICKED), 0);
    } else if (!close_sent_) {
        // Its handling may itself show a dialog (a settings file that cannot be written), which
        // the next step closes.
        close_sent_ = true;
        send_message(desktop.main_window, WM_CLOSE, 0, 0);
    }
}
