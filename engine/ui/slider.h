#pragma once
#include <functional>

#include "engine/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;

class Slider : public Selectable {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  Event<float> onValueChanged;
  Ref<RectTransform> fillRect;    // its anchors follow the value
  Ref<RectTransform> handleRect;  // placed at the value
  Direction direction = Direction::LeftToRight;
  bool wholeNumbers = false;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  float value() const { return value_; }
  // Clamped to min..max (and rounded with wholeNumbers); fires onValueChanged on a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float n);
  void Bind(std::function<void(float)> handler) {
    bindings_ += onValueChanged.Subscribe(std::move(handler));
  }

  // Dragging along the slider's rectangle sets the value.
  void OnPointerDown(Vec2 screen) override { DragTo(screen); }
  void OnPointerDrag(Vec2 screen) override { DragTo(screen); }

 private:
  void Set(float v, bool notify);
  void DragTo(Vec2 screen);
  void UpdateVisuals();
  float min_ = 0, max_ = 1, value_ = 0;
  SubscriptionBag bindings_;
};

}  // namespace engine
