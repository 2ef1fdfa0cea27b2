#pragma once
// The answer to a tap that cannot do what it asks: one short line near the bottom of the
// screen saying why (it fades after a moment; a new one replaces it), the refusal sound, and a
// shake of what was tapped. Every "can't" in the game goes through Refuse.
#include <string>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Tillwright::UI {

class Toast : public engine::Component {
 public:
  static constexpr float kShowSeconds = 2.2f;
  static constexpr float kFadeSeconds = 0.35f;

  engine::Ref<engine::Image> Background;
  engine::Ref<engine::Text> Label;

  // The toast of the running game (made on first use on its own canvas above the others).
  static Toast* Get();
  void Show(const std::string& text);
  const std::string& Shown() const { return shown_; }

  void OnDestroy() override;
  std::string Description() const override { return "Toast"; }

 private:
  engine::Routine HideLater(unsigned generation);
  void SetAlpha(float alpha);
  static inline Toast* instance_ = nullptr;
  std::string shown_;
  unsigned generation_ = 0;
};

// The toast with `text`, the refusal sound and, when given, a short sideways shake of `shake`
// (a world object or a widget).
void Refuse(const std::string& text, engine::GameObject* shake = nullptr);
// A short sideways shake of a world object or a widget, ending where it began.
void Shake(engine::GameObject* target);
// The same with the text of a General table key; "{0}" and "{1}" in it take `a` and `b`.
void RefuseKey(const std::string& key, engine::GameObject* shake = nullptr, const std::string& a = "",
               const std::string& b = "");

}  // namespace Tillwright::UI
