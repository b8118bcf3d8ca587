#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/procedures/message_log.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::int16_t LINE_HEIGHT = 16;

int lines(int count) {
    return count * LINE_HEIGHT;
}

// Writes down every drawing call as one readable line.
class RecordingCanvas : public LogCanvas {
  public:
    // Kept in the order of drawing, so that a test can tell a scroll before a draw from one after
    // it.
    std::vector<std::string> calls;

    void scroll_up(int dy) override { calls.push_back("scroll " + std::to_string(dy)); }
    void draw_line(int y, std::string_view text) override {
        calls.push_back("draw " + std::to_string(y) + " " + std::string(text));
    }
    void invalidate_all() override { calls.emplace_back("invalidate"); }
};

class MessageLogTest : public ::testing::Test {
  protected:
    // The log is global: without this, its slots and buffers would carry over into the next test.
    void TearDown() override { log_free(); }

    // The height is an exact multiple of the line height, so the log gets just the number of slots
    // asked for.
    void create(int slots) { ASSERT_EQ(log_create(lines(slots), LINE_HEIGHT), Er_NOERROR); }

    void append_numbered(int first, int last) {
        for (int k = first; k <= last; ++k) {
            log_add_line(canvas, "line " + std::to_string(k));
        }
        // Forgets the drawing of the preparation, leaving a test to see what its own step draws.
        canvas.calls.clear();
    }

    // Copies the texts of all slots, used or not; an unused slot gives an empty text.
    static std::vector<std::string> slot_texts() {
        std::vector<std::string> texts;
        for (int k = 0; k < message_log.slot_count; ++k) {
            texts.emplace_back(log_slot_text(k));
        }
        return texts;
    }

    // Only the slots in use own a buffer; the rest must have given theirs back.
    static void expect_no_buffers_from(int first) {
        // Runs to the limit rather than to slot_count, so a buffer left over from a taller log is
        // found as well.
        for (int k = first; k < LOG_SLOT_LIMIT; ++k) {
            EXPECT_EQ(message_log.slots[k], nullptr) << "slot " << k;
        }
    }

    RecordingCanvas canvas;
};

struct SlotCountCase {
    int client_height;
    int slots;
};

// GoogleTest finds this by argument type and uses it to describe the case in its output, where it
// would otherwise print raw bytes.
void PrintTo(const SlotCountCase& c, std::ostream* out) {
    *out << c.client_height << " pixels";
}

class LogCreateTest : public MessageLogTest, public ::testing::WithParamInterface<SlotCountCase> {};

TEST_P(LogCreateTest, MakesOneEmptySlotPerWholeLineUpToTheLimit) {
    EXPECT_EQ(log_create(GetParam().client_height, LINE_HEIGHT), Er_NOERROR);
    EXPECT_EQ(message_log.slot_count, GetParam().slots);
    EXPECT_EQ(message_log.used_lines, 0);
    for (const std::string& text : slot_texts()) {
        EXPECT_EQ(text, "");
    }
    expect_no_buffers_from(GetParam().slots);
}

// Part of a line makes no slot: 15 pixels give 0, and 10 * 16 + 15 = 175 pixels give 10. From 181
// lines on, the count stays at 180.
INSTANTIATE_TEST_SUITE_P(Heights, LogCreateTest,
                         ::testing::Values(SlotCountCase{0, 0}, SlotCountCase{LINE_HEIGHT - 1, 0},
                                           SlotCountCase{lines(10) + LINE_HEIGHT - 1, 10},
                                           SlotCountCase{lines(180), 180},
                                           // A taller area leaves the space below empty.
                                           SlotCountCase{lines(181), 180},
                                           SlotCountCase{lines(200), 180}));

TEST_F(MessageLogTest, LinesGoDownTheSlotsAndAreDrawnAtOnce) {
    create(10);
    log_add_line(canvas, "first");
    log_add_line(canvas, "second");
    EXPECT_THAT(canvas.calls, ElementsAre("draw 0 first", "draw 16 second"));
    EXPECT_EQ(message_log.used_lines, 2);
}

TEST_F(MessageLogTest, TheLineAfterAFullLogScrollsAndDropsTheOldest) {
    create(10);
    append_numbered(1, 10);
    // Taken before the next line is added, since scrolling moves the buffers between the slots.
    const LogLineBuffer* oldest_buffer = message_log.slots[0].get();

    log_add_line(canvas, "line 11");

    // The picture moves up by one line first, then the new text is drawn in the last slot at 9 *
    // 16 = 144. Drawn before the scroll, it would be moved up with the rest.
    EXPECT_THAT(canvas.calls, ElementsAre("scroll 16", "draw 144 line 11"));
    EXPECT_THAT(slot_texts(), ElementsAre("line 2", "line 3", "line 4", "line 5", "line 6",
                                          "line 7", "line 8", "line 9", "line 10", "line 11"));
    EXPECT_EQ(message_log.used_lines, 10);
    // The dropped line's buffer takes the new line: appending never allocates.
    EXPECT_EQ(message_log.slots[9].get(), oldest_buffer);
}

TEST_F(MessageLogTest, KeepsTheFirst48CharactersOfALine) {
    create(1);
    // 48 is the length of a log line; the tail has to be cut off, not carried over to a second
    // line.
    const std::string long_text = std::string(48, 'a') + "tail beyond the line";

    log_add_line(canvas, long_text);
    EXPECT_EQ(log_slot_text(0), std::string(48, 'a'));

    // The reused buffer must not show the rest of the longer line before it.
    log_add_line(canvas, "short");
    EXPECT_EQ(log_slot_text(0), "short");
}

TEST_F(MessageLogTest, WithoutSlotsLinesAreDroppedAndNothingIsDrawn) {
    // One pixel short of a line leaves a valid log with no slots, in which adding and painting
    // must do nothing.
    ASSERT_EQ(log_create(LINE_HEIGHT - 1, LINE_HEIGHT), Er_NOERROR);
    log_add_line(canvas, "lost");
    log_paint(canvas);
    EXPECT_THAT(canvas.calls, IsEmpty());
    EXPECT_EQ(message_log.used_lines, 0);
}

TEST_F(MessageLogTest, AfterFreeingAppendAndPaintDoNothing) {
    create(10);
    append_numbered(1, 3);
    log_free();
    // A freed log behaves like one without slots, so a late message is dropped without harm.
    log_add_line(canvas, "late");
    log_paint(canvas);
    EXPECT_THAT(canvas.calls, IsEmpty());
    expect_no_buffers_from(0);
}

TEST_F(MessageLogTest, PaintDrawsEveryLineInUseAtItsSlot) {
    create(10);
    append_numbered(1, 3);
    log_paint(canvas);
    EXPECT_THAT(canvas.calls, ElementsAre("draw 0 line 1", "draw 16 line 2", "draw 32 line 3"));
}

TEST_F(MessageLogTest, GrowingAFullLogLetsNewLinesGoBelowWithoutScrolling) {
    create(10);
    append_numbered(1, 10);

    // Growing draws nothing and moves nothing: the new slots are below the ten lines in use.
    EXPECT_EQ(log_resize(canvas, lines(12)), Er_NOERROR);
    EXPECT_EQ(message_log.slot_count, 12);
    EXPECT_EQ(message_log.used_lines, 10);
    log_add_line(canvas, "line 11");

    // The eleventh line takes slot 10 at 10 * 16 = 160.
    EXPECT_THAT(canvas.calls, ElementsAre("draw 160 line 11"));
    EXPECT_EQ(log_slot_text(0), "line 1");
}

TEST_F(MessageLogTest, GrowingBeyondTheLimitStopsAtTheLimit) {
    create(10);
    EXPECT_EQ(log_resize(canvas, lines(200)), Er_NOERROR);
    EXPECT_EQ(message_log.slot_count, LOG_SLOT_LIMIT);
}

struct ShrinkCase {
    const char* name;
    int used;
    // Lists all six slots after the shrink, with empty texts for the unused ones.
    std::vector<std::string> kept;
    bool repainted;
};

void PrintTo(const ShrinkCase& c, std::ostream* out) {
    *out << c.name;
}

class LogShrinkTest : public MessageLogTest, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(LogShrinkTest, ShrinkingToSixSlots) {
    create(10);
    append_numbered(1, GetParam().used);

    EXPECT_EQ(log_resize(canvas, lines(6)), Er_NOERROR);

    EXPECT_EQ(message_log.slot_count, 6);
    EXPECT_EQ(slot_texts(), GetParam().kept);
    if (GetParam().repainted) {
        EXPECT_THAT(canvas.calls, ElementsAre("invalidate"));
    } else {
        EXPECT_THAT(canvas.calls, IsEmpty());
    }
    expect_no_buffers_from(6);
}

// The last argument builds the test names, which is why the case names are made of letters and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    UsedLines, LogShrinkTest,
    ::testing::Values(
        ShrinkCase{"all_lines_fit", 4, {"line 1", "line 2", "line 3", "line 4", "", ""}, false},
        ShrinkCase{"full_keeps_newest",
                   10,
                   {"line 5", "line 6", "line 7", "line 8", "line 9", "line 10"},
                   true},
        ShrinkCase{"partly_used_keeps_newest",
                   8,
                   {"line 3", "line 4", "line 5", "line 6", "line 7", "line 8"},
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageLogTest, AfterKeepingTheNewestLinesTheNextLineScrolls) {
    create(10);
    append_numbered(1, 10);
    ASSERT_EQ(log_resize(canvas, lines(6)), Er_NOERROR);
    canvas.calls.clear();

    log_add_line(canvas, "line 11");

    // The shrink must also bring used_lines down to 6. Otherwise the log would not know that it is
    // full, and the next line would not scroll at 5 * 16 = 80.
    EXPECT_EQ(message_log.used_lines, 6);
    EXPECT_THAT(canvas.calls, ElementsAre("scroll 16", "draw 80 line 11"));
    EXPECT_EQ(log_slot_text(0), "line 6");
}

// A cause longer than a line reads on over the next ones, broken at blanks and indented.
TEST(LogWrappedLines, BreakAtBlanksIndentTheRestAndCutOnlyAWordTooLongForALine) {
    EXPECT_THAT(log_wrapped_lines("COM9: no such port"), ElementsAre("COM9: no such port"));
    // The first line has 39 characters; a blank and the nine of the next word would make 49, one
    // too many. The lines after it lose two characters to the indent.
    EXPECT_THAT(
        log_wrapped_lines("/dev/ttyUSB0: in use by another program (picocom, pid 4242); "
                          "end that program, or choose another port"),
        ElementsAre("/dev/ttyUSB0: in use by another program",
                    "  (picocom, pid 4242); end that program, or", "  choose another port"));
    // The path is 122 characters without a blank. The first line takes 48, the second 46 after its
    // indent, and the last 28 are followed by the rest of the text.
    const std::string path = "/home/user/" + std::string(100, 'x') + "/STOCK.DAT:";
    const std::vector<std::string> lines = log_wrapped_lines(path + " no such file");
    EXPECT_THAT(lines, ElementsAre(path.substr(0, 48), "  " + path.substr(48, 46),
                                   "  " + path.substr(94) + " no such file"));
    // The limit includes the indent.
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), LOG_LINE_LENGTH);
    }
}

// A width that takes this many characters of the test's fixed-width font.
LineFits characters(std::size_t count) {
    return [count](std::string_view line) { return line.size() <= count; };
}

// Causes and notices wrap to what the log's width shows, and again when it changes; a result line
// stays as it came, and the newest lines are the ones kept.
TEST_F(MessageLogTest, EntriesWrapToTheWidthAndAgainWhenItChanges) {
    create(6);
    log_add_line(canvas, "Communication Normal End.");
    log_add_entry(canvas, "COM9: no such port; choose another port", characters(20));
    EXPECT_THAT(slot_texts(), ElementsAre("Communication Normal End.", "COM9: no such port;",
                                          "  choose another", "  port", "", ""));

    canvas.calls.clear();
    log_rewrap(canvas, characters(48));
    EXPECT_THAT(slot_texts(),
                ElementsAre("Communication Normal End.", "COM9: no such port; choose another port",
                            "", "", "", ""));
    EXPECT_THAT(canvas.calls, ElementsAre("invalidate"));

    log_rewrap(canvas, characters(10));
    EXPECT_EQ(message_log.used_lines, 6);
    EXPECT_EQ(slot_texts().back(), "  port");
    EXPECT_EQ(slot_texts().front(), "COM9: no") << "the oldest line is the one dropped";
}

// An entry whose lines have all scrolled away is forgotten, and a rewrap brings none back.
TEST_F(MessageLogTest, AnEntryScrolledAwayIsNotWrappedAgain) {
    create(2);
    log_add_entry(canvas, "first notice", characters(48));
    log_add_line(canvas, "line 1");
    log_add_line(canvas, "line 2");

    log_rewrap(canvas, characters(5));
    EXPECT_THAT(slot_texts(), ElementsAre("line 1", "line 2"));
}

}  // namespace
