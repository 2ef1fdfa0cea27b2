/*
 * Turns command lines into game actions and JSON answers. Run reads the lines, Execute parses each
 * one and picks the branch for its name, and Impl holds the session, the virtual clock and the
 * ledger that the branches share. Frames run only where a command calls for them: `press` merely
 * queues input for a later frame. Once `quit` has set the finished flag, further commands are
 * refused.
 */
#include "app/driver/headless_driver.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "app/driver/ads_commands.h"
#include "app/driver/story_commands.h"
#include "app/driver/bank_ledger.h"
#include "app/driver/command_line.h"
#include "app/driver/farm_commands.h"
#include "app/driver/field_commands.h"
#include "app/driver/game_session.h"
#include "app/driver/keyboard_commands.h"
#include "app/driver/mission_commands.h"
#include "app/driver/screenshot_hook.h"
#include "app/driver/state_snapshot.h"
#include "app/driver/ui_listing.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/time.h"

namespace Tillwright::Driver {

using engine::Json;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Whatever bytes the game's names hold, the answer is JSON.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace); }

std::string Fail(const std::string& error) { return FailAnswer(error); }
}  // namespace

// The clock lives beside the session, not in it: `restart` builds a new session on the same clock,
// so game time carries on instead of going back to the start time.
struct HeadlessDriver::Impl {
  DriverOptions options;
  std::shared_ptr<engine::VirtualClock> clock;
  std::unique_ptr<App::GameSession> session;
  bool finished = false;
  BankLedger ledger;
  std::function<void(double)> frameObserver;

  void Boot() {
    App::GameOptions go;
    go.dataDir = options.dataDir;
    go.contentDir = options.contentDir;
    go.language = options.language;
    go.seed = options.seed;
    go.headless = true;
    go.silent = true;
    session = std::make_unique<App::GameSession>(go, clock);
    ledger.Follow();
  }

  // The clock moves before the tick, so the game sees the new time within the frame. The ledger
  // follows after each frame, outside the span the observer is told about. Zero or a negative
  // count runs nothing.
  void RunFrames(long long n) {
    using Wall = std::chrono::steady_clock;
    for (long long i = 0; i < n; ++i) {
      Wall::time_point start = frameObserver ? Wall::now() : Wall::time_point{};
      clock->Advance(kFrame);
      session->Tick(kFrame);
      if (frameObserver) frameObserver(std::chrono::duration<double, std::micro>(Wall::now() - start).count());
      ledger.Follow();
    }
  }

  Json Ok() {
    Json j;
    j["ok"] = true;
    j["frame"] = engine::Time::frameCount;
    return j;
  }

  // Press and release get a frame each, so the pointer is down in one frame and up in the next. A
  // tap therefore costs two frames.
  void Tap(engine::Vec2 p) {
    auto& pointer = engine::Pointer::Current();
    pointer.QueuePress(p);
    RunFrames(1);
    pointer.QueueRelease(p);
    RunFrames(1);
  }
};

// The start time is settled before Boot, so an unreadable one throws before a session exists. The
// real time is cut to whole milliseconds.
HeadlessDriver::HeadlessDriver(DriverOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  engine::UtcTime start = std::chrono::time_point_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now());
  if (!impl_->options.startTime.empty()) {
    auto parsed = engine::ParseIso8601(impl_->options.startTime);
    if (!parsed)
      throw std::invalid_argument("--start-time: not an ISO 8601 time: " + impl_->options.startTime);
    start = *parsed;
  }
  impl_->clock = std::make_shared<engine::VirtualClock>(start);
  impl_->Boot();
}

HeadlessDriver::~HeadlessDriver() = default;

bool HeadlessDriver::Finished() const { return impl_->finished; }

void HeadlessDriver::SetFrameObserver(std::function<void(double)> observer) {
  impl_->frameObserver = std::move(observer);
}

// Exceptions from parsing or from a command become failure answers, so one bad line doesn't end
// the loop in Run.
std::string HeadlessDriver::Execute(const std::string& line) {
  auto& I = *impl_;
  CommandLine c;
  try {
    c = ParseCommandLine(line);
  } catch (const std::exception& e) {
    // After `quit`, even a line that can't be parsed is told that the game has quit.
    return I.finished ? Fail("the game has quit") : Fail(e.what());
  }
  // Tested before the finished flag, so a skipped line stays without an answer after `quit` too.
  if (c.name.empty()) return "";
  if (I.finished) return Fail("the game has quit");
  const std::string& cmd = c.name;
  const auto& n = c.numbers;
  try {
    if (cmd == "frames") {
      I.RunFrames(static_cast<long long>(n[0]));
      return Dump(I.Ok());
    }
    if (cmd == "seconds") {
      // Rounds up to whole frames: 0.51 s is 30.6 frames and runs 31. The 1e-9 keeps a product
      // that lands a hair above a whole number from costing one more frame.
      I.RunFrames(static_cast<long long>(std::ceil(n[0] * 60.0 - 1e-9)));
      return Dump(I.Ok());
    }
    if (cmd == "until-ready") {
      long long limit = n.empty() ? 1200 : static_cast<long long>(n[0]);
      // Readiness is asked before each frame and once more after the last, so a game that is ready
      // already runs no frames. The default limit of 1200 frames is 20 s of game time.
      for (long long i = 0; i < limit; ++i) {
        if (IsReady()) return Dump(I.Ok());
        I.RunFrames(1);
      }
      if (IsReady()) return Dump(I.Ok());
      return Fail("until-ready: the game was not ready after " + std::to_string(limit) + " frames");
    }
    if (cmd == "press" || cmd == "move") {
      engine::Vec2 p{static_cast<float>(n[0]), static_cast<float>(n[1])};
      if (cmd == "press") engine::Pointer::Current().QueuePress(p);
      else engine::Pointer::Current().QueueMove(p);
      return Dump(I.Ok());
    }
    if (cmd == "release") {
      engine::Pointer::Current().QueueRelease();
      return Dump(I.Ok());
    }
    if (cmd == "tap") {
      I.Tap({static_cast<float>(n[0]), static_cast<float>(n[1])});
      return Dump(I.Ok());
    }
    // The cast drops the fraction: 2.9 becomes cell 2.
    auto cell = [&](size_t i) { return static_cast<int>(n[i]); };
    if (cmd == "tap-cell") {
      TapCell(cell(0), cell(1), [&](int k) { I.RunFrames(k); });
      return Dump(I.Ok());
    }
    if (cmd == "tap-object") {
      TapObject(c.words[0], [&](int k) { I.RunFrames(k); });
      return Dump(I.Ok());
    }
    if (cmd == "drag-cell") {
      DragCell(cell(0), cell(1), cell(2), cell(3), [&](int k) { I.RunFrames(k); });
      return Dump(I.Ok());
    }
    if (cmd == "click") {
      const std::string& path = c.rest;
      // The listing is kept in a variable because `e->path` is still read for the answer, after
      // the tap's two frames have run.
      auto all = ListUi();
      const UiElement* e = FindUi(all, path);
      if (!e) return Fail("click: no UI element at " + path);
      auto center = e->rect.center();
      // The click goes through the pointer at the element's centre, not straight to the element,
      // so it does what a tap at that point does.
      I.Tap({center.x, center.y});
      auto j = I.Ok();
      j["clicked"] = e->path;
      return Dump(j);
    }
    if (cmd == "ui") {
      auto j = I.Ok();
      j["ui"] = Json::array();
      for (auto& e : ListUi()) {
        Json el;
        el["path"] = e.path;
        el["rect"] = {e.rect.x, e.rect.y, e.rect.width, e.rect.height};
        el["text"] = e.text;
        el["interactable"] = e.interactable;
        j["ui"].push_back(el);
      }
      return Dump(j);
    }
    if (cmd == "pause" || cmd == "resume") {
      I.session->Runtime().SetPaused(cmd == "pause");
      return Dump(I.Ok());
    }
    if (cmd == "clock") {
      // The clock stays within the years a date can be written in.
      using namespace std::chrono;
      const double lowest = duration<double>(sys_days{year{1970} / January / 1}.time_since_epoch()).count();
      const double highest = duration<double>(sys_days{year{9999} / December / 31}.time_since_epoch()).count();
      const double at = duration<double>(I.clock->UtcNow().time_since_epoch()).count() + n[0];
      // Checked before the clock is touched, so a refused command leaves the time as it was. The
      // upper bound is the first instant of 31 December 9999.
      if (at < lowest || at > highest)
        return Fail("clock: out of range: " + c.words[0] + " would leave the years 1970 to 9999");
      I.clock->Advance(n[0]);
      auto j = I.Ok();
      j["utc"] = engine::FormatIso8601(I.clock->UtcNow());
      return Dump(j);
    }
    if (cmd == "restart") {
      // Quit comes first so that the old game saves. The reset then destroys it before Boot:
      // assigning over it there would build the new session while the old one still existed.
      I.session->Quit();
      I.session.reset();
      I.Boot();
      return Dump(I.Ok());
    }
    if (cmd == "state") {
      auto j = I.Ok();
      // The snapshot comes as text and is parsed again, so the ledger can be added inside "state"
      // and the whole answer stays one JSON object.
      j["state"] = Json::parse(StateSnapshot(*I.session, *I.clock));
      j["state"]["bankFlow"] = I.ledger.ToJson();
      return Dump(j);
    }
    // Puts the command's own name back in front of its words; MissionsCommand, for one, skips it
    // again.
    auto withName = [&] {
      std::vector<std::string> w{cmd};
      w.insert(w.end(), c.words.begin(), c.words.end());
      return w;
    };
    if (cmd == "key") return KeyCommand(c.words, [&](int k) { I.RunFrames(k); });
    if (cmd == "ads") return AdsCommand(withName());
    if (cmd == "missions") return MissionsCommand(withName());
    if (cmd == "story") return StoryCommand(withName());
    if (cmd == "screenshot") {
      auto& hook = ScreenshotHook();
      if (!hook) return Fail("screenshot not available");
      std::string error;
      if (c.words.size() > 2) return Fail("usage: screenshot FILE [deuteranopia|protanopia]");
      if (!hook(c.words[0], c.words.size() > 1 ? c.words[1] : "", &error)) return Fail("screenshot: " + error);
      auto j = I.Ok();
      j["file"] = c.words[0];
      return Dump(j);
    }
    if (cmd == "quit") {
      I.session->Quit();
      // Set only after Quit has returned: if saving throws, the session isn't marked as finished.
      I.finished = true;
      return Dump(I.Ok());
    }
    return Fail("unknown command: " + cmd);
  } catch (const std::exception& e) {
    return Fail(e.what());
  } catch (...) {
    // Something thrown that isn't a std::exception carries no text to pass on, so the answer names
    // the command.
    return Fail(cmd + ": failed");
  }
}

bool HeadlessDriver::IsReady() const { return IsPlayable(*impl_->session); }

// Each answer is flushed, so a program on the other end of a pipe can wait for it before it sends
// the next line. When the input ends without `quit`, the game is quit here so that it still saves.
// The exit code is 0 even if commands failed.
int HeadlessDriver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!Finished() && std::getline(in, line)) {
    std::string answer = Execute(line);
    if (!answer.empty()) out << answer << '\n' << std::flush;
  }
  if (!Finished()) impl_->session->Quit();
  return 0;
}

}  // namespace Tillwright::Driver
