#pragma once
// The layout rectangle of a UI object.
//
// Inputs follow the usual UI conventions: anchors and pivot are fractions 0..1 from the
// BOTTOM-LEFT of the parent rectangle and of this one, anchoredPosition is the pivot's offset
// from the anchor reference point with y UP, sizeDelta is the size beyond the anchors' span.
// Scale (and rotation, as a bounding box) come from the object's Transform.
//
// Output, GetWorldRect(): canvas units with the origin at the TOP-LEFT of the canvas and y
// DOWN, like screen pixels. With the 1080x1920 reference screen a canvas unit is a screen pixel;
// on other screens the canvas scales (see Canvas), and Contains() takes care of that.
//
// The Transform's local position is kept equal to the pivot's place in the parent rectangle,
// so moving the Transform (local or world) moves the rectangle, and anchoredPosition follows;
// a parent that changes size carries its anchored children along.
#include <cstring>
#include <vector>

#include "engine/object.h"

namespace engine {

class Canvas;

// Top-left corner and size; y grows downwards.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr bool operator==(const Rect&) const = default;
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform : public Component {
 public:
  bool ShapesLayout() const override { return true; }
  // The object's RectTransform, added when it has none.
  static RectTransform* Ensure(GameObject& go);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const;
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  // All of the layout at once, the same as the setters one by one at a quarter of the cost.
  void SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition);
  // Sets sizeDelta so that the rectangle gets this size with the current anchors.
  void SetSize(Vec2 size);

  // Size in own units, before scale (the parent's size enters through the anchors).
  Vec2 size() const;
  // Corners relative to the pivot in own units, y up.
  Vec2 localMin() const;
  Vec2 localMax() const;

  Rect GetWorldRect() const;
  // The same rectangle in screen pixels (top-left origin): where to draw it, or to tap it.
  Rect GetScreenRect() const;
  bool Contains(Vec2 screenPoint) const;
  // The pivot in canvas units (top-left origin, y down).
  Vec2 GetWorldPivot() const;

  // The topmost canvas above (or on) this object; nullptr when there is none.
  Canvas* canvas() const;
  // Converts between world positions of UI objects and canvas points (top-left, y down).
  Vec2 WorldToCanvasPoint(Vec3 world) const;
  Vec3 CanvasPointToWorld(Vec2 canvasPoint) const;

 private:
  bool IsCanvasRoot() const;
  void ParentRect(Vec2& min, Vec2& max) const;
  Vec2 AnchorReference() const;
  // The same, in a parent rectangle already known.
  Vec2 SizeWithin(Vec2 parentMin, Vec2 parentMax) const;
  // Own corners around the pivot (the canvas's centre) for a size `s`.
  void CornersFor(Vec2 s, Vec2& min, Vec2& max) const;
  Vec2 AnchorReferenceWithin(Vec2 parentMin, Vec2 parentMax) const;
  // Brings anchoredPosition and the Transform's local position into line (see the top).
  void Sync() const;
  void SyncWithin(Vec2 parentMin, Vec2 parentMax) const;
  // The whole chain brought into line, from the top down; gives this one's corners.
  void SyncChain(Vec2& min, Vec2& max) const;
  template <typename Fn>
  void Change(Fn&& fn);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
  mutable Vec2 anchoredPosition_{};
  mutable Vec2 written_{};
  mutable bool synced_ = false;

  // What layout asks of the hierarchy, found again only when it changed (the scene's layout
  // epoch moves with every component added or removed and every object re-parented).
  struct Links {
    long long epoch = -1;
    RectTransform* parentRect = nullptr;
    Canvas* ownCanvas = nullptr;
    Canvas* parentCanvas = nullptr;  // nearest above the parent's object, inclusive
    Canvas* topCanvas = nullptr;
    bool canvasRoot = false;
    std::vector<const RectTransform*> chain;  // this one and those above, nearest first
  };
  const Links& Linked() const;
  mutable Links links_;

  // GetWorldRect's answer and everything it was worked out from: the transforms by their stamps
  // (which move with any change of them or above them), the corners and the canvas's size.
  struct WorldRectInputs {
    unsigned long long stamp = 0, canvasStamp = 0;
    const Canvas* canvas = nullptr;
    Vec2 min{}, max{}, canvasSize{};
    bool Same(const WorldRectInputs& o) const {  // the floats bit for bit: a -0 is not a 0
      auto same = [](Vec2 a, Vec2 b) { return std::memcmp(&a, &b, sizeof a) == 0; };
      return stamp == o.stamp && canvasStamp == o.canvasStamp && canvas == o.canvas && same(min, o.min) &&
             same(max, o.max) && same(canvasSize, o.canvasSize);
    }
  };
  mutable WorldRectInputs worldRectInputs_;
  mutable Rect worldRect_{};
  mutable bool hasWorldRect_ = false;

  // Moves whenever a setter changes any rectangle's layout: with the transform's stamp, the
  // hierarchy's epoch and the canvas's size, it tells that a chain in line stays in line.
  static inline unsigned long long layoutClock_ = 0;
  struct ChainInputs {
    long long epoch = -1;
    unsigned long long layout = 0, stamp = 0;
    Vec2 canvasSize{};
    bool Same(const ChainInputs& o) const {
      return epoch == o.epoch && layout == o.layout && stamp == o.stamp &&
             std::memcmp(&canvasSize, &o.canvasSize, sizeof canvasSize) == 0;
    }
  };
  mutable ChainInputs chainInputs_;
  mutable Vec2 chainMin_{}, chainMax_{};
  mutable bool chainInLine_ = false;
};

}  // namespace engine
