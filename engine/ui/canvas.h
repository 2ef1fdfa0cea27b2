#pragma once
// A screen-space canvas: the root of a UI tree, laid out in a reference size of 1080x1920
// and scaled to the screen. Its object should sit at the world origin unrotated (UI world
// positions are then canvas units around the canvas centre, y up).
#include <vector>

#include "engine/object.h"

namespace engine {

class Camera;

class Canvas : public Component {
 public:
  bool ShapesLayout() const override { return true; }
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // ScreenSpaceCamera: the camera the canvas is drawn with
  float planeDistance = 100;
  int sortingOrder = 0;  // higher is drawn on top and hit first
  bool overrideSorting = false;  // a nested canvas with its own sortingOrder
  Vec2 referenceResolution{1080, 1920};
  // 0 scales with the screen width, 1 with its height, between: a blend (in log space).
  float matchWidthOrHeight = 0.5f;
  // Texts on this canvas are drawn this much larger (the player's text size); their boxes stay.
  float textScale = 1;
  // False for a canvas whose texts belong to the world (labels sized to the cells they stand on).
  bool followsTextSize = true;

  void Awake() override;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // Screen pixels per canvas unit.
  float scaleFactor() const;
  // The canvas size in canvas units: the reference size when the screen has its aspect.
  Vec2 size() const;
  // Screen pixels (top-left origin) to canvas units (top-left origin) and back.
  Vec2 ScreenToCanvasPoint(Vec2 screen) const;
  Vec2 CanvasToScreenPoint(Vec2 canvasPoint) const;

  int effectiveSortingOrder() const;
  // Drawn now: active, enabled, and so is every canvas above it.
  bool IsVisible() const;

  // Visible root canvases of the current scene, topmost first (higher sortingOrder first;
  // equal orders: later in the hierarchy first). A renderer draws them in reverse.
  static std::vector<Canvas*> AllTopmostFirst();
  // The same of these canvases (in hierarchy order, each counted by FindObjectsOfType).
  static std::vector<Canvas*> TopmostFirst(const std::vector<Canvas*>& canvases);

 private:
  // Every image and text asks these each frame: kept while the layout above and the screen stay.
  mutable Canvas* root_ = nullptr;
  mutable long long rootEpoch_ = -1;
  struct ScaleInputs {
    const Canvas* root = nullptr;
    Vec2 screen, reference;
    float match = 0;
    bool operator==(const ScaleInputs&) const = default;
  };
  mutable ScaleInputs scaleInputs_;
  mutable float scale_ = 1;
};

}  // namespace engine
