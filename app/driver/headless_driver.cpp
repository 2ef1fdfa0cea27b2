#include "app/driver/headless_driver.h"

#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/log.h"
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
}  // namespace

struct HeadlessDriver::Impl {
  DriverOptions options;
  std::shared_ptr<engine::VirtualClock> clock;
  std::unique_ptr<engine::Runtime> runtime;
  bool finished = false;

  void Boot() {
    engine::RuntimeOptions ro;
    ro.clock = clock;
    ro.dataPath = options.dataDir;
    ro.seed = options.seed;
    runtime = std::make_unique<engine::Runtime>(ro);
  }

  void RunFrames(long long n) {
    for (long long i = 0; i < n; ++i) {
      clock->Advance(kFrame);
      runtime->Tick(kFrame);
    }
  }

  ordered_json Ok() {
    ordered_json j;
    j["ok"] = true;
    j["frame"] = engine::Time::frameCount;
    return j;
  }
};

HeadlessDriver::HeadlessDriver(DriverOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  engine::UtcTime start = std::chrono::time_point_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now());
  if (!impl_->options.startTime.empty()) {
    auto parsed = engine::ParseIso8601(impl_->options.startTime);
    if (!parsed) throw std::invalid_argument("--start-time: not an ISO 8601 time: " + impl_->options.startTime);
    start = *parsed;
  }
  impl_->clock = std::make_shared<engine::VirtualClock>(start);
  impl_->Boot();
}

HeadlessDriver::~HeadlessDriver() = default;

bool HeadlessDriver::Finished() const { return impl_->finished; }

std::string HeadlessDriver::Execute(const std::string& raw) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  auto words = Words(line);
  if (words.empty() || words[0][0] == '#') return "";
  const std::string& cmd = words[0];
  auto& I = *impl_;
  try {
    if (cmd == "frames" || cmd == "seconds") {
      if (words.size() != 2) return Fail(cmd + " needs one number");
      double v = std::stod(words[1]);
      if (!(v >= 0) || v > 1e7) return Fail(cmd + ": out of range: " + words[1]);
      long long n = cmd == "frames" ? static_cast<long long>(v) : static_cast<long long>(std::ceil(v * 60.0 - 1e-9));
      I.RunFrames(n);
      return I.Ok().dump();
    }
    if (cmd == "quit") {
      I.runtime->Quit();
      I.finished = true;
      return I.Ok().dump();
    }
    return Fail("unknown command: " + cmd);
  } catch (const std::exception& e) {
    return Fail(cmd + ": " + e.what());
  }
}

int HeadlessDriver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (!Finished() && std::getline(in, line)) {
    std::string answer = Execute(line);
    if (!answer.empty()) out << answer << '\n' << std::flush;
  }
  if (!Finished()) Execute("quit");
  return 0;
}

}  // namespace Tillwright::Driver
