#pragma once
// The progress circle of the resource and chest panels: a radial fill for the work done and
// the seconds left, refreshed ten times a second while it shows.
#include "engine/object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Field {

class FieldObjectController;

class CountDownCircleController : public engine::Component {
 public:
  static constexpr float kUpdateInterval = 0.1f;

  engine::Ref<engine::Image> Circle;         // radial fill
  engine::Ref<engine::Text> CountDownText;   // time left
  engine::Ref<engine::GameObject> Folder;    // the visible parts
  engine::Ref<FieldObjectController> _fieldObject;  // may be set on the template (an addon)
  float BaseValue = 0;  // the full amount the fill is measured against

  // Remembers a workable object (resource or chest) and its full health, then hides.
  void Init(FieldObjectController* fieldObject);
  void Show();
  void Hide();
  // Fill 0 and no text.
  void Reset();
  void UpdateCircle();
  bool IsShown() const;

  // Hidden from creation on.
  void Awake() override;
  void Update(float dt) override;
  std::string Description() const override { return "CountDownCircleController"; }

 private:
  void Clear();
  float _updateTimer = 0;
};

}  // namespace Field
