/*
 * Keeps a first-in, first-out queue of keys for each Runtime and translates keys to and from text.
 * The name functions all scan one table, so they agree with each other.
 */
#include "engine/keyboard.h"

#include "engine/runtime_local.h"

namespace engine {
namespace {
RuntimeLocal<Keyboard>& Keyboards() {
  static RuntimeLocal<Keyboard> k;
  return k;
}

struct Named {
  Key key;
  const char* name;
};
// A key without a row here can't be found by name, shows as "?" and is absent from AllNames, so
// extend this together with Key.
constexpr Named kNames[] = {{Key::Up, "up"},       {Key::Down, "down"},     {Key::Left, "left"},
                            {Key::Right, "right"}, {Key::Enter, "enter"},   {Key::Space, "space"},
                            {Key::Tab, "tab"},     {Key::BackTab, "shift-tab"}, {Key::Escape, "escape"}};
}  // namespace

Keyboard& Keyboard::Current() { return Keyboards().Get(); }

std::optional<Key> Keyboard::Take() {
  if (queue_.empty()) return std::nullopt;
  Key k = queue_.front();
  queue_.pop_front();
  return k;
}

std::optional<Key> Keyboard::FromName(const std::string& name) {
  for (const auto& n : kNames)
    if (name == n.name) return n.key;
  return std::nullopt;
}

const char* Keyboard::NameOf(Key key) {
  for (const auto& n : kNames)
    if (n.key == key) return n.name;
  return "?";
}

std::string Keyboard::AllNames() {
  std::string all;
  for (const auto& n : kNames) all += (all.empty() ? "" : ", ") + std::string(n.name);
  return all;
}

}  // namespace engine
