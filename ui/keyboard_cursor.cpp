/*
 * Finds where a world's keyboard cursor stands and steps it from target to target. Only a name is
 * kept; the targets are asked for again on each call, so their screen points follow the camera,
 * and a name that has gone falls back to the target nearest the screen's centre.
 */
#include "ui/keyboard_cursor.h"

#include <cmath>
#include <limits>

#include "engine/camera.h"

namespace Tillwright::UI {

std::optional<KeyboardTarget> KeyboardCursor::Current() const {
  std::vector<KeyboardTarget> all = Targets();
  if (all.empty()) return std::nullopt;
  for (const auto& t : all)
    if (t.name == current_) return t;
  const engine::Vec2 centre = engine::Screen::size() * 0.5f;
  const KeyboardTarget* best = &all.front();
  for (const auto& t : all)
    if ((t.tap - centre).Length() < (best->tap - centre).Length()) best = &t;
  return *best;
}

void KeyboardCursor::Move(int dx, int dy) {
  std::optional<KeyboardTarget> from = Current();
  if (!from) return;
  // Pins a fallback target by name, so the cursor stays on it even when no step follows.
  current_ = from->name;
  const engine::Vec2 dir{static_cast<float>(dx), static_cast<float>(dy)};
  const KeyboardTarget* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  std::vector<KeyboardTarget> all = Targets();
  for (const auto& t : all) {
    if (t.name == from->name) continue;
    engine::Vec2 d = t.tap - from->tap;
    float along = d.x * dir.x + d.y * dir.y;
    // Going right, a target 100 right and 40 down has along 100, across 40 and score 180; one 150
    // straight right scores 150 and wins.
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Within a cone around the arrow's direction; straight ahead beats off to the side.
    if (along <= 1 || across > along * 1.5f) continue;
    float score = along + across * 2;
    if (score < bestScore) bestScore = score, best = &t;
  }
  if (!best) return;
  current_ = best->name;
  BringIntoView(*best);
}

bool KeyboardCursor::MoveTo(const std::string& name) {
  for (const auto& t : Targets())
    if (t.name == name) {
      current_ = name;
      BringIntoView(t);
      return true;
    }
  return false;
}

}  // namespace Tillwright::UI
