#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT (a service manager, the closed terminal window that started the
// program, Ctrl-C there; base/stop_signals.h) end the desktop program as its Exit command does,
// saving the settings: a running transfer is aborted first, as with its Abort button, and a dialog
// that is open is closed as with Cancel. The signals are caught while an instance lives.
class StopSignals : public QObject {
  public:
    StopSignals();
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

  private:
    void stop_step();

    QSocketNotifier* notifier_ = nullptr;
    bool close_sent_ = false;
};
