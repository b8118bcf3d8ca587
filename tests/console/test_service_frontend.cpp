#include <gtest/gtest.h>

#include <vector>

#include "app/results.h"
#include "frontends/console/service_frontend.h"
#include "service_session.h"

namespace {

class ServiceEvents : public ::testing::Test {
  protected:
    RecordedEvents log;
    ServiceFrontend frontend{log, "COM3-in", "COM3"};
};

// A result line and its causes are one event, told once the loop waits again: Event Viewer
// shows a transfer's whole story in one place.
TEST_F(ServiceEvents, EachTransferIsOneEventWithItsCauses) {
    frontend.log_line(result_line(Er_NOERROR));
    frontend.pump(0, -1);
    frontend.log_line(result_line(Er_PEEREOT));
    frontend.cause_line("COM3: the terminal gave up (EOT) at record 12 of 40");
    frontend.cause_line("C:\\Tools\\import.exe D:\\In\\STOCK.DAT: exit status 3");
    EXPECT_EQ(log.events.size(), 1u);
    frontend.pump(0, -1);

    EXPECT_EQ(log.events,
              (std::vector<Event>{
                  {ServiceEvent::received, "COM3-in", "COM3", "Communication Normal End."},
                  {ServiceEvent::failed, "COM3-in", "COM3",
                   "55 : Communication error.\r\nCOM3: the terminal gave up (EOT) at record 12 of "
                   "40\r\nC:\\Tools\\import.exe D:\\In\\STOCK.DAT: exit status 3"}}));
}

TEST_F(ServiceEvents, TraceLinesAndTheCounterAreNoEvents) {
    frontend.log_line("<upload()");
    frontend.log_line(" >US1();us=US2");
    frontend.progress("", "00001 / 00002");
    frontend.pump(0, -1);

    EXPECT_EQ(log.events, std::vector<Event>{});
}

TEST_F(ServiceEvents, ACauseLineOfNoTransferIsANoticeOfItsOwn) {
    frontend.cause_line("socket://store12:2001: the line settings are the server's");

    EXPECT_EQ(log.events, (std::vector<Event>{{ServiceEvent::notice, "COM3-in", "COM3",
                                               "socket://store12:2001: the line settings are "
                                               "the server's"}}));
}

// The result that ended the loop is why the service ended.
TEST_F(ServiceEvents, TheLastResultTellsWhyTheServiceEnded) {
    frontend.log_line(result_line(Er_PORT));
    frontend.cause_line("COM3: the device went away");
    frontend.tell_end(Er_PORT);
    frontend.tell_end(Er_PATH);

    EXPECT_EQ(log.events, (std::vector<Event>{
                              {ServiceEvent::ended, "COM3-in", "COM3",
                               "75 : Designated Port not available.\r\nCOM3: the device went "
                               "away"},
                              {ServiceEvent::ended, "COM3-in", "COM3", "71 : Path not found."}}));
}

TEST(ResultOfLine, KnowsTheResultLinesAndNothingElse) {
    EXPECT_EQ(result_of_line("Communication Normal End."), Er_NOERROR);
    EXPECT_EQ(result_of_line("75 : Designated Port not available."), Er_PORT);
    EXPECT_EQ(result_of_line(result_line(Er_CANCEL)), Er_CANCEL);
    EXPECT_EQ(result_of_line("75 : Designated Port not available"), std::nullopt);
    EXPECT_EQ(result_of_line("55 : Path not found."), std::nullopt);
    EXPECT_EQ(result_of_line(" >upload()"), std::nullopt);
}

}  // namespace
