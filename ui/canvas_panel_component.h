#pragma once
// A HUD widget that slides between a shown and a hidden height.
#include "engine/math.h"
#include "engine/object.h"

namespace Tillwright::Manager::Canvas {

class CanvasPanelComponent : public engine::Component {
 public:
  bool IsActive = false;
  engine::Vec2 ShowPosition;
  engine::Vec2 HidePosition;

  virtual void SetActivate(bool isActive) { IsActive = isActive; }
  // One-second slides of the local y.
  virtual void Activate();
  virtual void Deactivate();
};

}  // namespace Tillwright::Manager::Canvas
