#pragma once
// The keys the game can be played with, as a queue per Runtime: front ends and scripts queue
// key presses, the game's keyboard layer takes them one at a time when it is ready for the next
// (a key may start a tap that takes frames).
#include <deque>
#include <optional>
#include <string>

namespace engine {

class Runtime;

enum class Key { Up, Down, Left, Right, Enter, Space, Tab, BackTab, Escape };

class Keyboard {
 public:
  Keyboard() = default;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  // The keyboard of the current Runtime; made on first use, gone with the Runtime.
  static Keyboard& Current();

  void QueueKey(Key key) { queue_.push_back(key); }
  std::optional<Key> Take();
  bool HasPendingKeys() const { return !queue_.empty(); }

  // "up", "down", "left", "right", "enter", "space", "tab", "shift-tab", "escape".
  static std::optional<Key> FromName(const std::string& name);
  static const char* NameOf(Key key);
  static std::string AllNames();

 private:
  std::deque<Key> queue_;
};

}  // namespace engine
