/*
 * Drives the View command against a fake platform and reads back what it did. Each test writes its
 * data and .FLD files, queues the dialogs' answers or scripts, and then issues CMD_VIEW, so the
 * answers have to be in place before the command runs. The outcome is read from the recorded
 * calls, the tables shown and the log. The name given to an export is also checked by itself,
 * without a window.
 */
#include "frontends/procedures/view_command.h"
#include "procedure_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Each record is 6 + 20 + 5 = 31 characters before its CR LF. The comma in the second one is there
// for the export, which has to quote that cell.
constexpr const char* STOCK =
    "100234Bolts M6 x 20       00250\r\n"
    "100235Nuts, hex M6        01200\r\n";

class ViewCommandTest : public ProcedureTest {
  protected:
    void SetUp() override {
        ProcedureTest::SetUp();
        create_main_window();
        dir.write("STOCK.DAT", STOCK);
    }
};

TEST_F(ViewCommandTest, ShowsTheRecordsByTheFieldsOfTheFld) {
    dir.write("STOCK.FLD", "file STOCK.DAT\r\nfields 6 20 5\r\n");
    fake.open_answers = {dir / "STOCK.DAT"};
    command(CMD_VIEW);

    // Asking for "dialog_box" as well proves its absence: with a usable .FLD the field lengths are
    // not asked for.
    EXPECT_THAT(fake.calls_of({"get_open_file_name", "show_table", "dialog_box"}),
                ElementsAre("get_open_file_name(View File)", "show_table(1,STOCK.DAT)"));
    ASSERT_EQ(fake.tables_shown.size(), 1U);
    const FakePlatform::ShownTable& shown = fake.tables_shown[0];
    EXPECT_THAT(shown.headings, ElementsAre("Field1", "Field2", "Field3"));
    EXPECT_THAT(shown.widths, ElementsAre(6, 20, 5));
    ASSERT_EQ(shown.cells.size(), 2U);
    // The blanks that fill the 20-wide field are cut off, while the leading zero of "01200" stays,
    // as cells are text.
    EXPECT_THAT(shown.cells[1], ElementsAre("100235", "Nuts, hex M6", "01200"));
    EXPECT_THAT(log_lines(), IsEmpty());
    // The Open dialog of the next View offers this file again.
    command(CMD_VIEW);
    EXPECT_THAT(fake.file_presets, ElementsAre("", dir / "STOCK.DAT"));
}

TEST_F(ViewCommandTest, WithoutAnFldTheFieldLengthDialogAsksAsForASend) {
    fake.dialog_scripts[FIELD_TEMPLATE] = [](Window dialog) {
        fake.item_texts[{dialog, ID_FIELD_EDIT}] = "26,5";
        fake.press(dialog, ID_FIELD_EDIT, EN_CHANGE);
        fake.press(dialog, IDOK);
    };
    fake.open_answers = {dir / "STOCK.DAT", dir / "STOCK.DAT"};
    command(CMD_VIEW);
    ASSERT_EQ(fake.tables_shown.size(), 1U);
    // 26 and 5 also add up to 31, so the first cell runs the number and the name together.
    EXPECT_THAT(fake.tables_shown[0].cells[0], ElementsAre("100234Bolts M6 x 20", "00250"));

    // Cancelling is no error: the count of tables stays at 1 and the log stays empty.
    fake.dialog_scripts[FIELD_TEMPLATE] = [](Window dialog) { fake.press(dialog, IDCANCEL); };
    command(CMD_VIEW);
    EXPECT_EQ(fake.tables_shown.size(), 1U);
    EXPECT_THAT(log_lines(), IsEmpty());
}

TEST_F(ViewCommandTest, AFileThatCannotBeShownIsReportedInTheLog) {
    // The lengths would fit the records, so the other file's name is what makes this .FLD unusable
    // for STOCK.DAT.
    dir.write("STOCK.FLD", "file OTHER.DAT\r\nfields 6 20 5\r\n");
    fake.open_answers = {dir / "STOCK.DAT"};
    command(CMD_VIEW);
    EXPECT_THAT(fake.tables_shown, IsEmpty());
    ASSERT_GE(log_lines().size(), 2U);
    EXPECT_EQ(log_lines()[0], " 8 : Field length not found.");
    // The cause below it, wrapped to the log's width, names the .FLD.
    EXPECT_THAT(log_lines()[1], HasSubstr("STOCK.FLD: no"));
}

// The Save dialog, owned by the table's dialog, offers the data file's name as CSV and asks
// before it replaces a file; what it names gets the whole table.
TEST_F(ViewCommandTest, ExportWritesTheTableToTheCsvFileChosen) {
    dir.write("STOCK.FLD", "fields 6 20 5\r\n");
    // 77 differs from the main window's handle 1, so the owner check below can tell the two apart.
    fake.table_script = [](const TableView& view) { view.export_csv(Window{77}); };
    fake.open_answers = {dir / "STOCK.DAT"};
    fake.save_answers = {dir / "OUT.CSV"};
    command(CMD_VIEW);

    // Entry 0 is the Open dialog and entry 1 the Save dialog; the presets below are numbered the
    // same way.
    ASSERT_EQ(fake.file_dialogs_shown.size(), 2U);
    const FileDialogRecord& save = fake.file_dialogs_shown[1];
    EXPECT_EQ(save.title, "Export File");
    EXPECT_EQ(save.owner, Window{77});
    EXPECT_EQ(save.filters[0], (FileFilter{"CSV Files (*.csv)", "*.csv"}));
    EXPECT_EQ(save.flags, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(fake.file_presets[1], dir / "STOCK.CSV");
    EXPECT_EQ(dir.read("OUT.CSV"),
              "Field1,Field2,Field3\r\n100234,Bolts M6 x 20,00250\r\n"
              "100235,\"Nuts, hex M6\",01200\r\n");
    EXPECT_THAT(log_lines(), ElementsAre("Exported 2 records to OUT.CSV."));
    // The Send and Receive dialogs keep their own filters.
    EXPECT_EQ(desktop.file_dialog.filters.size(), 2U);
    EXPECT_EQ(desktop.file_dialog.filters[1].pattern, "*.pd3;*.fn3;*.ex3");
}

TEST(CsvNameBeside, TakesTheBaseNameWithTheCsvExtension) {
    EXPECT_EQ(csv_name_beside("/home/me/STOCK.DAT"), "/home/me/STOCK.CSV");
    // A dot in a directory name is no extension, so .CSV is added here; in the next case just the
    // last extension, .TXT, is replaced.
    EXPECT_EQ(csv_name_beside("in.box/ITEMS"), "in.box/ITEMS.CSV");
    EXPECT_EQ(csv_name_beside("C:\\DATA\\A.B.TXT"), "C:\\DATA\\A.B.CSV");
}

}  // namespace
