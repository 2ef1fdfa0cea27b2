#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// Misuse of a framework: carries the fixed message the caller is meant to see.
class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
