#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 ReferenceSize() { return {Screen::kReferenceWidth, Screen::kReferenceHeight}; }
}  // namespace

RectTransform* RectTransform::Ensure(GameObject& go) {
  if (auto* r = go.GetComponent<RectTransform>()) return r;
  return go.AddComponent<RectTransform>();
}

const RectTransform::Links& RectTransform::Linked() const {
  GameObject* go = gameObject();
  long long epoch = go ? go->scene()->LayoutEpoch(*go) : -1;
  if (go && links_.epoch == epoch) return links_;
  links_ = Links{};
  links_.epoch = epoch;
  if (!go) return links_;
  GameObject* par = go->parent();
  links_.parentRect = par ? par->GetComponent<RectTransform>() : nullptr;
  links_.ownCanvas = go->GetComponent<Canvas>();
  links_.canvasRoot = links_.ownCanvas && links_.ownCanvas->isRootCanvas();
  if (const RectTransform* up = links_.parentRect) {
    // What lies above the parent is the parent's answer, usually known already: a tree being
    // built asks once per object instead of walking to the root each time.
    const Links& above = up->Linked();
    links_.parentCanvas = above.ownCanvas ? above.ownCanvas : above.parentCanvas;
    links_.topCanvas = above.topCanvas ? above.topCanvas : links_.ownCanvas;
    links_.chain.reserve(above.chain.size() + 1);
    if (auto* own = go->GetComponent<RectTransform>()) links_.chain.push_back(own);
    links_.chain.insert(links_.chain.end(), above.chain.begin(), above.chain.end());
    return links_;
  }
  links_.parentCanvas = par ? par->GetComponentInParent<Canvas>() : nullptr;
  for (GameObject* g = go; g; g = g->parent()) {
    if (auto* c = g->GetComponent<Canvas>()) links_.topCanvas = c;
    if (auto* r = g->GetComponent<RectTransform>()) links_.chain.push_back(r);
  }
  return links_;
}

Canvas* RectTransform::canvas() const { return Linked().topCanvas; }

bool RectTransform::IsCanvasRoot() const { return Linked().canvasRoot; }

void RectTransform::ParentRect(Vec2& min, Vec2& max) const {
  const Links& links = Linked();
  if (links.parentRect)
    if (auto* prt = links.parentRect) {
      // The parent's size once: asking localMin and localMax would each walk up the chain again,
      // doubling the work at every level.
      prt->CornersFor(prt->size(), min, max);
      return;
    }
  // Not below a rectangle: lay out in the canvas (or the reference screen) around the origin.
  Canvas* c = links.parentCanvas;
  Vec2 s = c ? c->size() : ReferenceSize();
  min = s * -0.5f;
  max = s * 0.5f;
}

Vec2 RectTransform::size() const {
  if (IsCanvasRoot()) return Linked().ownCanvas->size();
  Vec2 pmin, pmax;
  ParentRect(pmin, pmax);
  return SizeWithin(pmin, pmax);
}

Vec2 RectTransform::SizeWithin(Vec2 pmin, Vec2 pmax) const {
  if (IsCanvasRoot()) return Linked().ownCanvas->size();
  return Mul(anchorMax_ - anchorMin_, pmax - pmin) + sizeDelta_;
}

void RectTransform::CornersFor(Vec2 s, Vec2& min, Vec2& max) const {
  if (IsCanvasRoot()) {
    min = s * -0.5f;
    max = s * 0.5f;
  } else {
    min = Mul(pivot_ * -1.0f, s);
    max = Mul(Vec2{1, 1} - pivot_, s);
  }
}

Vec2 RectTransform::localMin() const {
  Vec2 min, max;
  CornersFor(size(), min, max);
  return min;
}

Vec2 RectTransform::localMax() const {
  Vec2 min, max;
  CornersFor(size(), min, max);
  return max;
}

Vec2 RectTransform::AnchorReference() const {
  Vec2 pmin, pmax;
  ParentRect(pmin, pmax);
  return AnchorReferenceWithin(pmin, pmax);
}

Vec2 RectTransform::AnchorReferenceWithin(Vec2 pmin, Vec2 pmax) const {
  Vec2 span = pmax - pmin;
  Vec2 amin = pmin + Mul(span, anchorMin_);
  Vec2 amax = pmin + Mul(span, anchorMax_);
  return amin + Mul(amax - amin, pivot_);
}

void RectTransform::Sync() const {
  if (!gameObject() || IsCanvasRoot()) return;
  Vec2 pmin, pmax;
  ParentRect(pmin, pmax);
  SyncWithin(pmin, pmax);
}

void RectTransform::SyncWithin(Vec2 pmin, Vec2 pmax) const {
  if (!gameObject() || IsCanvasRoot()) return;
  Transform& t = transform();
  Vec3 lp = t.localPosition();
  Vec2 cur{lp.x, lp.y};
  Vec2 ref = AnchorReferenceWithin(pmin, pmax);
  // The Transform was moved by someone else (or this is the first look): adopt its place.
  if (!synced_ || !(cur == written_)) {
    anchoredPosition_ = cur - ref;
    synced_ = true;
  }
  Vec2 want = ref + anchoredPosition_;
  if (!(want == cur)) t.SetLocalPosition({want.x, want.y, lp.z});
  written_ = want;
}

void RectTransform::SyncChain(Vec2& ownMin, Vec2& ownMax) const {
  const Links& links = Linked();
  const auto& chain = links.chain;
  // Nothing the chain was brought into line with has changed: it still is, and so are the corners.
  ChainInputs in;
  in.epoch = links.epoch;
  in.layout = layoutClock_;
  in.canvasSize = links.topCanvas ? links.topCanvas->size() : ReferenceSize();
  const bool own = gameObject() && !chain.empty() && chain.front() == this;
  if (own) {
    in.stamp = transform().Stamp();
    if (chainInLine_ && in.Same(chainInputs_)) {
      ownMin = chainMin_, ownMax = chainMax_;
      return;
    }
  }
  // From the top down, each link's rectangle handed to the link below it: asking every link
  // for its parent's size would walk the rest of the chain again each time.
  const RectTransform* above = nullptr;
  Vec2 min, max;  // `above`'s own rectangle
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const RectTransform* r = *it;
    Vec2 pmin, pmax;
    if (above && r->Linked().parentRect == above) pmin = min, pmax = max;
    else r->ParentRect(pmin, pmax);
    if (r->gameObject() && !r->IsCanvasRoot()) r->SyncWithin(pmin, pmax);
    r->CornersFor(r->SizeWithin(pmin, pmax), min, max);
    above = r;
  }
  if (!own) {
    CornersFor(size(), ownMin, ownMax);
    return;
  }
  ownMin = min, ownMax = max;
  // Bringing the chain into line may have moved its transforms: the stamp after it.
  in.stamp = transform().Stamp();
  chainInputs_ = in;
  chainMin_ = min, chainMax_ = max;
  chainInLine_ = true;
}

template <typename Fn>
void RectTransform::Change(Fn&& fn) {
  Sync();  // take in any pending move of the Transform under the old layout
  const Vec2 before[] = {anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_};
  fn();
  const Vec2 after[] = {anchorMin_, anchorMax_, pivot_, sizeDelta_, anchoredPosition_};
  if (std::memcmp(before, after, sizeof before) != 0) ++layoutClock_;
  if (!gameObject() || IsCanvasRoot()) return;
  Vec2 want = AnchorReference() + anchoredPosition_;
  Vec3 lp = transform().localPosition();
  transform().SetLocalPosition({want.x, want.y, lp.z});
  written_ = want;
  synced_ = true;
}

Vec2 RectTransform::anchoredPosition() const {
  Sync();
  return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vec2 v) { Change([&] { anchorMin_ = v; }); }
void RectTransform::SetAnchorMax(Vec2 v) { Change([&] { anchorMax_ = v; }); }
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Change([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(Vec2 v) { Change([&] { pivot_ = v; }); }
void RectTransform::SetSizeDelta(Vec2 v) { Change([&] { sizeDelta_ = v; }); }
void RectTransform::SetAnchoredPosition(Vec2 v) { Change([&] { anchoredPosition_ = v; }); }
void RectTransform::SetLayout(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 sizeDelta, Vec2 anchoredPosition) {
  Change([&] {
    anchorMin_ = anchorMin;
    anchorMax_ = anchorMax;
    pivot_ = pivot;
    sizeDelta_ = sizeDelta;
    anchoredPosition_ = anchoredPosition;
  });
}

void RectTransform::SetSize(Vec2 s) {
  Vec2 pmin, pmax;
  ParentRect(pmin, pmax);
  SetSizeDelta(s - Mul(anchorMax_ - anchorMin_, pmax - pmin));
}

Vec2 RectTransform::WorldToCanvasPoint(Vec3 world) const {
  Canvas* c = canvas();
  Vec3 p = c ? c->transform().InverseTransformPoint(world) : world;
  Vec2 s = c ? c->size() : ReferenceSize();
  return {p.x + s.x * 0.5f, s.y * 0.5f - p.y};
}

Vec3 RectTransform::CanvasPointToWorld(Vec2 cp) const {
  Canvas* c = canvas();
  Vec2 s = c ? c->size() : ReferenceSize();
  Vec3 local{cp.x - s.x * 0.5f, s.y * 0.5f - cp.y, 0};
  return c ? c->transform().TransformPoint(local) : local;
}

Rect RectTransform::GetWorldRect() const {
  Vec2 mn, mx;
  SyncChain(mn, mx);
  const Transform& t = transform();
  // Asked for every drawn element every frame, and mostly nothing under it moved: the corners
  // are taken up and down the transforms again only when something they pass through changed.
  const Canvas* c = canvas();
  WorldRectInputs in;
  in.stamp = t.Stamp();
  in.canvasStamp = c ? c->transform().Stamp() : 0;
  in.canvas = c;
  in.min = mn, in.max = mx;
  in.canvasSize = c ? c->size() : ReferenceSize();
  if (hasWorldRect_ && in.Same(worldRectInputs_)) return worldRect_;
  const Vec3 corners[4] = {{mn.x, mn.y, 0}, {mx.x, mn.y, 0}, {mn.x, mx.y, 0}, {mx.x, mx.y, 0}};
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (int i = 0; i < 4; ++i) {
    Vec2 p = WorldToCanvasPoint(t.TransformPoint(corners[i]));
    if (i == 0 || p.x < x0) x0 = p.x;
    if (i == 0 || p.x > x1) x1 = p.x;
    if (i == 0 || p.y < y0) y0 = p.y;
    if (i == 0 || p.y > y1) y1 = p.y;
  }
  worldRectInputs_ = in;
  worldRect_ = {x0, y0, x1 - x0, y1 - y0};
  hasWorldRect_ = true;
  return worldRect_;
}

Rect RectTransform::GetScreenRect() const {
  Rect r = GetWorldRect();
  Canvas* c = canvas();
  float s = c ? c->scaleFactor() : 1.0f;
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vec2 RectTransform::GetWorldPivot() const {
  Vec2 mn, mx;
  SyncChain(mn, mx);
  return WorldToCanvasPoint(transform().position());
}

bool RectTransform::Contains(Vec2 screenPoint) const {
  Canvas* c = canvas();
  Vec2 p = c ? c->ScreenToCanvasPoint(screenPoint) : screenPoint;
  return GetWorldRect().Contains(p);
}

}  // namespace engine
