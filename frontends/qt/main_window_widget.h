#pragma once

#include <QMainWindow>
#include <QRect>
#include <optional>

#include "frontends/procedures/platform.h"

struct MenuResource;

// The main window: the menu from the resource script, the log as its client area, and its
// life (size, paint, close) handed to the window procedure.
class MainWindowWidget : public QMainWindow {
  public:
    MainWindowWidget(const MenuResource& menu, WindowProc procedure);

    Window handle() const { return handle_; }
    QWidget* client() const { return centralWidget(); }

    // While a transfer runs, no menu command can start (and the window procedure refuses to
    // close).
    void set_commands_enabled(bool enabled);
    bool commands_enabled() const { return commands_enabled_; }

    // The outer rectangle, frame included; applied again once the frame is known.
    void place(const QRect& frame);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void build_menu(const MenuResource& menu);
    void apply_placement();

    Window handle_;
    bool commands_enabled_ = true;
    std::optional<QRect> wanted_frame_;
};

// Creates the main window and sends it WM_CREATE; NO_WINDOW when the procedure refused.
Window create_main_window(WindowProc procedure);
MainWindowWidget* main_window_widget(Window window);
