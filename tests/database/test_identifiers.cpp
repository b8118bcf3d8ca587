#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "database/identifiers.h"

namespace {

using ::testing::ElementsAre;

// Whatever a name holds, quoted it stays one identifier.
TEST(Identifiers, QuotingDoublesTheQuoteAndNothingElse) {
    EXPECT_EQ(quote_identifier("stock"), "\"stock\"");
    EXPECT_EQ(quote_identifier("a\"; DROP TABLE x; --"), "\"a\"\"; DROP TABLE x; --\"");
    EXPECT_EQ(quote_identifier("größe"), "\"größe\"");
}

TEST(Identifiers, NamesAreCheckedForWhatQuotingCannotMend) {
    struct Case {
        std::string name;
        bool taken;
    };
    const Case cases[] = {
        {"item", true},
        {"unit price", true},
        {"größe", true},
        {std::string(63, 'n'), true},
        {std::string(64, 'n'), false},  // PostgreSQL would cut it to another name
        {"", false},
        {"tab\there", false},
        {"M\xfcller", false},  // no UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(check_name(c.name, why), c.taken) << why;
    }
}

TEST(Identifiers, FieldColumnsAreLowerCaseOnceEachAndNotTheFirstTwo) {
    std::vector<std::string> columns;
    std::string why;
    ASSERT_TRUE(column_names({"ITEM", "Text", "qty"}, columns, why));
    EXPECT_THAT(columns, ElementsAre("item", "text", "qty"));
    EXPECT_THAT(default_columns(3), ElementsAre("field1", "field2", "field3"));

    EXPECT_FALSE(column_names({"ITEM", "item"}, columns, why));
    EXPECT_EQ(why, "\"item\" is named twice (names are taken in lower case)");
    EXPECT_FALSE(column_names({"Record", "text"}, columns, why));
    EXPECT_EQ(why, "\"record\" is a column that every table of records has already");
    EXPECT_FALSE(column_names({"transfer_id"}, columns, why));

    EXPECT_EQ(table_of_file("STOCK"), "stock");
    EXPECT_TRUE(check_table_name("stock", why));
    EXPECT_FALSE(check_table_name("OSTREL_TRANSFERS", why));
    EXPECT_EQ(why, "\"ostrel_transfers\" is the table of the transfers themselves");
}

}  // namespace
