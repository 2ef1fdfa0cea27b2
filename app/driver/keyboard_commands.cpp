/*
 * Plays named keys through the engine's keyboard queue and reports what the keyboard navigation is
 * on. KeyCommand resolves the names, plays each key with PressKeyAndSettle and answers with
 * KeyboardState. Frames run through the caller's callback, so the headless driver and the recorder
 * can each step the game in their own way.
 */
#include "app/driver/keyboard_commands.h"

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "app/driver/command_line.h"
#include "engine/keyboard.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "farm/farm_keyboard_cursor.h"
#include "field/field_keyboard_cursor.h"
#include "ui/keyboard_navigator.h"

namespace Tillwright::Driver {

using engine::Json;

namespace {

std::string PathOf(const engine::GameObject* g) {
  std::string path;
  // Climbs from the object to its root and puts each name in front, giving "Root/Panel/Button".
  for (; g; g = g->parent()) path = path.empty() ? g->name() : g->name() + "/" + path;
  return path;
}

// Frames one key may take: a camera focus lasts 0.7 s.
constexpr int kMaxFramesPerKey = 240;

}  // namespace

Json KeyboardState() {
  Json j;
  auto* nav = UI::KeyboardNavigator::Instance();
  j["used"] = nav && nav->Used();
  engine::Selectable* focus = nav ? nav->Focused() : nullptr;
  j["focus"] = focus ? Json(PathOf(focus->gameObject())) : Json(nullptr);
  j["holding"] = nav && nav->Holding();
  UI::KeyboardCursor* cursor = nav ? nav->ActiveCursor() : nullptr;
  j["world"] = nullptr;
  j["cursor"] = nullptr;
  // A cast of a null cursor gives null, so without a navigator or an active cursor both branches
  // are passed over and "world" and "cursor" stay null.
  if (auto* field = dynamic_cast<Field::FieldKeyboardCursor*>(cursor)) {
    j["world"] = "Field";
    if (auto cell = field->CurrentCell()) j["cursor"] = Json::array({cell->first, cell->second});
  } else if (auto* farm = dynamic_cast<Farm::FarmKeyboardCursor*>(cursor)) {
    j["world"] = "Farm";
    if (auto at = farm->Current()) j["cursor"] = at->name;
  }
  return j;
}

void PressKeyAndSettle(engine::Key key, const std::function<void(int)>& runFrames) {
  auto& keyboard = engine::Keyboard::Current();
  keyboard.QueueKey(key);
  // One frame runs before the first check, so the queued key gets a chance to be taken. The cap
  // ends the wait even if the navigator stays busy.
  for (int i = 0; i < kMaxFramesPerKey; ++i) {
    runFrames(1);
    auto* nav = UI::KeyboardNavigator::Instance();
    if (!keyboard.HasPendingKeys() && (!nav || !nav->Busy())) break;
  }
}

std::string KeyCommand(const std::vector<std::string>& names, const std::function<void(int)>& runFrames) {
  std::vector<engine::Key> keys;
  for (const auto& n : names) {
    auto k = engine::Keyboard::FromName(n);
    if (!k) return FailAnswer("key: unknown key " + n + " (keys: " + engine::Keyboard::AllNames() + ")");
    keys.push_back(*k);
  }
  for (engine::Key k : keys) PressKeyAndSettle(k, runFrames);
  Json j;
  j["ok"] = true;
  j["frame"] = engine::Time::frameCount;
  j["keyboard"] = KeyboardState();
  return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

}  // namespace Tillwright::Driver
