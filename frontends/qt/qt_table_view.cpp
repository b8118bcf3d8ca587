// The table of procedures/table_view.h: a dialog with a table over the records, in a fixed-pitch
// font so that each column is as wide as its field's length.

#include <QAbstractTableModel>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "frontends/procedures/table_view.h"
#include "qt_windows.h"

namespace {

constexpr int MIN_ROWS_SHOWN = 5;
constexpr int MAX_ROWS_SHOWN = 20;
constexpr int ROW_PADDING = 6;  // pixels above and below a row's text together

QString text_of(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The cells are asked for only as they come into sight, so a file of 32767 records opens at once.
class RecordModel : public QAbstractTableModel {
  public:
    explicit RecordModel(const TableView& view) : view_(view) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(view_.rows);
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(view_.headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        return text_of(view_.cell(static_cast<std::size_t>(index.row()), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        if (orientation == Qt::Horizontal) {
            return text_of(view_.headings[static_cast<std::size_t>(section)]);
        }
        return section + 1;
    }

  private:
    const TableView& view_;
};

// Room for the field's characters and the cell's margins.
int column_width(const QTableView& table, int characters) {
    const QFontMetrics metrics(table.font());
    return metrics.horizontalAdvance(QString(characters, QChar('0'))) +
           2 * table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
           metrics.averageCharWidth();
}

// The dialog is a window only to own the Save dialog of its Export button; it takes no messages.
ProcResult no_messages(Window, Message, WParam, LParam) {
    return 0;
}

}  // namespace

void show_table(Window owner, const TableView& view) {
    const QtWindow* entry = find_window(owner);
    QDialog dialog(entry ? entry->widget.data() : nullptr);
    dialog.setObjectName("TableView");
    dialog.setWindowTitle(text_of(view.caption));

    auto* table = new QTableView(&dialog);
    table->setObjectName("records");
    table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    RecordModel model(view);
    table->setModel(&model);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(table->font()).height() +
                                                   ROW_PADDING);
    int width = table->verticalHeader()->sizeHint().width();
    for (int column = 0; column < static_cast<int>(view.widths.size()); ++column) {
        table->setColumnWidth(column, column_width(*table, view.widths[column]));
        width += table->columnWidth(column);
    }

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* export_button =
        buttons->addButton(text_of(TABLE_EXPORT_BUTTON), QDialogButtonBox::ActionRole);
    export_button->setObjectName("export");
    QPushButton* close_button =
        buttons->addButton(text_of(TABLE_CLOSE_BUTTON), QDialogButtonBox::RejectRole);
    close_button->setObjectName("close");
    const Window handle = register_window(&dialog, &dialog, no_messages);
    QObject::connect(export_button, &QPushButton::clicked, &dialog,
                     [&view, handle] { view.export_csv(handle); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(table);
    layout->addWidget(buttons);

    // As wide as the records and as high as a few of them, within the screen.
    const QRect screen = dialog.screen()->availableGeometry();
    const QMargins margins = layout->contentsMargins();
    const int frame = 2 * table->frameWidth();
    const int rows = std::clamp(static_cast<int>(view.rows), MIN_ROWS_SHOWN, MAX_ROWS_SHOWN);
    const int height = table->horizontalHeader()->sizeHint().height() +
                       rows * table->verticalHeader()->defaultSectionSize() + frame +
                       table->horizontalScrollBar()->sizeHint().height() + layout->spacing() +
                       buttons->sizeHint().height() + margins.top() + margins.bottom();
    width +=
        frame + table->verticalScrollBar()->sizeHint().width() + margins.left() + margins.right();
    dialog.resize(std::min(width, screen.width() * 9 / 10),
                  std::min(height, screen.height() * 3 / 4));
    dialog.exec();
    unregister_window(handle);
}
