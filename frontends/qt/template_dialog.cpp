#include "template_dialog.h"

#include <QKeyEvent>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "dialog_frame.h"
#include "program_resources.h"
#include "qt_windows.h"

namespace {

constexpr const char* LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

DialogBaseUnits base_units_of(const QFont& font) {
    const QFontMetrics metrics(font);
    return {average_char_width(metrics.horizontalAdvance(LETTERS)), metrics.height()};
}

QFont dialog_font(const DialogTemplate& dialog) {
    // The platform's own font stands in for the named one, at the template's size.
    QFont font = QApplication::font();
    // A template with 0 points keeps the application font's size, as Qt accepts only sizes above
    // 0.
    if (dialog.font_points > 0) {
        font.setPointSize(dialog.font_points);
    }
    return font;
}

// No frame of the window manager's: the dialog draws the one its template gives (dialog_frame.h).
constexpr Qt::WindowFlags FRAME_FLAGS = Qt::Dialog | Qt::FramelessWindowHint;

// The dialog's client area, where its controls stand and the procedure paints.
class DialogClient : public QWidget {
  public:
    DialogClient(QWidget* dialog, const Window& handle) : QWidget(dialog), handle_(handle) {}

  protected:
    void paintEvent(QPaintEvent*) override { paint_through_procedure(handle_, this); }

  private:
    const Window& handle_;
};

QRect pixels(const DialogRect& rect, const DialogBaseUnits& base) {
    const PixelRect p = dialog_to_pixels(rect, base);
    return {p.x, p.y, p.width, p.height};
}

}  // namespace

QPoint dialog_position(const DialogTemplate& dialog, QWidget* owner, const DialogBaseUnits& base) {
    const QRect at = pixels(dialog.rect, base);
    if (owner == nullptr) {
        return at.topLeft();
    }
    // A main window's own origin lies above its menu bar, so the offset counts from the central
    // widget instead. Without an owner the template's position is taken as screen coordinates.
    QWidget* client = owner;
    if (auto* window = qobject_cast<QMainWindow*>(owner); window && window->centralWidget()) {
        client = window->centralWidget();
    }
    return client->mapToGlobal(at.topLeft());
}

TemplateDialog::TemplateDialog(const DialogTemplate& dialog, QWidget* owner, WindowProc procedure)
    : QDialog(owner, FRAME_FLAGS) {
    client_ = new DialogClient(this, handle_);
    handle_ = register_window(this, client_, procedure);
    setObjectName(QString::fromStdString(dialog.name));
    const QString caption = QString::fromLocal8Bit(dialog.caption.c_str());
    setWindowTitle(caption);
    setFont(dialog_font(dialog));
    base_ = base_units_of(font());
    // The template's size is that of the client area; the frame goes around it.
    const QSize client_size = pixels(dialog.rect, base_).size();
    int top = DIALOG_BORDER;
    if ((dialog.style & WS_CAPTION) == WS_CAPTION) {
        auto* bar = new DialogCaption(this, caption, (dialog.style & WS_SYSMENU) != 0,
                                      [this] { reject(); });
        bar->setGeometry(DIALOG_BORDER, DIALOG_BORDER, client_size.width(), bar->height());
        top += bar->height();
    }
    client_->setGeometry(DIALOG_BORDER, top, client_size.width(), client_size.height());
    setFixedSize(client_size.width() + 2 * DIALOG_BORDER,
                 top + client_size.height() + DIALOG_BORDER);
    move(dialog_position(dialog, owner, base_));

    QButtonGroup* radio_group = nullptr;
    for (const ControlTemplate& control : dialog.controls) {
        add_control(control, radio_group);
    }
}

TemplateDialog::~TemplateDialog() {
    unregister_window(handle_);
}

// Gives nullptr for an id without a control. If two controls share an id, the later one is found.
QWidget* TemplateDialog::control(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : found->second;
}

// QDialog::reject is not called, so the dialog stays open unless the procedure ends it.
void TemplateDialog::reject() {
    command(IDCANCEL);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool dialog_key = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (dialog_key && !dialog_keys_) {
        // Accepting the key keeps Qt from passing it on to the parent widget.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TemplateDialog::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TemplateDialog::command(int id, std::uint16_t notification) {
    // The id is cut to 16 bits: a control with id -1 reports itself as 65535.
    call_procedure(handle_, WM_COMMAND, make_long(static_cast<std::uint16_t>(id), notification));
}

void TemplateDialog::add_control(const ControlTemplate& control, QButtonGroup*& radio_group) {
    const QString text = QString::fromLocal8Bit(control.text.c_str());
    const int id = control.id;
    QWidget* widget = nullptr;
    // A control with the group style starts a new group of radio buttons, as the dialog
    // manager counts them.
    if (control.style & WS_GROUP) {
        radio_group = nullptr;
    }
    switch (control.kind) {
        case ControlKind::push_button:
        case ControlKind::default_push_button: {
            auto* button = new QPushButton(text, client_);
            button->setDefault(control.kind == ControlKind::default_push_button);
            connect(button, &QPushButton::clicked, this, [this, id] { command(id); });
            widget = button;
            break;
        }
        case ControlKind::group_box:
            widget = new QGroupBox(text, client_);
            break;
        case ControlKind::auto_radio_button: {
            auto* button = new QRadioButton(text, client_);
            if (radio_group == nullptr) {
                radio_group = new QButtonGroup(this);
            }
            radio_group->addButton(button);
            connect(button, &QRadioButton::clicked, this, [this, id] { command(id); });
            widget = button;
            break;
        }
        case ControlKind::auto_check_box: {
            auto* box = new QCheckBox(text, client_);
            connect(box, &QCheckBox::clicked, this, [this, id] { command(id); });
            widget = box;
            break;
        }
        case ControlKind::left_text:
        case ControlKind::centred_text: {
            auto* label = new QLabel(text, client_);
            label->setAlignment(
                (control.kind == ControlKind::centred_text ? Qt::AlignHCenter : Qt::AlignLeft) |
                Qt::AlignTop);
            label->setTextFormat(Qt::PlainText);
            // A text taller than a line reads on over the next, as the dialog manager wraps it.
            label->setWordWrap(true);
            last_label_ = label;
            widget = label;
            break;
        }
        case ControlKind::edit: {
            auto* edit = new QLineEdit(client_);
            connect(edit, &QLineEdit::textChanged, this, [this, id] { command(id, EN_CHANGE); });
            widget = edit;
            break;
        }
        case ControlKind::combo_box: {
            auto* box = new QComboBox(client_);
            box->setEditable(true);
            connect(box, &QComboBox::editTextChanged, this,
                    [this, id] { command(id, CBN_EDITCHANGE); });
            widget = box;
            break;
        }
        case ControlKind::icon: {
            auto* label = new QLabel(client_);
            const QRect at = pixels(control.rect, base_);
            const int side = std::min(at.width(), at.height());
            label->setPixmap(program_icon().pixmap(side, side));
            widget = label;
            break;
        }
    }
    QRect at = pixels(control.rect, base_);
    if (control.kind == ControlKind::combo_box) {
        // The template's height is that of the open list; the box itself is one line high.
        at.setHeight(widget->sizeHint().height());
    }
    widget->setGeometry(at);
    widget->setVisible((control.style & WS_VISIBLE) != 0);
    widget->setEnabled((control.style & WS_DISABLED) == 0);
    if (auto* label = qobject_cast<QLabel*>(last_label_); label && label != widget) {
        // A mnemonic of a text moves the focus to the control that follows it.
        if (label->text().contains('&')) {
            label->setTextFormat(Qt::AutoText);
            label->setBuddy(widget);
        }
        last_label_ = nullptr;
    }
    if (id != -1) {
        controls_[id] = widget;
    }
}
