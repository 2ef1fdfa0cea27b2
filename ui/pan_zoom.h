#pragma once
// Simple pan-and-zoom camera components. The game doesn't switch them on at present (the drag
// cameras do the work); they act only after ActivatePanZoom(true) and while their camera is
// enabled. With the single pointer there is never a second touch, so zooming is by the
// scroll wheel.
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Camera;
}

namespace Tillwright::Manager {

class PanZoom : public engine::Component {
 public:
  bool IsActive = false;
  virtual void ActivatePanZoom(bool active) { IsActive = active; }

  // Orthographic size shrinks by the increment, within the zoom limits.
  static void Zoom(engine::Camera& camera, float increment, float zoomOutMin, float zoomOutMax);

 protected:
  // Follows the pointer's press, hold and release; true with the world movement to apply
  // while a drag that began this way is held.
  bool DragDelta(engine::Camera& camera, engine::Vec3& delta);

 private:
  engine::Vec3 touchStart_{};
  bool dragging_ = false;
};

class PanZoom_FarmCamera : public PanZoom {
 public:
  float zoomOutMin = 1;
  float zoomOutMax = 8;
  engine::Ref<engine::Camera> Camera;  // empty: the camera on this object

  void Update(float dt) override;
  std::string Description() const override { return "PanZoom_FarmCamera"; }

};

class PanZoom_FieldCamera : public PanZoom {
 public:
  bool AllowVerticalMovement = false;  // lets a pan move x as well
  float zoomOutMin = 1;
  float zoomOutMax = 8;
  // z stays within ZLowerLimit..ZUpperLimit; no upper limit while ZUpperLimit <= ZLowerLimit.
  float ZUpperLimit = 0;
  engine::Vec3 StartPosition{};
  float ZLowerLimit = 0;
  engine::Ref<engine::Camera> Camera;  // empty: the camera on this object

  void Start() override;
  void Update(float dt) override;
  std::string Description() const override { return "PanZoom_FieldCamera"; }
};

// Pans a perspective camera over a horizontal ground plane.
class PanPerspective : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;  // found by the "FarmCamera" tag when empty
  float groundZ = 42;               // height of the ground plane

  void Start() override;
  void Update(float dt) override;
  std::string Description() const override { return "PanPerspective"; }

 private:
  bool GroundPoint(engine::Vec2 screen, engine::Vec3& out) const;
  engine::Vec3 touchStart_{};
  bool hasStart_ = false;
};

// The pointing arrow of the UI: bobs up and down for ever.
class PointerMovement : public engine::Component {
 public:
  void Start() override;
  std::string Description() const override { return "PointerMovement"; }
};

}  // namespace Tillwright::Manager
