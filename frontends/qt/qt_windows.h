#pragma once

#include <QPointer>
#include <QWidget>

#include "frontends/procedures/platform.h"

class QPainter;

// The handles of the Qt layer: every window and dialog that a procedure may address, with the
// widget it draws on and, while that widget paints, the painter that the drawing calls use.
struct QtWindow {
    QPointer<QWidget> widget;  // the top-level window
    QPointer<QWidget> client;  // where its client area is: the log, or the dialog itself
    WindowProc procedure = nullptr;
    QPainter* painter = nullptr;
};

Window register_window(QWidget* widget, QWidget* client, WindowProc procedure);
void unregister_window(Window window);
// nullptr for a handle that is not (or no longer) a window.
QtWindow* find_window(Window window);
Window handle_of(const QWidget* widget);

// Runs the window's procedure; 0 for a handle that is gone.
ProcResult call_procedure(Window window, Message message, WParam wparam = 0, LParam lparam = 0);

// Sends WM_PAINT to the window's procedure with a painter on its client widget.
void paint_through_procedure(Window window, QWidget* client);
