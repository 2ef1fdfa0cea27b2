/*
 * Checks the asset registry: loaders registered under addresses, loads that complete on a later
 * frame or at once, sharing, labels, and how failures are reported. The fixture registers one good
 * loader and three that fail in different ways, and counts how often the good one builds. An
 * asynchronous load hands back an operation that stays open until the runtime ticks; then it holds
 * a result or an error, its callbacks run, and a failure also goes to the captured log. LoadNow
 * takes the same loaders and cache without waiting for a frame, and hands its error back through
 * pointers.
 */
#include "engine/assets.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content_report.h"
#include "engine/log.h"
#include "tests/support/log_capture.h"
#include "engine/runtime.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

using tw_test::LogCapture;

// A plain type with one field that can be changed, enough to tell a shared instance from a rebuilt
// one.
struct Skin {
  std::string name;
};

class AssetsTest : public ::testing::Test {
 protected:
  // Members are built in order and destroyed in reverse: the capture is in place before the
  // runtime exists and outlives it, and the reference below needs the runtime first.
  LogCapture capture;
  Runtime rt{{nullptr, ::testing::TempDir() + "/assets", 1}};
  Assets& assets = rt.GetAssets();
  int builds = 0;
  void SetUp() override {
    assets.Register("Skins/Red", [this] {
      ++builds;
      return std::make_shared<Skin>(Skin{"red"});
    });
    assets.Register("Broken", []() -> std::shared_ptr<void> { throw std::runtime_error("bad file"); });
    // An int carries no message, so the error for this one has to be made up from the address.
    assets.Register("Weird", []() -> std::shared_ptr<void> { throw 7; });
    // A loader that returns null without throwing counts as a failed load too.
    assets.Register("Empty", [] { return std::shared_ptr<void>(); });
  }
  void Frame() { rt.Tick(1 / 60.f); }
};

TEST_F(AssetsTest, ALoadCompletesOnALaterFrameWithItsOutcome) {
  struct Case {
    const char* address;
    bool succeeds;
    const char* errorPart;
  };
  const Case cases[] = {
      {"Skins/Red", true, ""},
      {"Skins/Blue", false, "Skins/Blue"},
      {"Broken", false, "bad file"},
      {"Weird", false, "Weird"},
      {"Empty", false, "Empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Emptied for each case, so that the count of one below belongs to this load alone.
    capture.errors.clear();
    auto op = assets.LoadAsync<Skin>(c.address);
    int completions = 0;
    op.OnCompleted([&] { ++completions; });
    // Even a good loader's result is held back until the next frame, so a caller can attach
    // callbacks before anything completes.
    EXPECT_FALSE(op.IsDone());
    EXPECT_FALSE(op.Succeeded());
    EXPECT_EQ(op.Result(), nullptr);
    Frame();
    ASSERT_TRUE(op.IsDone());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(op.Succeeded(), c.succeeds);
    if (c.succeeds) {
      ASSERT_NE(op.Result(), nullptr);
      EXPECT_EQ(op.Result()->name, "red");
      EXPECT_TRUE(capture.errors.empty());
    } else {
      EXPECT_EQ(op.Result(), nullptr);
      EXPECT_NE(op.Error().find(c.errorPart), std::string::npos) << op.Error();
      ASSERT_EQ(capture.errors.size(), 1u);
      EXPECT_NE(capture.errors[0].find(c.address), std::string::npos) << capture.errors[0];
    }
    // One more frame must not run the callback a second time.
    Frame();
    EXPECT_EQ(completions, 1);
    // Asked once done, the callback runs at once.
    op.OnCompleted([&] { ++completions; });
    EXPECT_EQ(completions, 2);
  }
  EXPECT_EQ(assets.Pending(), 0u);
}

// A load asked for early in a frame (input handlers run first) still completes a frame later.
TEST_F(AssetsTest, ALoadAskedForInTheInputPhaseDoesNotCompleteInTheSameFrame) {
  AsyncOp<Skin> op;
  bool asked = false;
  rt.AddHook(FramePhase::InputSample, [&](float) {
    // The hook runs every frame; without the flag, the second frame would replace op with a fresh
    // load that is not done yet.
    if (!asked) op = assets.LoadAsync<Skin>("Skins/Red");
    asked = true;
  });
  Frame();
  EXPECT_FALSE(op.IsDone());
  Frame();
  EXPECT_TRUE(op.Succeeded());
}

TEST_F(AssetsTest, ALoadAskedForOnCompletionCompletesOnALaterFrame) {
  AsyncOp<Skin> second;
  auto first = assets.LoadAsync<Skin>("Skins/Red");
  // A load asked for while completions are being handed out must wait for the next frame and not
  // join the current round.
  first.OnCompleted([&] { second = assets.LoadAsync<Skin>("Skins/Red"); });
  Frame();
  EXPECT_TRUE(first.IsDone());
  EXPECT_FALSE(second.IsDone());
  Frame();
  EXPECT_TRUE(second.IsDone());
}

TEST_F(AssetsTest, EveryAddressHasOneSharedInstance) {
  auto a = assets.LoadAsync<Skin>("Skins/Red");
  auto b = assets.LoadAsync<Skin>("Skins/Red");
  // Two loads of one address are waiting here, and the loader still runs once for both; the later
  // loads take the cached instance, so builds stays at 1.
  Frame();
  auto c = assets.LoadAsync<Skin>("Skins/Red");
  Frame();
  ASSERT_NE(a.Result(), nullptr);
  EXPECT_EQ(a.Result(), b.Result());
  EXPECT_EQ(a.Result(), c.Result());
  EXPECT_EQ(assets.LoadNow<Skin>("Skins/Red"), a.Result());
  EXPECT_EQ(builds, 1);
  // A change made through one holder is seen by every other.
  a.Result()->name = "changed";
  EXPECT_EQ(c.Result()->name, "changed");
  // Unloading drops the cached instance; the next load builds a fresh one.
  assets.Unload("Skins/Red");
  auto d = assets.LoadAsync<Skin>("Skins/Red");
  Frame();
  EXPECT_EQ(d.Result()->name, "red");
  EXPECT_EQ(builds, 2);
}

TEST_F(AssetsTest, LocationsListALabelInRegistrationOrder) {
  // The addresses are out of alphabetical order on purpose: sorted, Popups would read Alpha, Beta,
  // Zeta.
  assets.RegisterValue("Zeta", std::make_shared<int>(1), {"Popups"});
  assets.RegisterValue("Alpha", std::make_shared<int>(2), {"Popups", "Early"});
  assets.RegisterValue("Mid", std::make_shared<int>(3), {"Panels"});
  assets.RegisterValue("Beta", std::make_shared<int>(4), {"Popups"});
  EXPECT_EQ(assets.Locations("Popups"), (std::vector<std::string>{"Zeta", "Alpha", "Beta"}));
  EXPECT_EQ(assets.Locations("Early"), (std::vector<std::string>{"Alpha"}));
  EXPECT_TRUE(assets.Locations("None").empty());
  EXPECT_TRUE(assets.Has("Mid"));
  EXPECT_FALSE(assets.Has("Nope"));
}

TEST_F(AssetsTest, LoadNowAndAnEmptyOperationAreSafe) {
  std::string error;
  EXPECT_EQ(assets.LoadNow<Skin>("Broken", &error), nullptr);
  EXPECT_EQ(error, "bad file");
  EXPECT_NE(assets.LoadNow<Skin>("Skins/Red", &error), nullptr);
  // An operation that no load gave out reads as not done, with a null result and an empty error,
  // and a callback given to it is never run.
  AsyncOp<Skin> none;
  EXPECT_FALSE(none.IsDone());
  EXPECT_FALSE(none.Succeeded());
  EXPECT_EQ(none.Result(), nullptr);
  EXPECT_EQ(none.Error(), "");
  none.OnCompleted([] { FAIL() << "an empty operation never completes"; });
}

TEST_F(AssetsTest, AFailedLoadKeepsTheContentErrorItsLoaderRaised) {
  assets.Register("Faulty", []() -> std::shared_ptr<void> {
    throw ContentError("data/faulty.json", 0, "/Recipes/2", "Recipes[2]: a text expected");
  });
  std::string error;
  std::optional<ContentError> fault;
  // Asked for as void, which fits any type, so only the loader's own error can make this fail.
  EXPECT_EQ(assets.LoadNow<void>("Faulty", &error, &fault), nullptr);
  ASSERT_TRUE(fault);
  EXPECT_EQ(fault->File(), "data/faulty.json");
  EXPECT_EQ(fault->Pointer(), "/Recipes/2");
  EXPECT_EQ(fault->Reason(), "Recipes[2]: a text expected");
  EXPECT_EQ(error, "data/faulty.json: Recipes[2]: a text expected");
  // The same fault variable is passed again: a failure without a place must clear what the earlier
  // one left there.
  EXPECT_EQ(assets.LoadNow<void>("Broken", &error, &fault), nullptr);
  EXPECT_FALSE(fault) << "an error that names no place";
}

// A load that fails at a frame is logged; a content error among them goes on with its place.
TEST_F(AssetsTest, AFailedLoadOfAContentFileIsReportedWithItsPlace) {
  assets.Register("Faulty", []() -> std::shared_ptr<void> {
    throw ContentError("data/faulty.json", 0, "/Recipes/2", "Recipes[2]: a text expected");
  });
  // Has to exist before the frame, because the failures are reported while it runs.
  ContentErrorRecord record;
  // The returned operations are dropped, yet both loads run and are logged, in the order they were
  // asked for.
  assets.LoadAsync<void>("Faulty");
  assets.LoadAsync<void>("Broken");
  Frame();
  ASSERT_EQ(capture.errors.size(), 2u);
  auto reported = record.Take();
  ASSERT_EQ(reported.size(), 1u) << "the other failure names no place";
  EXPECT_EQ(reported[0].error.Pointer(), "/Recipes/2");
  EXPECT_EQ(reported[0].context, "Loading \"Faulty\" failed: ");
  // The logged line is the context followed by the error's own text, so the record can be matched
  // with its line in the log.
  EXPECT_EQ(reported[0].logged, capture.errors[0]);
  EXPECT_EQ(capture.errors[0], "Loading \"Faulty\" failed: data/faulty.json: Recipes[2]: a text expected");
}

TEST_F(AssetsTest, AThrowingCompletionCallbackIsLoggedAndTheOthersRun) {
  auto op = assets.LoadAsync<Skin>("Skins/Red");
  int calls = 0;
  // Registered first, so its exception would cut off the next callback of this operation, and the
  // other operation's, if it were not caught for each callback.
  op.OnCompleted([] { throw std::runtime_error("callback broke"); });
  op.OnCompleted([&] { ++calls; });
  auto other = assets.LoadAsync<Skin>("Skins/Red");
  other.OnCompleted([&] { ++calls; });
  Frame();
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_NE(capture.errors[0].find("callback broke"), std::string::npos);
}

// One address, asked for as another type: the load fails, naming the address and both types,
// whether the asset is built by this load or already in memory.
struct Tint {
  std::vector<double> rgba;
};

TEST_F(AssetsTest, AnAssetAskedForAsAnotherTypeFailsItsLoad) {
  for (bool cachedFirst : {false, true}) {
    SCOPED_TRACE(cachedFirst ? "cached" : "fresh");
    // The first round's last LoadNow leaves the skin in the cache; without this, the second round
    // would not start from an empty one.
    assets.Unload("Skins/Red");
    if (cachedFirst) {
      ASSERT_NE(assets.LoadNow<Skin>("Skins/Red"), nullptr);
    }
    capture.errors.clear();
    // In the fresh round this load builds the Skin itself and only then finds that the type does
    // not match.
    auto op = assets.LoadAsync<Tint>("Skins/Red");
    Frame();
    ASSERT_TRUE(op.IsDone());
    EXPECT_FALSE(op.Succeeded());
    EXPECT_EQ(op.Result(), nullptr);
    for (const char* part : {"Skins/Red", "Skin", "Tint"})
      EXPECT_NE(op.Error().find(part), std::string::npos) << op.Error();
    EXPECT_EQ(capture.errors.size(), 1u);

    std::string error;
    EXPECT_EQ(assets.LoadNow<Tint>("Skins/Red", &error), nullptr);
    EXPECT_NE(error.find("Tint"), std::string::npos) << error;
    EXPECT_NE(assets.LoadNow<void>("Skins/Red"), nullptr) << "void takes any type";
    // The failed requests must not evict or spoil the cached skin: asked for by its real type, it
    // still loads.
    EXPECT_NE(assets.LoadNow<Skin>("Skins/Red"), nullptr) << "the asset itself is unharmed";
  }
}

}  // namespace
}  // namespace engine
