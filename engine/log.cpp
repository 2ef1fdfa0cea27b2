/*
 * Hands each line to the sink, if one is set, then prints it to stderr when its level reaches the
 * threshold; both settings are shared by the whole process.
 */
#include "engine/log.h"

#include <cstdio>

namespace engine {
namespace {
LogLevel g_level = LogLevel::Info;
Log::Sink g_sink;
const char* Name(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "";
  }
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  if (g_sink) g_sink(level, message);
  if (level < g_level) return;
  // The explicit length is needed because a string_view need not end in a null character.
  std::fprintf(stderr, "[%s] %.*s\n", Name(level), static_cast<int>(message.size()), message.data());
}
void Log::SetLevel(LogLevel level) { g_level = level; }
LogLevel Log::Level() { return g_level; }
void Log::SetSink(Sink sink) { g_sink = std::move(sink); }

}  // namespace engine
