#pragma once
// Loading screens: the start screen with the boot progress and the cloud transitions. Each
// screen removes itself.
#include "engine/object.h"

namespace Tillwright::LoadingScreens {

// Marks the canvas loading screens are created on.
class LoadingCanvas : public engine::Component {};

class BaseLoadingScreen : public engine::Component {
 public:
  virtual void Init(LoadingCanvas* canvas) { _canvas = canvas; }
  virtual void StartShowAnimation() {}
  virtual void StartEndAnimation() {}
  // Inactive, and the screen's object goes at the end of the frame.
  virtual void Remove();

  bool IsActive() const { return _isActive; }
  LoadingCanvas* Canvas() const { return _canvas.Get(); }

 protected:
  bool _isActive = false;
  engine::Ref<LoadingCanvas> _canvas;
};

}  // namespace Tillwright::LoadingScreens
