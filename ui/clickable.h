#pragma once
// What world objects implement to take taps and drags from the input manager. Implementers
// are components, so the input manager finds them on the object a ray hits.
namespace engine {
class GameObject;
}

namespace Tillwright::Manager {

class IClickable {
 public:
  virtual ~IClickable() = default;
  virtual void Select() = 0;
  // May come twice in a row (a new tap deselects the old selection before selecting).
  virtual void Deselect() = 0;
  virtual void Clicked() = 0;
  virtual engine::GameObject* GetGameObject() = 0;
};

class IDragable {
 public:
  virtual ~IDragable() = default;
  virtual void DragStarted() = 0;
  virtual void Dragged() = 0;
  virtual void DragEnd() = 0;
};

}  // namespace Tillwright::Manager
