#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontends/procedures/platform.h"

class MainWindowWidget;
class QFileDialog;
class TemplateDialog;

// Drives the desktop program as a user would, in the offscreen platform: the main window made
// as the program makes it, menu commands through its menu bar, the dialogs' own widgets.
class GuiDriver {
  public:
    // A fresh main window over the settings file that OSTREL_SETTINGS names. The Open and Save
    // dialogs take the queued answers (a path is chosen, nullopt cancels).
    GuiDriver();
    ~GuiDriver();  // destroys the window without saving, if it is still there

    Window window() const { return window_; }
    MainWindowWidget* widget() const;

    // Triggers the menu item; returns when its command has ended, dialogs and transfer included.
    void trigger(int command);
    bool has_menu_item(int command) const;

    std::deque<std::optional<std::string>> open_answers;
    std::deque<std::optional<std::string>> save_answers;

    std::vector<std::string> log_lines() const;

  private:
    Window window_ = NO_WINDOW;
};

// Runs act on the top-level dialog of that object name as soon as it shows. Fails the running
// test when it has not shown within the time given.
void when_dialog_shown(const char* object_name, std::function<void(QDialog&)> act,
                       int within_ms = 20000);
// The same for the dialog made from the template.
void when_shown(const char* template_name, std::function<void(TemplateDialog&)> act,
                int within_ms = 20000);
// The same for the Open or Save dialog, Qt's own.
void when_file_dialog_shown(std::function<void(QFileDialog&)> act, int within_ms = 20000);
// A click with the mouse on the dialog's control.
void click(TemplateDialog& dialog, int id);
QWidget* control(TemplateDialog& dialog, int id);
