#include "app/results.h"
#include "frontends/procedures/dialogs.h"
#include "procedure_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using WindowFrontendTest = ProcedureTest;

TEST_F(WindowFrontendTest, LinesAreDrawnAtTheirSlotsAndAFullLogScrollsByOneLine) {
    create_main_window();
    for (int k = 0; k < 10; ++k) {
        log_append(ctx, "line " + std::to_string(k));
    }
    EXPECT_EQ(fake.calls.front(), "text_out(1,0,0,line 0)");
    EXPECT_EQ(fake.calls.back(), "text_out(1,0,162,line 9)");
    fake.calls.clear();

    log_append(ctx, "line 10");
    EXPECT_THAT(fake.calls, ElementsAre("scroll_window(1,0,-18)", "text_out(1,0,162,line 10)"));
    EXPECT_EQ(log_lines().front(), "line 1");
}

TEST_F(WindowFrontendTest, ShrinkingBelowTheUsedLinesRepaintsTheNewestAtTheTop) {
    create_main_window();
    for (int k = 0; k < 10; ++k) {
        log_append(ctx, std::to_string(k));
    }
    fake.calls.clear();
    WNDPROC(main, WM_SIZE, SIZE_RESTORED, static_cast<LParam>(make_long(300, 6 * 18 + 5)));
    EXPECT_THAT(fake.calls, ElementsAre("invalidate_rect(1,all,1)"));
    EXPECT_THAT(log_lines(), ElementsAre("4", "5", "6", "7", "8", "9"));
}

// A cause wraps to what the window's width shows in its font (7 pixels a character here), not to
// a fixed count, and again when the window is made wider; the result line stays as it came.
TEST_F(WindowFrontendTest, ACauseWrapsToTheMeasuredWidthAndAgainOnResize) {
    create_main_window({0, 0, 140, 180});
    window_frontend.log_line("52 : Communication error.");
    window_frontend.note_line("/dev/ttyS0: no answer to ENQ; check the cable");
    EXPECT_THAT(log_lines(), ElementsAre("52 : Communication error.", "/dev/ttyS0: no",
                                         "  answer to ENQ;", "  check the cable"));

    fake.client_rects[main] = {0, 0, 400, 180};
    WNDPROC(main, WM_SIZE, SIZE_RESTORED, static_cast<LParam>(make_long(400, 180)));
    EXPECT_THAT(log_lines(), ElementsAre("52 : Communication error.",
                                         "/dev/ttyS0: no answer to ENQ; check the cable"));
}

// Only the counter's line is repainted: the rest of the dialog, its button among it, stays.
TEST_F(WindowFrontendTest, CounterIsRepaintedOnlyWhileTheTransmittingDialogIsUp) {
    create_main_window();
    show_progress(ctx, 1, 2);
    EXPECT_THAT(fake.calls, IsEmpty());

    fake.client_rects[Window{2}] = {0, 0, 120, 56};
    window_frontend.begin_transfer();
    show_progress(ctx, 2, 2);
    window_frontend.end_transfer();
    show_progress(ctx, 3, 2);
    EXPECT_THAT(fake.calls, ElementsAre("enable_window(1,0)", "create_dialog(AbortDlg2,1)",
                                        "get_client_rect(2)", "get_text_metrics(2)",
                                        "invalidate_rect(2,0,10,120,26,1)", "enable_window(1,1)",
                                        "destroy_window(2)"));
}

// A fast line counts records far quicker than a screen shows them: the counter is repainted at
// most once a frame, and a count that came sooner when its frame is due, a wait ending there.
TEST_F(WindowFrontendTest, CounterIsRepaintedAtMostOnceAFrame) {
    create_main_window();
    fake.client_rects[Window{2}] = {0, 0, 120, 56};
    window_frontend.begin_transfer();
    std::vector<std::int64_t> waits;
    fake.on_dispatch = [&](std::int64_t wait_ms, int) {
        waits.push_back(wait_ms);
        pass_time(wait_ms);
    };
    fake.calls.clear();

    show_progress(ctx, 1, 3);
    clock.advance(5);
    show_progress(ctx, 2, 3);
    EXPECT_EQ(fake.calls_of({"invalidate_rect"}).size(), 1u);

    window_frontend.pump(3030, -1);
    EXPECT_EQ(fake.calls_of({"invalidate_rect"}).size(), 1u);
    window_frontend.pump(3030, -1);
    EXPECT_EQ(fake.calls_of({"invalidate_rect"}).size(), 2u);
    EXPECT_THAT(waits, ElementsAre(11, 3030));
    window_frontend.end_transfer();
}

// A loop that looks out between texts without waiting serves the window's events once a frame;
// a wait always serves them.
TEST_F(WindowFrontendTest, LooksWithoutAWaitServeTheEventsOnceAFrame) {
    create_main_window();
    window_frontend.begin_transfer();
    std::vector<std::int64_t> dispatches;
    // This dispatch leaves the clock alone, so time passes through clock.advance and nothing else.
    // The looks at 0 ms and 15 ms after the first one are dropped, and the last one, 16 ms after
    // the wait, is served.
    fake.on_dispatch = [&](std::int64_t wait_ms, int) { dispatches.push_back(wait_ms); };

    window_frontend.pump(0, -1);
    window_frontend.pump(0, -1);
    clock.advance(15);
    window_frontend.pump(0, -1);
    window_frontend.pump(30, -1);
    clock.advance(16);
    window_frontend.pump(0, -1);
    EXPECT_THAT(dispatches, ElementsAre(0, 30, 0));
    window_frontend.end_transfer();
}

TEST_F(WindowFrontendTest, TitleGoesToTheMainWindow) {
    create_main_window();
    set_window_title(ctx, "Ostrel - SALES.DAT");
    EXPECT_THAT(fake.calls, ElementsAre("set_window_text(1,Ostrel - SALES.DAT)"));
}

TEST_F(WindowFrontendTest, OutOfMemoryTellsTheUserAndEndsWithoutSaving) {
    create_main_window();
    log_append(ctx, "a line");
    report_result({Er_NOMEMORY, {}}, window_frontend);
    EXPECT_THAT(fake.calls_of({"message_box", "destroy_window", "post_quit_message"}),
                ElementsAre("message_box(1,Out of memory.To be terminated.,Ostrel,16)",
                            "destroy_window(1)", "post_quit_message(0)"));
    EXPECT_EQ(message_log.slot_count, 0);
    EXPECT_FALSE(std::filesystem::exists(settings_file));
}

TEST_F(WindowFrontendTest, FieldQuestionGivesTheTextOrNothingOnCancel) {
    create_main_window();
    const FieldQuestion question{"SALES.DAT", "SALES.FLD"};
    fake.dialog_scripts[FIELD_TEMPLATE] = [](Window dialog) {
        fake.item_texts[{dialog, ID_FIELD_EDIT}] = "6,20,5";
        fake.press(dialog, ID_FIELD_EDIT, EN_CHANGE);
        fake.press(dialog, IDOK);
    };
    EXPECT_EQ(window_frontend.ask_field_text(question, ctx.causes), "6,20,5");
    EXPECT_THAT(fake.calls_of({"dialog_box"}), ElementsAre("dialog_box(FIELDDLG,1)"));

    fake.dialog_scripts[FIELD_TEMPLATE] = [](Window dialog) {
        fake.item_texts[{dialog, ID_FIELD_EDIT}] = "6";
        fake.press(dialog, ID_FIELD_EDIT, EN_CHANGE);
        fake.press(dialog, IDCANCEL);
    };
    EXPECT_EQ(window_frontend.ask_field_text(question, ctx.causes), std::nullopt);
}

}  // namespace
