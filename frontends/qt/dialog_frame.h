#pragma once

#include <QWidget>
#include <functional>

class QLabel;

// The frame of a dialog made from its template, drawn by the program itself: a caption bar with
// the caption and, when the template gives the dialog a system menu, a close box, over a thin
// border. A window manager frames windows as it likes (openbox gives every one it decorates the
// minimize, maximize and close buttons, whatever the window asks for), so the dialogs ask for no
// frame of its and carry the one that their template gives, as the dialog manager draws it.
class DialogCaption : public QWidget {
  public:
    // on_close: what the close box does.
    DialogCaption(QWidget* dialog, const QString& caption, bool close_box,
                  std::function<void()> on_close);

    // The caption bar's height for the dialog's font.
    static int bar_height(const QFontMetrics& metrics);

  protected:
    // Dragging the caption moves the dialog, through the window system.
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The width of the border drawn around a framed dialog.
inline constexpr int DIALOG_BORDER = 1;
