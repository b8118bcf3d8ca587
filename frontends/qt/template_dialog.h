#pragma once

#include <QDialog>
#include <map>

#include "frontends/procedures/dialog_units.h"
#include "frontends/procedures/platform.h"
#include "frontends/procedures/resource_script.h"

class QButtonGroup;

// A dialog built from its template: every control at its place in pixels of the dialog font,
// clicks and edits handed to the dialog procedure as WM_COMMAND, and painting as WM_PAINT; its
// frame the one the template gives (dialog_frame.h).
class TemplateDialog : public QDialog {
  public:
    TemplateDialog(const DialogTemplate& dialog, QWidget* owner, WindowProc procedure);
    ~TemplateDialog() override;

    Window handle() const { return handle_; }
    QWidget* control(int id) const;
    // The client area, below the caption and inside the border: the controls and the painting.
    QWidget* client() const { return client_; }
    DialogBaseUnits base_units() const { return base_; }

    // Escape and the close box: the procedure decides, as for the Cancel button.
    void reject() override;

    // A modeless dialog lives only while a transfer runs, whose message pump leaves the dialog
    // manager out: Enter and Escape do nothing there, and Abort is pressed with the mouse.
    void ignore_dialog_keys() { dialog_keys_ = false; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void add_control(const ControlTemplate& control, QButtonGroup*& radio_group);
    void command(int id, std::uint16_t notification = BN_CLICKED);

    Window handle_ = NO_WINDOW;
    QWidget* client_ = nullptr;  // the client area: the controls, the procedure's painting
    DialogBaseUnits base_;
    std::map<int, QWidget*> controls_;
    QWidget* last_label_ = nullptr;
    bool dialog_keys_ = true;
};

// The template's window position: dialog units from the owner's client area.
QPoint dialog_position(const DialogTemplate& dialog, QWidget* owner, const DialogBaseUnits& base);
