// A data file received from the terminal, exported to CSV and imported again, is the file that was
// received, byte for byte, with the same description, and the terminal takes it back as it came.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "session.h"

namespace {

// One record layout to take through the whole trip. The name becomes the end of the test's name,
// so it may hold only letters, digits and underscores; the fields are written as --fields takes
// them.
struct Layout {
    const char* name;
    const char* fields;
    std::vector<std::string> records;  // each at its record length
    bool binary = false;
};

// Builds the file as it lies on disk: every record, the last one too, is followed by CR LF. Line
// ends inside a binary record stay as they are, so such a file cannot be split into records by its
// lines.
std::string stored(const std::vector<std::string>& records) {
    std::string file;
    for (const std::string& record : records) {
        file += record + "\r\n";
    }
    return file;
}

// The description without its date line, which tells when the file was written.
std::string without_date(const std::string& description) {
    std::string kept;
    std::size_t at = 0;
    while (at < description.size()) {
        const std::size_t end = description.find('\n', at);
        const std::string line = description.substr(at, end - at + 1);
        if (!line.starts_with("date\t")) {
            kept += line;
        }
        // Without a further line feed the loop has to end here: npos + 1 would wrap round to 0 and
        // start the text over.
        at = end == std::string::npos ? description.size() : end + 1;
    }
    return kept;
}

// Adds up a list such as "6,8" to 14. An item that does not begin with a number makes std::stoul
// throw, which fails the test.
std::size_t record_length(const std::string& fields) {
    std::size_t length = 0;
    std::istringstream lengths(fields);
    for (std::string field; std::getline(lengths, field, ',');) {
        length += std::stoul(field);
    }
    return length;
}

// Sixteen fields of 14 bytes, 224 in all, each a letter from A to P and 13 blanks. The differing
// letters show up a field that is lost or out of place.
std::string sixteen_fields() {
    std::string record;
    for (int i = 0; i < 16; ++i) {
        record += std::string(1, static_cast<char>('A' + i)) + std::string(13, ' ');
    }
    return record;
}

// The rows hold what CSV can easily lose or misread: blanks at either end of a value, values of
// blanks alone, quotes, commas, and line ends inside a value. Each record must be padded to the
// full sum of its fields.
const Layout layouts[] = {
    {"OneField", "10", {"ABCDEFGHIJ", "short     ", "          "}},
    {"SixteenFields",
     "14,14,14,14,14,14,14,14,14,14,14,14,14,14,14,14",
     {sixteen_fields(), std::string(224, 'x')}},
    {"LengthOneFields", "1,5,1", {"AhelloZ", " x y   ", "1  2  3"}},
    {"Length254", "254", {std::string(253, 'w') + "!", "a" + std::string(253, ' ')}},
    {"BlanksInsideAndAround", "6,8", {"  ab  c  d e  ", "      x       "}},
    {"QuotesAndCommas", "12,12", {"say \"hi\",  a,b,,c,\"\"    ", "\"quoted\"    ,,,,,,,,,,,,"}},
    {"BinaryLineEndsInsideValues",
     "6,6",
     {"a\r\nb\r\nc\"d,e\n", "\r\n\r\n\r\n\xe9\xfc\xa0 \x7f\x1f"},
     true},
};

// Every stage writes into a folder of its own, so the files, all named ITEMS.DAT, do not overwrite
// each other and each can be compared with the first.
class DataRoundTrip : public Session, public ::testing::WithParamInterface<Layout> {
  protected:
    void SetUp() override {
        for (const char* folder : {"terminal", "received", "imported", "back"}) {
            std::filesystem::create_directory(dir / folder);
        }
    }

    // `ostrel <arguments> --settings <fresh file>`, with --binary for a binary layout.
    Finished run_data(std::vector<std::string> arguments) {
        // Builds the command without a port, since export and import work on files alone.
        std::vector<std::string> argv = {program_path("ostrel")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        if (GetParam().binary) {
            argv.push_back("--binary");
        }
        argv.insert(argv.end(), {"--settings", dir / "ostrel.ini"});
        return run_program(argv);
    }

    // Takes its arguments by value, so the caller's list is left alone, and returns them unchanged
    // for a text layout.
    std::vector<std::string> with_mode(std::vector<std::string> arguments) const {
        if (GetParam().binary) {
            arguments.push_back("--binary");
        }
        return arguments;
    }
};

TEST_P(DataRoundTrip, ExportedAndImportedIsTheReceivedFile) {
    const Layout& layout = GetParam();
    for (const std::string& record : layout.records) {
        // A record of the wrong length stops the test here, so that a slip in the table is not
        // taken for a fault in the transfer.
        ASSERT_EQ(record.size(), record_length(layout.fields)) << record;
    }
    const std::string file = stored(layout.records);
    dir.write("terminal/ITEMS.DAT", file);
    start_terminal(with_mode({"send", dir / "terminal/ITEMS.DAT", "--fields", layout.fields}));
    const Finished received = run_ostrel(with_mode({"receive", dir / "received"}));
    ASSERT_EQ(received.status, 0) << received.out << received.err;
    // Fatal, because the later steps build on this file and would only repeat the failure.
    ASSERT_EQ(dir.read("received/ITEMS.DAT"), file);

    const Finished exported = run_data({"export", dir / "received/ITEMS.DAT", "-o", dir / "X.CSV"});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "");
    const Finished imported = run_data(
        {"import", dir / "X.CSV", "-o", dir / "imported/ITEMS.DAT", "--fields", layout.fields});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "");

    EXPECT_EQ(dir.read("imported/ITEMS.DAT"), file);
    // The two descriptions are written at different moments, so their date lines may differ; every
    // other line has to match.
    EXPECT_EQ(without_date(dir.read("imported/ITEMS.FLD")),
              without_date(dir.read("received/ITEMS.FLD")));

    // Its description is all a send needs.
    start_terminal({"receive", "--dir", dir / "back"});
    const Finished sent = run_ostrel(with_mode({"send", dir / "imported/ITEMS.DAT"}));
    ASSERT_EQ(sent.status, 0) << sent.out << sent.err;
    // Waits for the terminal to end before its file is read, as it may still be writing when
    // ostrel is done.
    EXPECT_EQ(terminal->wait().status, 0);
    EXPECT_EQ(dir.read("back/ITEMS.DAT"), file);
}

// Names each test after its layout, as in
// Layouts/DataRoundTrip.ExportedAndImportedIsTheReceivedFile/OneField, rather than by its index.
INSTANTIATE_TEST_SUITE_P(Layouts, DataRoundTrip, ::testing::ValuesIn(layouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
