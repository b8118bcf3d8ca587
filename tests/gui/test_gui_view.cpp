/*
 * Opens a data file in the record table, checks its headings, cells and column widths from a
 * handler that runs while the dialog is up, and then compares the exported CSV file.
 */
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "gui_fixture.h"

namespace {

using ::testing::ElementsAre;

// Item number (6), description (20), quantity (5).
constexpr const char* STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts M6             01200\r\n"
    "100317Washers, 6.4 mm     00875\r\n";

// Finds the button by its object name, not its caption.
void press(QDialog& dialog, const char* button) {
    auto* widget = dialog.findChild<QPushButton*>(button);
    ASSERT_NE(widget, nullptr) << button;
    QTest::mouseClick(widget, Qt::LeftButton);
}

// File > View: a column per field, as wide as the field is long in the table's fixed-pitch font,
// a row per record; Export writes the CSV file that the Save dialog names.
TEST_F(GuiTest, ViewShowsTheRecordsInATableAndExportsThem) {
    dir.write("STOCK.DAT", STOCK);
    dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    gui->open_answers = {dir / "STOCK.DAT"};
    gui->save_answers = {dir / "OUT.CSV"};
    // Proves that the handler ran; its checks would otherwise be skipped unnoticed if the dialog
    // never opened.
    bool shown = false;
    when_dialog_shown("TableView", [&](QDialog& view) {
        shown = true;
        EXPECT_EQ(view.windowTitle(), "STOCK.DAT");
        auto* table = view.findChild<QTableView*>("records");
        ASSERT_NE(table, nullptr);
        const QAbstractItemModel* records = table->model();
        ASSERT_EQ(records->columnCount(), 3);
        EXPECT_EQ(records->rowCount(), 3);
        EXPECT_EQ(records->headerData(1, Qt::Horizontal).toString(), "Field2");
        EXPECT_EQ(records->headerData(2, Qt::Vertical).toString(), "3");
        // Third record, second field: the blanks that pad it to 20 characters are gone.
        EXPECT_EQ(records->index(2, 1).data().toString(), "Washers, 6.4 mm");
        const QFontMetrics metrics(table->font());
        // Comparing two columns cancels the margin they share, leaving the difference in field
        // length: 20 - 6 = 14 digits.
        EXPECT_EQ(table->columnWidth(1) - table->columnWidth(0),
                  metrics.horizontalAdvance(QString(14, '0')));
        // Likewise 6 - 5 = 1 digit.
        EXPECT_EQ(table->columnWidth(0) - table->columnWidth(2),
                  metrics.horizontalAdvance(QString(1, '0')));
        press(view, "export");
        press(view, "close");
    });
    gui->trigger(CMD_VIEW);

    EXPECT_TRUE(shown);
    // The value with a comma in it is quoted, and 00250 keeps its leading zeros.
    EXPECT_EQ(dir.read("OUT.CSV"),
              "Field1,Field2,Field3\r\n100234,Bolts M6 x 20,00250\r\n100235,Nuts M6,01200\r\n"
              "100317,\"Washers, 6.4 mm\",00875\r\n");
    EXPECT_THAT(gui->log_lines(), ElementsAre("Exported 3 records to OUT.CSV."));
}

}  // namespace
