// The errors the game goes on without: logged as they always were, and kept with their place
// while a record is open.
#include "engine/content_report.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/log_capture.h"

namespace engine {
namespace {

TEST(ContentReport, AContentErrorIsLoggedAndKeptWithWhatTheGameWasDoing) {
  tw_test::LogCapture capture;
  // Has to be open before the error is reported, because a record keeps only what comes while it
  // is open.
  ContentErrorRecord record;
  // The two texts go before and after the error's own message in the log. The line number is 0,
  // and the logged text shows none.
  LogError(ContentError("scenes/farm.json", 0, "/buildings/0", "buildings/0: skins: addresses expected"), "Farm: ",
           "; the farm stays empty");
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_EQ(capture.errors[0], "Farm: scenes/farm.json: buildings/0: skins: addresses expected; the farm stays empty");
  auto kept = record.Take();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].error.File(), "scenes/farm.json");
  EXPECT_EQ(kept[0].error.Pointer(), "/buildings/0");
  EXPECT_EQ(kept[0].context, "Farm: ");
  EXPECT_EQ(kept[0].after, "; the farm stays empty");
  // The kept text must equal the logged line exactly, so a reader of the record can match the two.
  EXPECT_EQ(kept[0].logged, capture.errors[0]);
  EXPECT_TRUE(record.Take().empty()) << "taken once";
}

TEST(ContentReport, OtherErrorsAreOnlyLogged) {
  tw_test::LogCapture capture;
  ContentErrorRecord record;
  // A plain exception has no file or place to keep, so it reaches the log but not the record. The
  // closing text is left out here.
  LogError(std::runtime_error("no popup manager"), "Field: ");
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_EQ(capture.errors[0], "Field: no popup manager");
  EXPECT_TRUE(record.Take().empty());
}

TEST(ContentReport, TheNewestOpenRecordKeepsThemAndNoneAfterTheLastCloses) {
  tw_test::LogCapture capture;
  ContentError fault("missions/missions.csv", 3, "", "empty line");
  {
    ContentErrorRecord outer;
    {
      ContentErrorRecord inner;
      ReportContentError(fault);
      // Takes the error from the inner record while both are open.
      EXPECT_EQ(inner.Take().size(), 1u);
    }
    ReportContentError(fault);
    // A count of one, not two, shows that the inner record's error was not passed to the outer one
    // as well.
    EXPECT_EQ(outer.Take().size(), 1u) << "the outer record keeps what comes after the inner one closed";
  }
  // No record is open any more, so this one can only be logged.
  ReportContentError(fault);
  EXPECT_EQ(capture.errors.size(), 3u) << "logged whether a record is open or not";
}

}  // namespace
}  // namespace engine
