#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "database/database_result.h"
#include "database/identifiers.h"
#include "database/record_tables.h"
#include "database_world.h"
#include "tests/support/noted_cause.h"
#include "tests/support/temp_dir.h"

namespace {

using ::testing::ElementsAre;

// A record of the three fields, each padded with blanks to its length.
std::string record_of(const std::string& item, const std::string& text, const std::string& qty) {
    return item + std::string(6 - item.size(), ' ') + text + std::string(20 - text.size(), ' ') +
           qty + std::string(5 - qty.size(), ' ');
}

// Item number (6), description (20), quantity (5): values that SQL, COPY and CSV each take for
// something of their own.
DataTable stock() {
    DataTable table;
    table.layout.field_count = 3;
    table.layout.field_len[0] = 6;
    table.layout.field_len[1] = 20;
    table.layout.field_len[2] = 5;
    table.layout.field_total = table.layout.record_len = 31;
    table.records = {
        record_of("100234", "Bolts M6 x 20", "00250"),
        record_of("100235", "O'Hara, \"hex\"; --", "01200"),
        record_of("10\\.36", "tab\there\\N back\\", "1\r\n 2"),
    };
    return table;
}

TransferFacts facts(const std::string& id) {
    return {id,
            "2026-03-01T14:05:09.250+01:00",
            "/dev/ttyUSB0",
            "/srv/in/STOCK.DAT",
            3,
            99,
            std::string(64, 'a')};
}

const RecordTable STOCK_TABLE{"stock", {"item", "text", "qty"}};

class RecordTables : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        world = std::make_unique<DatabaseWorld>(GetParam(), dir.path().string());
        ASSERT_EQ(world->fault(), "");
        db = world->connect();
        ASSERT_TRUE(db);
    }

    ResultCode store(const TransferFacts& transfer, const DataTable& table = stock(),
                     const ValueRule& rule = {}, const RecordTable& target = STOCK_TABLE) {
        return store_transfer(*db, world->url().text, target, transfer, table, rule, causes,
                              already);
    }

    std::vector<std::vector<std::string>> rows_of(const std::string& id) {
        std::vector<std::vector<std::string>> rows;
        EXPECT_EQ(transfer_rows(
                      *db, world->url().text, STOCK_TABLE, id, 100,
                      [&](const std::vector<std::string>& values) {
                          rows.push_back(values);
                          return true;
                      },
                      causes),
                  Er_NOERROR);
        return rows;
    }

    std::string count(const std::string& table) {
        return world->value_of("SELECT count(*) FROM " + quote_identifier(table));
    }

    TempDir dir;
    std::unique_ptr<DatabaseWorld> world;
    std::unique_ptr<Database> db;
    Causes causes;
    bool already = false;
};

// Every value comes back as it went in: quotes, semicolons, what COPY escapes, line ends.
TEST_P(RecordTables, StoresATransferAndReadsItBackValueForValue) {
    ASSERT_EQ(store(facts("20260301T130509.250000Z-1")), Er_NOERROR)
        << take_failure_cause(causes).value_or("");
    EXPECT_FALSE(already);

    std::vector<std::string> fields;
    ASSERT_EQ(record_table_fields(*db, world->url().text, "stock", fields, causes), Er_NOERROR);
    EXPECT_THAT(fields, ElementsAre("item", "text", "qty"));
    std::string id;
    ASSERT_EQ(chosen_transfer(*db, world->url().text, "stock", std::nullopt, id, causes),
              Er_NOERROR);
    EXPECT_EQ(id, "20260301T130509.250000Z-1");
    const auto rows = rows_of(id);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_THAT(rows[0], ElementsAre("100234", "Bolts M6 x 20", "00250"));
    EXPECT_THAT(rows[1], ElementsAre("100235", "O'Hara, \"hex\"; --", "01200"));
    EXPECT_THAT(rows[2], ElementsAre("10\\.36", "tab\there\\N back\\", "1\r\n 2"));
    EXPECT_EQ(world->value_of("SELECT port || ' ' || file || ' ' || records || ' ' || bytes "
                              "FROM ostrel_transfers"),
              "/dev/ttyUSB0 /srv/in/STOCK.DAT 3 99");
    EXPECT_EQ(world->value_of("SELECT max(record) FROM stock"), "3");
}

// The id is the key: a load that is repeated after a crash finds the transfer and adds nothing.
TEST_P(RecordTables, ATransferIsStoredOnceHoweverOftenItIsLoaded) {
    ASSERT_EQ(store(facts("A")), Er_NOERROR);
    ASSERT_EQ(store(facts("A")), Er_NOERROR);
    EXPECT_TRUE(already);
    ASSERT_EQ(store(facts("B")), Er_NOERROR);
    EXPECT_FALSE(already);
    EXPECT_EQ(count(TRANSFERS_TABLE), "2");
    EXPECT_EQ(count("stock"), "6");
    std::string latest;
    ASSERT_EQ(chosen_transfer(*db, world->url().text, "stock", std::nullopt, latest, causes),
              Er_NOERROR);
    EXPECT_EQ(latest, "B");
}

// Refusals leave the database as it was, the transfers' table included.
TEST_P(RecordTables, ATableOfAnotherShapeIsRefusedAndNothingIsWritten) {
    ASSERT_TRUE(
        world->run("CREATE TABLE stock (transfer_id text, record integer, item text, "
                   "quantity text)"));
    EXPECT_EQ(store(facts("A")), Er_FIELDNUM);
    EXPECT_EQ(take_failure_cause(causes),
              world->url().text +
                  ", table stock: its columns are transfer_id, record, item, quantity; the "
                  "records need transfer_id, record, item, text, qty; name the fields with "
                  "--names as the table has them, or choose another table");
    EXPECT_EQ(count("stock"), "0");
    EXPECT_EQ(world->value_of("SELECT count(*) FROM ostrel_transfers"), "");
}

TEST_P(RecordTables, AValueThatIsNoTextIsRefusedAndNothingIsWritten) {
    DataTable table = stock();
    table.records[1][20] = '\0';  // in the description
    EXPECT_EQ(store(facts("A"), table), Er_PARAM);
    EXPECT_EQ(take_failure_cause(causes),
              "/srv/in/STOCK.DAT: record 2, field 2: byte 15 (0x00) is NUL, which no text "
              "holds, with --encoding or without");
    EXPECT_EQ(world->value_of("SELECT count(*) FROM ostrel_transfers"), "");

    // The terminals' code page makes text of the same bytes that UTF-8 refuses.
    table = stock();
    table.records[0] = record_of("100234", "M\x81ller \xab Zoll", "00250");
    EXPECT_EQ(store(facts("B"), table), Er_PARAM);
    const CodePage cp437("CP437");
    ASSERT_EQ(store(facts("C"), table, {true, &cp437}), Er_NOERROR);
    EXPECT_THAT(rows_of("C")[0], ElementsAre("100234", "M\xc3\xbcller \xc2\xbd Zoll", "00250"));
}

TEST_P(RecordTables, BlanksThatPadTheValuesAreKeptWhenAsked) {
    ASSERT_EQ(store(facts("A"), stock(), {false, nullptr}), Er_NOERROR);
    EXPECT_THAT(rows_of("A")[0], ElementsAre("100234", "Bolts M6 x 20       ", "00250"));
}

// Loops on several machines make a table at the same moment: one makes it, the others find it.
TEST_P(RecordTables, ProcessesThatMakeOneTableAtOnceAllStoreTheirTransfers) {
    constexpr int LOADERS = 6;
    std::vector<ResultCode> results(LOADERS, Er_GENERAL);
    std::vector<std::thread> loaders;
    for (int i = 0; i < LOADERS; ++i) {
        loaders.emplace_back([&, i] {
            std::unique_ptr<Database> own = world->connect();
            Causes own_causes;
            bool own_already = false;
            if (own) {
                results[static_cast<std::size_t>(i)] = store_transfer(
                    *own, world->url().text, STOCK_TABLE, facts("T" + std::to_string(i)), stock(),
                    {}, own_causes, own_already);
            }
        });
    }
    for (std::thread& loader : loaders) {
        loader.join();
    }
    EXPECT_THAT(results, ::testing::Each(Er_NOERROR));
    EXPECT_EQ(count(TRANSFERS_TABLE), std::to_string(LOADERS));
    EXPECT_EQ(count("stock"), std::to_string(3 * LOADERS));
}

TEST_P(RecordTables, ReadingTellsOfAMissingTableOrTransfer) {
    std::vector<std::string> fields;
    EXPECT_EQ(record_table_fields(*db, world->url().text, "stock", fields, causes),
              Er_FILENOTFOUND);
    EXPECT_EQ(take_failure_cause(causes), world->url().text + ": no table stock");
    ASSERT_EQ(store(facts("A")), Er_NOERROR);
    std::string id;
    EXPECT_EQ(chosen_transfer(*db, world->url().text, "stock", "B", id, causes), Er_FILENOTFOUND);
    EXPECT_EQ(take_failure_cause(causes),
              world->url().text + ", table stock: no rows of the transfer B");
    ASSERT_TRUE(world->run("CREATE TABLE other (id text, item text)"));
    EXPECT_EQ(record_table_fields(*db, world->url().text, "other", fields, causes), Er_FIELDNUM);
}

INSTANTIATE_TEST_SUITE_P(Databases, RecordTables, ::testing::Values(Kind::sqlite, Kind::postgresql),
                         [](const auto& info) { return kind_name(info.param); });

}  // namespace
