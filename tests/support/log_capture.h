/*
 * Hooks the log's sink for one scope, then removes it and restores the level it found.
 */
#pragma once
// Collects error lines while alive and keeps stderr quiet.
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace tw_test {

struct LogCapture {
  std::vector<std::string> errors;
  // Initialised before the constructor body runs, so it holds the level from before Off.
  engine::LogLevel was = engine::Log::Level();
  LogCapture() {
    engine::Log::SetLevel(engine::LogLevel::Off);
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view m) {
      if (l == engine::LogLevel::Error) errors.emplace_back(m);
    });
  }
  ~LogCapture() {
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(was);
  }
  // The sink captures this, so the object must not be copied elsewhere.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
};

}  // namespace tw_test
