#include "stop_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <iterator>

#include "frontends/procedures/desktop.h"
#include "qt_windows.h"

namespace {

constexpr int STOP_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};
// How soon the next step follows: the transfer's next look at Abort, a dialog's end.
constexpr int STEP_MS = 20;

int pipe_fds[2] = {-1, -1};
struct sigaction previous_actions[std::size(STOP_SIGNALS)];

void on_signal(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(pipe_fds[1], &byte, 1);
}

}  // namespace

StopSignals::StopSignals() {
    if (pipe2(pipe_fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        return;
    }
    notifier_ = new QSocketNotifier(pipe_fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (read(pipe_fds[0], bytes, sizeof bytes) > 0) {
        }
        stop_step();
    });
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
        sigaction(STOP_SIGNALS[i], &action, &previous_actions[i]);
    }
}

StopSignals::~StopSignals() {
    if (notifier_ == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < std::size(STOP_SIGNALS); ++i) {
        sigaction(STOP_SIGNALS[i], &previous_actions[i], nullptr);
    }
    delete notifier_;
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    pipe_fds[0] = pipe_fds[1] = -1;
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
