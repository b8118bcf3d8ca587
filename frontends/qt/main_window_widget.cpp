#include "main_window_widget.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTimer>

#include "app/commands.h"
#include "frontends/procedures/desktop.h"
#include "program_resources.h"
#include "qt_windows.h"

namespace {

constexpr int FRAME_SETTLE_MS = 250;

// The log: the window colour behind, painted and sized by the window procedure. It knows the
// window's handle by reference, since the handle is given once the window is complete.
class LogArea : public QWidget {
  public:
    LogArea(QWidget* parent, const Window& owner) : QWidget(parent), owner_(owner) {
        setObjectName("log");
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
        setForegroundRole(QPalette::Text);
    }

  protected:
    void paintEvent(QPaintEvent*) override { paint_through_procedure(owner_, this); }
    void resizeEvent(QResizeEvent*) override {
        const WParam kind = window()->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
        call_procedure(owner_, WM_SIZE, kind,
                       static_cast<LParam>(make_long(static_cast<std::uint16_t>(width()),
                                                     static_cast<std::uint16_t>(height()))));
    }

  private:
    const Window& owner_;
};

}  // namespace

MainWindowWidget::MainWindowWidget(const MenuResource& menu, WindowProc procedure) {
    setObjectName("main");
    setWindowTitle(PRODUCT_NAME);
    setWindowIcon(program_icon());
    setCentralWidget(new LogArea(this, handle_));
    build_menu(menu);
    handle_ = register_window(this, centralWidget(), procedure);
}

void MainWindowWidget::build_menu(const MenuResource& menu) {
    for (const MenuPopup& popup : menu.popups) {
        QMenu* list = menuBar()->addMenu(QString::fromLocal8Bit(popup.caption.c_str()));
        for (const MenuItem& item : popup.items) {
            if (item.separator) {
                list->addSeparator();
                continue;
            }
            QAction* action = list->addAction(QString::fromLocal8Bit(item.caption.c_str()));
            action->setData(item.id);
            const int id = item.id;
            connect(action, &QAction::triggered, this, [this, id] {
                call_procedure(handle_, WM_COMMAND, make_long(static_cast<std::uint16_t>(id), 0));
            });
        }
    }
}

void MainWindowWidget::set_commands_enabled(bool enabled) {
    commands_enabled_ = enabled;
    // The log has no commands, and stays enabled: a disabled widget takes the disabled colours,
    // and the log is drawn in the window-text colour on the window colour at all times.
    menuBar()->setEnabled(enabled);
}

void MainWindowWidget::place(const QRect& frame) {
    wanted_frame_ = frame;
    apply_placement();
    if (isVisible()) {
        wanted_frame_.reset();
    }
}

void MainWindowWidget::apply_placement() {
    if (!wanted_frame_) {
        return;
    }
    const QSize margins = frameGeometry().size() - geometry().size();
    move(wanted_frame_->topLeft());
    resize(wanted_frame_->size() - margins);
}

void MainWindowWidget::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!wanted_frame_) {
        return;
    }
    // The window manager frames the window a little after it shows, and only then is the size
    // of the frame known; without it each run would add the frame to the saved size.
    QTimer::singleShot(0, this, [this] { apply_placement(); });
    QTimer::singleShot(FRAME_SETTLE_MS, this, [this] {
        apply_placement();
        wanted_frame_.reset();
    });
}

void MainWindowWidget::closeEvent(QCloseEvent* event) {
    // The procedure saves and destroys the window itself, or refuses while a command runs.
    event->ignore();
    call_procedure(handle_, WM_CLOSE);
}

void MainWindowWidget::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        call_procedure(handle_, WM_SIZE, SIZE_MINIMIZED, 0);
    }
}

Window create_main_window(WindowProc procedure) {
    const MenuResource* menu = program_resources().menu(MAIN_MENU);
    auto* widget = new MainWindowWidget(menu ? *menu : MenuResource{}, procedure);
    const Window window = widget->handle();
    if (call_procedure(window, WM_CREATE) == -1) {
        if (find_window(window) != nullptr) {
            unregister_window(window);
            delete widget;
        }
        return NO_WINDOW;
    }
    return window;
}

MainWindowWidget* main_window_widget(Window window) {
    const QtWindow* entry = find_window(window);
    return entry ? dynamic_cast<MainWindowWidget*>(entry->widget.data()) : nullptr;
}
