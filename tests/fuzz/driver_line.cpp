// The headless driver's command lines: any bytes parse into a checked command or give an error
// whose answer is one line of valid JSON.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/driver/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Tillwright::Driver;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (size_t from = 0; from <= input.size();) {
    size_t at = input.find('\n', from);
    std::string_view line = input.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    from = at == std::string_view::npos ? input.size() + 1 : at + 1;
    try {
      CommandLine c = ParseCommandLine(line);
      for (double n : c.numbers)
        if (!std::isfinite(n) || std::fabs(n) > kMaxClockSeconds) std::abort();
      if (!c.name.empty() && !IsUtf8(c.rest)) std::abort();
    } catch (const std::invalid_argument& e) {
      std::string answer = FailAnswer(e.what());
      if (answer.find('\n') != std::string::npos) std::abort();
      auto j = nlohmann::json::parse(answer, nullptr, false);
      if (j.is_discarded() || j["ok"] != false) std::abort();
    }
  }
  return 0;
}
