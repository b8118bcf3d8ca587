#include "dialog_frame.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

namespace {

constexpr int CAPTION_PADDING = 3;  // above and below the caption's text
constexpr int CAPTION_INDENT = 6;   // before it

}  // namespace

DialogCaption::DialogCaption(QWidget* dialog, const QString& caption, bool close_box,
                             std::function<void()> on_close)
    : QWidget(dialog) {
    setObjectName("caption");
    setAccessibleName(caption);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    const int height = bar_height(fontMetrics());
    setFixedHeight(height);
    if (close_box) {
        auto* close = new QToolButton(this);
        close->setObjectName("close");
        close->setText(QStringLiteral("\u00d7"));
        close->setToolTip("Close");
        close->setAutoRaise(true);
        close->setFocusPolicy(Qt::NoFocus);
        close->setFixedSize(height - 2, height - 2);
        connect(close, &QToolButton::clicked, this,
                [on_close = std::move(on_close)] { on_close(); });
    }
}

int DialogCaption::bar_height(const QFontMetrics& metrics) {
    return metrics.height() + 2 * CAPTION_PADDING;
}

void DialogCaption::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && window()->windowHandle() != nullptr) {
        window()->windowHandle()->startSystemMove();
    }
}

void DialogCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::HighlightedText));
    int right = width();
    if (auto* close = findChild<QToolButton*>("close")) {
        close->move(width() - close->width() - 1, 1);
        right = close->x();
    }
    const QRect text_area(CAPTION_INDENT, 0, right - CAPTION_INDENT, height());
    painter.drawText(
        text_area, Qt::AlignVCenter | Qt::AlignLeft,
        QFontMetrics(bold).elidedText(window()->windowTitle(), Qt::ElideRight, text_area.width()));
}
