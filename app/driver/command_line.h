#pragma once
// One line of the headless driver's protocol, split and checked before anything runs: the
// command, its words, and its numbers within what the game can take. Whatever its bytes, a
// line either parses or gives the message of its error answer.
#include <string>
#include <string_view>
#include <vector>

namespace Tillwright::Driver {

// What one command may run: an hour of play. Longer runs are several commands.
inline constexpr double kMaxFramesPerCommand = 60.0 * 60 * 60;
// How far one `clock` may move: a century either way.
inline constexpr double kMaxClockSeconds = 100.0 * 366 * 24 * 3600;
// Screen pixels and grid cells: far beyond any screen or grid, well inside an int.
inline constexpr double kMaxCoordinate = 1e6;

struct CommandLine {
  std::string name;                // empty: a line to skip (blank, a comment)
  std::vector<std::string> words;  // the arguments as written
  std::vector<double> numbers;     // the numeric arguments, in range
  std::string rest;                // the line after the name, trimmed (a path with spaces)
};

// Throws std::invalid_argument with the error to answer: bytes that are not UTF-8, a wrong
// number of arguments, a number that isn't one or is out of range. A command it doesn't know
// comes back unchecked, for the driver to answer.
CommandLine ParseCommandLine(std::string_view line);

// {"ok":false,"error":"..."}, valid JSON whatever bytes `error` holds.
std::string FailAnswer(const std::string& error);

// Complete UTF-8 without overlong forms or surrogates.
bool IsUtf8(std::string_view text);

}  // namespace Tillwright::Driver
