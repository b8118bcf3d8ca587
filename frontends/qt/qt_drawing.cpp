// The drawing of procedures/platform.h: while the window paints, onto its painter; at any other
// time the place to draw is marked for the next paint, which draws it from the procedure's data.

#include <QPainter>

#include "qt_windows.h"

namespace {

QString text_of(std::string_view text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

QRect rect_of(const Rect& rect) {
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

}  // namespace

TextMetrics get_text_metrics(Window window) {
    const QtWindow* entry = find_window(window);
    if (entry == nullptr || entry->client.isNull()) {
        return {};
    }
    const QFontMetrics metrics(entry->client->font());
    return {metrics.height(), std::max(0, metrics.leading()), metrics.averageCharWidth()};
}

void text_out(Window window, int x, int y, std::string_view text) {
    const QtWindow* entry = find_window(window);
    if (entry == nullptr || entry->client.isNull()) {
        return;
    }
    const QString line = text_of(text);
    const QFontMetrics metrics(entry->client->font());
    if (entry->painter != nullptr) {
        entry->painter->drawText(x, y + metrics.ascent(), line);
    } else {
        entry->client->update(x, y, metrics.horizontalAdvance(line) + 1, metrics.height());
    }
}

int text_width(Window window, std::string_view text) {
    const QtWindow* entry = find_window(window);
    if (entry == nullptr || entry->client.isNull()) {
        return 0;
    }
    return QFontMetrics(entry->client->font()).horizontalAdvance(text_of(text));
}

void draw_text(Window window, const Rect& rect, std::string_view text, std::uint32_t format) {
    const QtWindow* entry = find_window(window);
    if (entry == nullptr || entry->client.isNull()) {
        return;
    }
    if (entry->painter != nullptr) {
        const int alignment = (format & DT_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
        entry->painter->drawText(rect_of(rect), alignment | Qt::AlignTop, text_of(text));
    } else {
        entry->client->update(rect_of(rect));
    }
}

void scroll_window(Window window, int dx, int dy) {
    if (const QtWindow* entry = find_window(window); entry && entry->client) {
        entry->client->scroll(dx, dy);
    }
}

void invalidate_rect(Window window, const Rect* rect, bool) {
    const QtWindow* entry = find_window(window);
    if (entry == nullptr || entry->client.isNull()) {
        return;
    }
    // The background is always erased: every window here fills its own.
    if (rect == nullptr) {
        entry->client->update();
    } else {
        entry->client->update(rect_of(*rect));
    }
}
