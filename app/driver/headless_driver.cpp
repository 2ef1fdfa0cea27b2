#include "app/driver/headless_driver.h"

#include <chrono>
#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/ads_commands.h"
#include "app/driver/story_commands.h"
#include "app/driver/bank_ledger.h"
#include "app/driver/farm_commands.h"
#include "app/driver/field_commands.h"
#include "app/driver/game_session.h"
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

using nlohmann::ordered_json;

namespace {
constexpr float kFrame = 1.0f / 60.0f;

std::vector<std::string> Words(const std::string& line) {
  std::istringstream ss(line);
  std::vector<std::string> out;
  std::string w;
  while (ss >> w) out.push_back(w);
  return out;
}

std::string Fail(const std::string& error) {
  ordered_json j;
  j["ok"] = false;
  j["error"] = error;
  return j.dump();
}

// A number argument, with a clear message for anything else.
double Number(const std::vector<std::string>& w, size_t i, const std::string& cmd) {
  if (i >= w.size()) throw std::invalid_argument(cmd + ": missing argument");
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(w[i], &used);
  } catch (...) {
    used = 0;
  }
  if (used != w[i].size() || !std::isfinite(v))
    throw std::invalid_argument(cmd + ": not a number: " + w[i]);
  return v;
}

void ExpectArgs(const std::vector<std::string>& w, size_t min, size_t max, const std::string& usage) {
  if (w.size() - 1 < min || w.size() - 1 > max) throw std::invalid_argument("usage: " + usage);
}
}  // namespace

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
    session = std::make_unique<App::GameSession>(go, clock);
    ledger.Follow();
  }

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

  ordered_json Ok() {
    ordered_json j;
    j["ok"] = true;
    j["frame"] = engine::Time::frameCount;
    return j;
  }

  void Tap(engine::Vec2 p) {
    auto& pointer = engine::Pointer::Current();
    pointer.QueuePress(p);
    RunFrames(1);
    pointer.QueueRelease(p);
    RunFrames(1);
  }
};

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

std::string HeadlessDriver::Execute(const std::string& raw) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auto w = Words(line);
  if (w.empty() || w[0][0] == '#') return "";
  const std::string& cmd = w[0];
  auto& I = *impl_;
  if (I.finished) return Fail("the game has quit");
  try {
    if (cmd == "frames" || cmd == "seconds") {
      ExpectArgs(w, 1, 1, cmd + (cmd == "frames" ? " N" : " S"));
      double v = Number(w, 1, cmd);
      if (v < 0 || v > 1e7) return Fail(cmd + ": out of range: " + w[1]);
      long long n = cmd == "frames" ? static_cast<long long>(v)
                                    : static_cast<long long>(std::ceil(v * 60.0 - 1e-9));
      I.RunFrames(n);
      return I.Ok().dump();
    }
    if (cmd == "until-ready") {
      ExpectArgs(w, 0, 1, "until-ready [N]");
      long long limit = w.size() > 1 ? static_cast<long long>(Number(w, 1, cmd)) : 1200;
      for (long long i = 0; i < limit; ++i) {
        if (IsReady()) return I.Ok().dump();
        I.RunFrames(1);
      }
      if (IsReady()) return I.Ok().dump();
      return Fail("until-ready: the game was not ready after " + std::to_string(limit) + " frames");
    }
    if (cmd == "press" || cmd == "move") {
      ExpectArgs(w, 2, 2, cmd + " X Y");
      engine::Vec2 p{static_cast<float>(Number(w, 1, cmd)), static_cast<float>(Number(w, 2, cmd))};
      if (cmd == "press") engine::Pointer::Current().QueuePress(p);
      else engine::Pointer::Current().QueueMove(p);
      return I.Ok().dump();
    }
    if (cmd == "release") {
      ExpectArgs(w, 0, 0, "release");
      engine::Pointer::Current().QueueRelease();
      return I.Ok().dump();
    }
    if (cmd == "tap") {
      ExpectArgs(w, 2, 2, "tap X Y");
      I.Tap({static_cast<float>(Number(w, 1, cmd)), static_cast<float>(Number(w, 2, cmd))});
      return I.Ok().dump();
    }
    if (cmd == "tap-cell") {
      ExpectArgs(w, 2, 2, "tap-cell X Y");
      TapCell(static_cast<int>(Number(w, 1, cmd)), static_cast<int>(Number(w, 2, cmd)),
              [&](int n) { I.RunFrames(n); });
      return I.Ok().dump();
    }
    if (cmd == "tap-object") {
      ExpectArgs(w, 1, 1, "tap-object NAME");
      TapObject(w[1], [&](int n) { I.RunFrames(n); });
      return I.Ok().dump();
    }
    if (cmd == "drag-cell") {
      ExpectArgs(w, 4, 4, "drag-cell FX FY TX TY");
      DragCell(static_cast<int>(Number(w, 1, cmd)), static_cast<int>(Number(w, 2, cmd)),
               static_cast<int>(Number(w, 3, cmd)), static_cast<int>(Number(w, 4, cmd)),
               [&](int n) { I.RunFrames(n); });
      return I.Ok().dump();
    }
    if (cmd == "click") {
      if (w.size() < 2) throw std::invalid_argument("usage: click PATH");
      std::string path = line.substr(line.find(w[1]));
      while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
      auto all = ListUi();
      const UiElement* e = FindUi(all, path);
      if (!e) return Fail("click: no UI element at " + path);
      auto c = e->rect.center();
      I.Tap({c.x, c.y});
      auto j = I.Ok();
      j["clicked"] = e->path;
      return j.dump();
    }
    if (cmd == "ui") {
      ExpectArgs(w, 0, 0, "ui");
      auto j = I.Ok();
      j["ui"] = ordered_json::array();
      for (auto& e : ListUi()) {
        ordered_json el;
        el["path"] = e.path;
        el["rect"] = {e.rect.x, e.rect.y, e.rect.width, e.rect.height};
        el["text"] = e.text;
        el["interactable"] = e.interactable;
        j["ui"].push_back(el);
      }
      return j.dump();
    }
    if (cmd == "pause" || cmd == "resume") {
      ExpectArgs(w, 0, 0, cmd);
      I.session->Runtime().SetPaused(cmd == "pause");
      return I.Ok().dump();
    }
    if (cmd == "clock") {
      ExpectArgs(w, 1, 1, "clock S");
      I.clock->Advance(Number(w, 1, cmd));
      auto j = I.Ok();
      j["utc"] = engine::FormatIso8601(I.clock->UtcNow());
      return j.dump();
    }
    if (cmd == "restart") {
      ExpectArgs(w, 0, 0, "restart");
      I.session->Quit();
      I.session.reset();
      I.Boot();
      return I.Ok().dump();
    }
    if (cmd == "state") {
      ExpectArgs(w, 0, 0, "state");
      auto j = I.Ok();
      j["state"] = ordered_json::parse(StateSnapshot(*I.session, *I.clock));
      j["state"]["bankFlow"] = I.ledger.ToJson();
      return j.dump();
    }
    if (cmd == "ads") return AdsCommand(w);
    if (cmd == "missions") return MissionsCommand(w);
    if (cmd == "story") return StoryCommand(w);
    if (cmd == "screenshot") {
      if (w.size() < 2) throw std::invalid_argument("usage: screenshot FILE");
      auto& hook = ScreenshotHook();
      if (!hook) return Fail("screenshot not available");
      std::string error;
      if (!hook(w[1], &error)) return Fail("screenshot: " + error);
      auto j = I.Ok();
      j["file"] = w[1];
      return j.dump();
    }
    if (cmd == "quit") {
      ExpectArgs(w, 0, 0, "quit");
      I.session->Quit();
      I.finished = true;
      return I.Ok().dump();
    }
    return Fail("unknown command: " + cmd);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

bool HeadlessDriver::IsReady() const { return IsPlayable(*impl_->session); }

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
