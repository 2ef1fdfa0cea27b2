/*
 * Plays the game from the keyboard by turning keys into queued pointer events, so widgets and
 * world objects are reached through the same pointer as a finger's tap. Update follows the popups,
 * drops a focus that can no longer be tapped and takes one key when nothing is pending; Handle
 * sends it to the focused widget or to the cursor of the world on show. While a press is held
 * (holding_), the arrows drag it through the world. LateUpdate draws the ring around the focus, or
 * else around the cursor, and keeps it hidden until the first key.
 */
#include "ui/keyboard_navigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_input.h"
#include "ui/base_popup.h"
#include "ui/input_manager.h"
#include "ui/keyboard_cursor.h"
#include "ui/popup_manager.h"
#include "ui/ui_style.h"

namespace Tillwright::UI {

namespace {

constexpr int kNavigatorCanvasOrder = 39;  // above the story screen, below the loading screens

// Decides both which widgets become focus stops and when Update drops the current focus. A
// refusing widget counts although it isn't interactable. The centre has to be on the screen
// because that is the point Enter taps.
bool Tappable(engine::Selectable* s) {
  if (!dynamic_cast<engine::Button*>(s) && !dynamic_cast<engine::Toggle*>(s)) return false;
  if (!s->IsInteractable() && !s->IsRefusing()) return false;
  auto* rect = s->gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return false;
  engine::Rect r = rect->GetScreenRect();
  if (r.width < 2 || r.height < 2) return false;
  engine::Vec2 c = r.center();
  if (c.x < 0 || c.y < 0 || c.x > engine::Screen::width() || c.y > engine::Screen::height()) return false;
  // Only what a tap in its middle would reach: a popup's veil or the tutorial hides the rest.
  return engine::UiInput::SelectableAt(c) == s;
}

engine::Rect ScreenRect(const engine::Selectable* s) {
  auto* rect = s->gameObject()->GetComponent<engine::RectTransform>();
  return rect ? rect->GetScreenRect() : engine::Rect{};
}

// Walks the popups from the back of the list, so the last one added that isn't closing wins; a
// popup on its way out no longer claims the focus.
engine::Component* TopPopup() {
  auto* popups = PopUpManager::Instance();
  if (!popups) return nullptr;
  for (auto it = popups->Popups().rbegin(); it != popups->Popups().rend(); ++it)
    if (auto* p = dynamic_cast<Manager::Popup::BasePopup*>(*it); p && !p->IsClosing()) return p;
  return nullptr;
}

// The root counts as inside itself.
bool IsInside(const engine::GameObject* child, const engine::GameObject* root) {
  for (const engine::GameObject* g = child; g; g = g->parent())
    if (g == root) return true;
  return false;
}

}  // namespace

std::vector<engine::Selectable*> KeyboardNavigator::Focusables() {
  std::vector<engine::Selectable*> out;
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return out;
  for (engine::Selectable* s : rt->GetScene().FindObjectsOfType<engine::Selectable>())
    if (Tappable(s)) out.push_back(s);
  // Reading order: rows from the top (a little slack for buttons of one row), then left to right.
  constexpr float kRow = 48;
  // Centres at y 10 and 40 fall in row 0 and sort by x; one at y 60 is in row 1 and comes after
  // both. Comparing row numbers instead of testing for "nearly equal" heights keeps the order
  // consistent, which the sort requires.
  std::stable_sort(out.begin(), out.end(), [](engine::Selectable* a, engine::Selectable* b) {
    engine::Vec2 ca = ScreenRect(a).center(), cb = ScreenRect(b).center();
    float ra = std::floor(ca.y / kRow), rb = std::floor(cb.y / kRow);
    if (ra != rb) return ra < rb;
    return ca.x < cb.x;
  });
  return out;
}

void KeyboardNavigator::Awake() { ClaimInstance(); }

KeyboardCursor* KeyboardNavigator::ActiveCursor() const {
  for (KeyboardCursor* c : gameObject()->scene()->FindObjectsOfType<KeyboardCursor>())
    if (c->IsShown()) return c;
  return nullptr;
}

bool KeyboardNavigator::Busy() const {
  // A camera focus under way would move what the next key aims at.
  auto* input = Manager::InputManager::Instance();
  // The last key's pointer events must be consumed before another key is taken. Keys that arrive
  // meanwhile stay in the keyboard's queue.
  return engine::Pointer::Current().HasPendingEvents() || (input && input->IsCameraMoving());
}

void KeyboardNavigator::Update(float) {
  // A second navigator that didn't get the instance stays idle, here and in LateUpdate, so no key
  // is handled twice.
  if (Instance() != this) return;
  // A popup that opens takes the focus, so Enter answers it at once.
  engine::Component* top = TopPopup();
  // Acts only when the top popup changes, which includes a closing one uncovering another. The
  // change is noted even before the first key or during a hold, but the focus moves in neither
  // case.
  if (top != lastPopup_.Get()) {
    lastPopup_ = top;
    if (top && used_ && !holding_) {
      focus_ = nullptr;
      for (engine::Selectable* s : Focusables())
        if (IsInside(s->gameObject(), top->gameObject())) {
          focus_ = s;
          break;
        }
    }
  }
  if (engine::Selectable* f = focus_.Get(); f && !Tappable(f)) focus_ = nullptr;
  auto& keys = engine::Keyboard::Current();
  if (Busy() || !keys.HasPendingKeys()) return;
  // One key per frame, so the events it queues make Busy hold back the next one.
  if (auto key = keys.Take()) {
    used_ = true;
    Handle(*key);
  }
}

void KeyboardNavigator::Handle(engine::Key key) {
  using engine::Key;
  KeyboardCursor* cursor = ActiveCursor();
  switch (key) {
    case Key::Tab: Tab(1); return;
    case Key::BackTab: Tab(-1); return;
    case Key::Up:
    case Key::Down:
    case Key::Left:
    case Key::Right: {
      int dx = key == Key::Left ? -1 : key == Key::Right ? 1 : 0;
      int dy = key == Key::Up ? -1 : key == Key::Down ? 1 : 0;
      // During a hold the arrows belong to the world's cursor, even if a widget has the focus.
      if (focus_ && !holding_) {
        MoveFocus(dx, dy);
        return;
      }
      if (!cursor) return;
      cursor->Move(dx, dy);
      // The cursor is asked again because its step may have moved the camera, and with it the
      // screen point the held pointer must go to.
      if (holding_)
        if (auto at = cursor->Current()) engine::Pointer::Current().QueueMove(at->tap);
      return;
    }
    case Key::Enter:
      if (engine::Selectable* f = focus_.Get()) {
        Tap(ScreenRect(f).center());
      } else if (cursor && !holding_) {
        if (auto at = cursor->Current()) Tap(at->tap);
      }
      return;
    // On a focused widget Space is a tap. In the world it presses on the first stroke and releases
    // on the second, so Space, arrows, Space makes a drag. holding_ flips only when an event was
    // queued, which keeps it in step with the pointer.
    case Key::Space:
      if (engine::Selectable* f = focus_.Get(); f && !holding_) {
        Tap(ScreenRect(f).center());
        return;
      }
      if (!cursor) return;
      if (auto at = cursor->Current()) {
        auto& pointer = engine::Pointer::Current();
        if (holding_) pointer.QueueRelease(at->tap);
        else pointer.QueuePress(at->tap);
        holding_ = !holding_;
      }
      return;
    // Undoes one thing per stroke, innermost first: the held press, then the top popup, then the
    // focus.
    case Key::Escape:
      if (holding_) {
        engine::Pointer::Current().QueueRelease();
        holding_ = false;
        return;
      }
      if (CloseTopPopup()) return;
      focus_ = nullptr;
      return;
  }
}

void KeyboardNavigator::Tab(int step) {
  if (holding_) return;
  std::vector<engine::Selectable*> all = Focusables();
  if (all.empty()) {
    focus_ = nullptr;
    return;
  }
  // The world's cursor is one more stop of the walk, where there is a world to reach.
  bool worldStop = ActiveCursor() != nullptr && TopPopup() == nullptr;
  auto it = std::find(all.begin(), all.end(), focus_.Get());
  long i = it == all.end() ? -1 : static_cast<long>(it - all.begin());
  long n = static_cast<long>(all.size());
  // Coming from the world or from no focus, Tab enters at the first widget and BackTab at the
  // last.
  if (i < 0) i = step > 0 ? 0 : n - 1;
  else {
    i += step;
    if (i < 0 || i >= n) {
      if (worldStop) {
        focus_ = nullptr;
        return;
      }
      // Without a world stop the walk wraps: of 3 widgets, index 3 becomes 0 and -1 becomes 2.
      // Adding n first keeps the remainder from going negative.
      i = (i + n) % n;
    }
  }
  focus_ = all[static_cast<size_t>(i)];
}

// Scores like KeyboardCursor::Move but with a wider cone: going right, a widget 100 right and 150
// down still qualifies (150 is within 200) and scores 400. The focus stays put when nothing
// qualifies.
void KeyboardNavigator::MoveFocus(int dx, int dy) {
  engine::Selectable* from = focus_.Get();
  if (!from) return;
  engine::Vec2 c = ScreenRect(from).center();
  engine::Selectable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (engine::Selectable* s : Focusables()) {
    if (s == from) continue;
    engine::Vec2 d = ScreenRect(s).center() - c;
    float along = d.x * dx + d.y * dy;
    float across = std::abs(d.x * dy - d.y * dx);
    if (along <= 1 || across > along * 2) continue;
    float score = along + across * 2;
    if (score < bestScore) bestScore = score, best = s;
  }
  if (best) focus_ = best;
}

void KeyboardNavigator::Tap(engine::Vec2 screen) {
  auto& pointer = engine::Pointer::Current();
  pointer.QueuePress(screen);
  pointer.QueueRelease(screen);
}

// Closes by tapping the popup's own CloseButton, so true means the tap is queued, not that the
// popup has gone. The button must be among the Focusables, so a covered one isn't used.
bool KeyboardNavigator::CloseTopPopup() {
  engine::Component* top = TopPopup();
  if (!top) return false;
  for (engine::Selectable* s : Focusables())
    if (IsInside(s->gameObject(), top->gameObject()) && s->gameObject()->name() == "CloseButton" &&
        s->IsInteractable()) {
      Tap(ScreenRect(s).center());
      return true;
    }
  return false;  // a popup without a way out (a reward to collect) stays
}

void KeyboardNavigator::LateUpdate(float) {
  if (Instance() != this) return;
  if (!used_) {
    PlaceRing({}, 0, false);
    return;
  }
  if (engine::Selectable* f = focus_.Get()) {
    PlaceRing(ScreenRect(f), 10, true);
    return;
  }
  KeyboardCursor* cursor = ActiveCursor();
  // A popup hides the world's cursor, except during a hold, when the player still needs to see
  // where the press is.
  auto at = cursor && (holding_ || TopPopup() == nullptr) ? cursor->Current() : std::nullopt;
  PlaceRing(at ? at->outline : engine::Rect{}, holding_ ? 16 : 10, at.has_value());
}

// Expects eight images: four dark edges, then four bright ones, each in the order top, bottom,
// left, right. Any other count draws nothing.
void KeyboardNavigator::PlaceRing(const engine::Rect& screen, float thickness, bool visible) {
  engine::Canvas* c = canvas.Get();
  if (ring.size() != 8 || !c) return;
  // A scale factor of 0 would divide by zero, so 1 stands in for it.
  const float scale = c->scaleFactor() > 0 ? c->scaleFactor() : 1;
  // Canvas units, origin top left; the ring sits just outside what it marks.
  engine::Rect r{screen.x / scale, screen.y / scale, screen.width / scale, screen.height / scale};
  for (size_t i = 0; i < ring.size(); ++i) {
    engine::Image* edge = ring[i].Get();
    if (!edge) continue;
    edge->gameObject()->SetActive(visible);
    if (!visible) continue;
    const bool dark = i < 4;
    // With thickness 10 the bright edge covers 10 units outside the target up to its border. The
    // dark one is 18 wide and starts 14 outside, so it shows 4 units on either side of the bright
    // edge.
    const float t = dark ? thickness + 8 : thickness;
    const float pad = dark ? thickness + 4 : thickness;
    const float x0 = r.x - pad, y0 = r.y - pad, w = r.width + pad * 2, h = r.height + pad * 2;
    engine::Rect e;
    switch (i % 4) {
      case 0: e = {x0, y0, w, t}; break;              // top
      case 1: e = {x0, y0 + h - t, w, t}; break;      // bottom
      case 2: e = {x0, y0, t, h}; break;              // left
      default: e = {x0 + w - t, y0, t, h}; break;     // right
    }
    auto* rect = edge->rectTransform();
    rect->SetAnchors({0, 1}, {0, 1});
    rect->SetPivot({0, 1});
    rect->SetSizeDelta({e.width, e.height});
    // The rectangle counts y downwards from the top left, while anchored positions count it
    // upwards, hence the minus.
    rect->SetAnchoredPosition({e.x, -e.y});
  }
}

KeyboardNavigator* BuildKeyboardNavigator(engine::Scene& scene) {
  engine::GameObject* obj = scene.CreateObject("KeyboardCanvas");
  obj->SetLayer(engine::Scene::LayerNameToIndex("UI"));
  auto* c = obj->AddComponent<engine::Canvas>();
  c->sortingOrder = kNavigatorCanvasOrder;
  engine::RectTransform::Ensure(*obj);
  auto* navigator = obj->AddComponent<KeyboardNavigator>();
  navigator->canvas = c;
  const char* names[] = {"Top", "Bottom", "Left", "Right"};
  // PlaceRing relies on this order: an index below 4 is a shadow, and the index modulo 4 picks the
  // edge.
  for (int i = 0; i < 8; ++i) {
    engine::GameObject* e = scene.CreateObject(std::string(i < 4 ? "Shadow" : "Ring") + names[i % 4], obj);
    engine::RectTransform::Ensure(*e);
    auto* image = e->AddComponent<engine::Image>();
    image->color = i < 4 ? Style::WithAlpha(Style::Ink(), 0.85f) : Style::SunYellow();
    // The ring lies on a canvas above what it marks, so it must not catch the taps meant for that.
    image->raycastTarget = false;
    image->spriteName = "rounded_6";
    navigator->ring.emplace_back(image);
    e->SetActive(false);
  }
  return navigator;
}

}  // namespace Tillwright::UI
