#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/folder_lock.h"
#include "files_fixture.h"
#include "tests/support/noted_cause.h"

namespace {

// A receive's wait for the lock of a folder that another holds, on the virtual clock. To the
// system a second lock of the same folder is another holder's, even in this process.
class FolderLockWait : public FilesFixture {
  protected:
    void SetUp() override {
        FilesFixture::SetUp();
        ASSERT_TRUE(other.take_if_free(dir / ""));
        started = clock.now();
    }

    Millis waited() { return clock.now() - started; }

    FolderLocks other;
    FolderLocks mine;
    Millis started = 0;
};

TEST_F(FolderLockWait, RunsOutAfterTwoSecondsAndNamesTheHolder) {
    EXPECT_EQ(mine.take(ctx, {dir / ""}), Er_PATH);
    EXPECT_GE(waited(), FOLDER_LOCK_WAIT_MS);
    EXPECT_LT(waited(), FOLDER_LOCK_WAIT_MS + 2 * TICK_MS);
    EXPECT_GT(front.pumps, 100) << "the front end was not served while waiting";
    EXPECT_EQ(
        take_failure_cause(ctx.causes),
        cause_text({std::filesystem::canonical(dir.path()).string(),
                    "locked by test_files, pid " + std::to_string(getpid()) + " for more than 2 s",
                    "end that program, or receive into another folder"}));
    EXPECT_FALSE(mine.take_if_free(dir / "")) << "the other still holds it";
}

TEST_F(FolderLockWait, EndsAtOnceOnAbort) {
    front.on_pump = [this](RecordingFrontend& f) {
        if (waited() >= 500) {
            f.press_abort();
        }
    };
    EXPECT_EQ(mine.take(ctx, {dir / ""}), Er_ABORT);
    EXPECT_LT(waited(), 500 + 2 * TICK_MS);
    EXPECT_FALSE(take_failure_cause(ctx.causes));
}

TEST_F(FolderLockWait, TakesTheLockOnceItIsFree) {
    front.on_pump = [this](RecordingFrontend&) {
        if (waited() >= 300) {
            other.release();
        }
    };
    EXPECT_EQ(mine.take(ctx, {dir / ""}), Er_NOERROR);
    EXPECT_LT(waited(), 300 + 2 * TICK_MS);
    EXPECT_FALSE(other.take_if_free(dir / ""));
}

// The same folder spelt twice is locked once: a second lock of it would wait for the first.
TEST_F(FolderLockWait, OneFolderHoweverItIsSpeltIsLockedOnce) {
    other.release();
    EXPECT_EQ(mine.take(ctx, {dir / "", dir.path().string() + "/./",
                              dir / "../" + dir.path().filename().string() + "/"}),
              Er_NOERROR);
    EXPECT_EQ(waited(), 0);
}

}  // namespace
