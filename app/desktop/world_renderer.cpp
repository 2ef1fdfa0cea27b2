#include "app/desktop/world_renderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cmath>

#include "app/desktop/display_list.h"
#include "app/desktop/geometry.h"
#include "app/desktop/icon_cache.h"
#include "app/desktop/shape_textures.h"
#include "engine/effect.h"
#include "engine/log.h"
#include "engine/motion.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "ui/input_manager.h"

namespace Tillwright::Desktop {

using engine::Color;
using engine::Lerp;
using engine::Vec3;

namespace {

// Towards the sun: up, a little to the left and towards the viewer.
const Vec3 kLight = Vec3{-0.45f, 1.0f, -0.55f}.Normalized();

// Quat::Rotate step for step, kept inline: every part and face of the world turns with it.
[[gnu::always_inline]] inline Vec3 Turn(const engine::Quat& q, Vec3 v) {
  Vec3 u{q.x, q.y, q.z};
  Vec3 t = Vec3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vec3::Cross(u, t);
}

// Rotation and scale as columns, so a whole part maps in one step.
struct Affine {
  Vec3 cx{1, 0, 0}, cy{0, 1, 0}, cz{0, 0, 1};
  Vec3 t{};
  Vec3 Apply(Vec3 v) const { return cx * v.x + cy * v.y + cz * v.z + t; }
  Vec3 Linear(Vec3 v) const { return cx * v.x + cy * v.y + cz * v.z; }
  static Affine From(engine::Quat q, Vec3 scale, Vec3 translation) {
    Affine a;
    a.cx = Turn(q, {scale.x, 0, 0});
    a.cy = Turn(q, {0, scale.y, 0});
    a.cz = Turn(q, {0, 0, scale.z});
    a.t = translation;
    return a;
  }
  // this after inner
  Affine operator*(const Affine& inner) const {
    Affine a;
    a.cx = Linear(inner.cx);
    a.cy = Linear(inner.cy);
    a.cz = Linear(inner.cz);
    a.t = Apply(inner.t);
    return a;
  }
};

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// 0..1 from a seed and a slot.
float Random01(uint32_t seed, uint32_t i, uint32_t salt) {
  return (Hash(seed * 9781u + i * 6271u + salt * 1013u + 0x9e3779b9u) & 0xffffff) / 16777215.0f;
}

// Eight bytes a step: every part that stays put is keyed every frame.
uint64_t KeyOf(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  auto mix = [&h](uint64_t w) {
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
  };
  for (; size >= 8; p += 8, size -= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    mix(w);
  }
  if (size > 0) {
    uint64_t w = 0;
    std::memcpy(&w, p, size);
    mix(w ^ (static_cast<uint64_t>(size) << 56));
  }
  return h;
}

[[gnu::always_inline]] inline Color Lit(Color c, Vec3 normal) {
  float d = std::max(0.0f, Vec3::Dot(normal, kLight));
  float k = 0.6f + 0.4f * d;
  // A touch warmer where the sun falls, cooler in the shade.
  return {c.r * k * (1 + 0.04f * d), c.g * k, c.b * k * (1 - 0.05f * d + 0.03f), c.a};
}

// The part of a view-space triangle in front of the near plane: 0, 3 or 4 corners.
int ClipNear(Vec3 a, Vec3 b, Vec3 c, float near, Vec3 out[4]) {
  const Vec3 in[3] = {a, b, c};
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const Vec3& p = in[i];
    const Vec3& q = in[(i + 1) % 3];
    bool pin = p.z >= near, qin = q.z >= near;
    if (pin) out[n++] = p;
    if (pin != qin) out[n++] = Vec3::Lerp(p, q, (near - p.z) / (q.z - p.z));
  }
  return n;
}

// Within the band around the view that rasterisers draw well.
[[gnu::always_inline]] inline bool InGuardBand(SDL_FPoint p, engine::Vec2 screen) {
  return p.x >= -screen.x && p.x <= 2 * screen.x && p.y >= -screen.y && p.y <= 2 * screen.y;
}

// Keeps a convex screen polygon within a band around the view: rasterisers work in fixed
// point and go wrong on the far-away corners of a big ground piece seen up close.
void ClipToGuardBand(Outline& poly, engine::Vec2 screen) {
  const float x0 = -screen.x, x1 = 2 * screen.x, y0 = -screen.y, y1 = 2 * screen.y;
  bool inside = true;
  for (auto& p : poly) inside = inside && InGuardBand(p, screen);
  if (inside) return;
  static thread_local Outline out;  // reused: no allocation per face
  auto clip = [&](auto distance) {  // keeps distance(p) >= 0
    out.clear();
    for (size_t i = 0, n = poly.size(); i < n; ++i) {
      SDL_FPoint p = poly[i], q = poly[(i + 1) % n];
      float dp = distance(p), dq = distance(q);
      if (dp >= 0) out.push_back(p);
      if ((dp >= 0) != (dq >= 0)) {
        float t = dp / (dp - dq);
        out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
      }
    }
    poly.swap(out);
  };
  clip([&](SDL_FPoint p) { return p.x - x0; });
  clip([&](SDL_FPoint p) { return x1 - p.x; });
  clip([&](SDL_FPoint p) { return p.y - y0; });
  clip([&](SDL_FPoint p) { return y1 - p.y; });
}

// Wholly beyond one edge of the view (with the display list's pixel of margin): it would draw
// nothing, and a field larger than the screen has many such faces.
template <typename Points>
[[gnu::always_inline]] inline bool OffScreen(const Points& poly, engine::Vec2 screen) {
  bool left = true, right = true, above = true, below = true;
  for (const SDL_FPoint& p : poly) {
    left = left && p.x < -1;
    right = right && p.x > screen.x + 1;
    above = above && p.y < -1;
    below = below && p.y > screen.y + 1;
  }
  return left || right || above || below;
}

[[gnu::always_inline]] inline SDL_FPoint Screen(const engine::CameraProjection& p, Vec3 view) {
  Vec3 s = p.ViewportToScreen(p.ViewToViewport(view));
  return {s.x, s.y};
}

// Every point of the box (part space, put into the camera's by `toView`) lies beyond one edge
// of the view, so every face of what it holds is off screen. With all of the box in front of
// the camera, its picture lies within its eight corners' (projection keeps lines straight
// there); the extra pixel keeps rounding on the safe side of OffScreen's margin.
bool BoxOffScreen(const Affine& toView, Vec3 lo, Vec3 hi, const engine::CameraProjection& proj) {
  bool left = true, right = true, above = true, below = true;
  for (int i = 0; i < 8; ++i) {
    const Vec3 v = toView.Apply({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    if (v.z < proj.nearClip) return false;
    const SDL_FPoint p = Screen(proj, v);
    left = left && p.x < -2;
    right = right && p.x > proj.screen.x + 2;
    above = above && p.y < -2;
    below = below && p.y > proj.screen.y + 2;
  }
  return left || right || above || below;
}

void AddTraits(ModelTraits& t, const engine::ModelPart& p) {
  t.moves = t.moves || p.animation.Any();
  t.billboard = t.billboard || p.shape == engine::ModelShape::Billboard;
}

// What a look's own parts do.
ModelTraits TraitsOf(const engine::Look* look) {
  ModelTraits t;
  if (!look) return t;
  t.moves = look->animation.Any();
  for (const engine::ModelPart& p : look->parts) AddTraits(t, p);
  return t;
}

// What a model's parts do: the look's share from its memo when given.
ModelTraits TraitsOf(const engine::Look* look, const engine::Model& model, const ModelTraits* ofLook) {
  ModelTraits t = ofLook ? *ofLook : TraitsOf(look);
  for (const engine::ModelPart& p : model.parts) AddTraits(t, p);
  return t;
}

}  // namespace

engine::Camera* WorldRenderer::PickCamera() {
  if (auto* input = Tillwright::Manager::InputManager::Instance())
    if (engine::Camera* active = input->ActiveCamera(); active && active->isActiveAndEnabled()) return active;
  if (engine::Camera* main = engine::Camera::main(); main && main->isActiveAndEnabled()) return main;
  auto all = engine::Camera::allCameras();
  return all.empty() ? nullptr : all.front();
}

const WorldRenderer::CornerMesh& WorldRenderer::Mesh(engine::ModelShape shape, int segments) {
  auto key = std::make_pair(static_cast<int>(shape), segments);
  auto it = meshes_.find(key);
  if (it == meshes_.end()) {
    CornerMesh mesh;
    // Corners are the same when their bits are: a -0 stays apart from a 0.
    std::map<std::array<uint32_t, 3>, uint32_t> seen;
    auto corner = [&](Vec3 v) {
      std::array<uint32_t, 3> bits;
      std::memcpy(bits.data(), &v, sizeof bits);
      auto [at, added] = seen.emplace(bits, static_cast<uint32_t>(mesh.corners.size()));
      if (added) mesh.corners.push_back(v);
      mesh.triangles.push_back(at->second);
    };
    for (const engine::MeshTriangle& t : engine::BuildShapeMesh(shape, segments)) {
      corner(t.a);
      corner(t.b);
      corner(t.c);
    }
    if (!mesh.corners.empty()) mesh.lo = mesh.hi = mesh.corners.front();
    for (const Vec3& c : mesh.corners) {
      mesh.lo = {std::min(mesh.lo.x, c.x), std::min(mesh.lo.y, c.y), std::min(mesh.lo.z, c.z)};
      mesh.hi = {std::max(mesh.hi.x, c.x), std::max(mesh.hi.y, c.y), std::max(mesh.hi.z, c.z)};
    }
    it = meshes_.emplace(key, std::move(mesh)).first;
  }
  return it->second;
}

WorldRenderer::~WorldRenderer() {
  DropLayer();
}

void WorldRenderer::DropLayer() {
  if (!layer_) return;
  ForgetPixels(layer_);
  SDL_DestroyTexture(layer_);
  layer_ = nullptr;
}

const engine::Look* WorldRenderer::LookOf(const engine::Model& model, LookMemo** slot) {
  if (model.look.empty()) return nullptr;
  // Asked for every model every frame, and a model keeps its look for long: its name is
  // compared instead of looked up among all the looks.
  if (!*slot) *slot = &lookMemo_[&model];
  LookMemo& memo = **slot;
  if (memo.look && memo.name == model.look) return memo.look;
  memo.name = model.look;
  memo.look = FindLook(model.look);
  memo.ofLook = TraitsOf(memo.look);
  return memo.look;
}

const engine::Look* WorldRenderer::FindLook(const std::string& name) {
  if (const engine::Look* look = looks_.Find(name)) return look;
  if (warned_.insert(name).second) engine::Log::Warning("World look not found, drawn as a marker: " + name);
  static const engine::Look kMissing = [] {
    engine::Look l;
    engine::ModelPart p;
    p.shape = engine::ModelShape::Box;
    p.color = Color{1, 0, 1, 1};
    p.size = {0.3f, 0.3f, 0.3f};
    p.offset = {0, 0.15f, 0};
    l.parts.push_back(p);
    return l;
  }();
  return &kMissing;
}

void WorldRenderer::AddModel(DrawList& list, const engine::Model& model, const engine::Look* look,
                             const engine::CameraProjection& proj, Seen* seen) {
  // The model's entry in parts_, looked up once and kept.
  auto entry = [&]() -> CachedModel& {
    if (seen && seen->cached) return *seen->cached;
    CachedModel& found = parts_[&model];
    if (seen) seen->cached = &found;
    return found;
  };
  const engine::Transform& tr = model.transform();
  Seen placement;
  Seen& at = seen ? *seen : placement;
  if (!at.placed || at.stamp != tr.Stamp()) {
    at.placed = true;
    at.stamp = tr.Stamp();
    at.rotation = tr.rotation();
    at.position = tr.position();
    at.scale = tr.lossyScale();
  }
  const double time = ambientTime_ + model.animationOffset;
  const bool still = engine::motion::Reduced();
  // Most of a scene stands still: a model that moves by itself only while held, and one with a
  // billboard never (its icon is asked for every frame, or the icon cache lets it go).
  const bool animated = look && look->animation.Any();
  const LookMemo* known = seen && seen->look && seen->look->look == look ? seen->look : nullptr;
  const ModelTraits traits = TraitsOf(look, model, known ? &known->ofLook : nullptr);
  const bool moves = traits.moves, billboard = traits.billboard;
  ModelMemo* memo = nullptr;
  if ((!moves || held_) && !billboard) {
    CachedModel& cached = entry();
    cached.frame = frame_;
    memo = &cached.memo;
    auto sameTint = [](const Color& a, const Color& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (memo->made && memo->projKey == projKey_ && memo->stamp == tr.Stamp() && memo->look == look &&
        sameTint(memo->tint, model.tint) && memo->castShadow == model.castShadow && memo->still == still &&
        (!moves || memo->time == time) && memo->codeParts == model.parts) {
      // Drawn from the memo itself: its vertices are not copied on the way.
      for (PartDraw d : memo->parts) {
        d.from = memo->vertices.data() + d.first;
        list.parts.push_back(d);
      }
      list.shadows.insert(list.shadows.end(), memo->shadows.begin(), memo->shadows.end());
      return;
    }
  }
  const size_t firstVertex = list.vertices.size(), firstPart = list.parts.size(), firstShadow = list.shadows.size();
  Affine world = Affine::From(at.rotation, at.scale, at.position);
  Affine lookXf;
  bool ground = look && look->ground;
  if (look) {
    engine::ModelPose pose = engine::EvaluateAnimation(look->animation, time, still);
    lookXf = Affine::From(pose.rotation, look->scale * pose.scale, pose.offset);
    if (look->shadow > 0 && model.castShadow) {
      const Vec3 s = at.scale;
      float r = look->shadow * std::max(std::abs(s.x), std::abs(s.z)) * look->scale.x;
      list.shadows.push_back({at.position + Vec3{0, 0.01f, 0}, r, model.tint.a});
    }
  }
  const Affine toWorld = world * lookXf;

  CachedModel* cachedModel = nullptr;
  auto addPart = [&](const engine::ModelPart& part, bool fromCode, int index) {
    Color base = fromCode ? looks_.PartColor(part) : part.color;
    Color tint = model.tint;
    base = {base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * tint.a};
    if (base.a <= 0.002f) return;
    engine::ModelPose pose = engine::EvaluateAnimation(part.animation, time, still);
    Vec3 center = part.offset + pose.offset;
    Affine partXf = Affine::From(engine::Quat::FromEuler(part.rotation) * pose.rotation, part.size * pose.scale, center);
    Affine full = toWorld * partXf;
    Vec3 centerView = proj.WorldToView(full.t);
    if (centerView.z < proj.nearClip || centerView.z > proj.farClip) return;

    PartDraw draw;
    draw.depth = centerView.z;
    draw.pass = ground ? (part.shape == engine::ModelShape::Quad ? 0 : 1) : 2;
    draw.first = list.vertices.size();

    if (part.shape == engine::ModelShape::Billboard) {
      // Faces the camera: its size in world units, scaled like the object.
      float hx = 0.5f * (full.Linear({1, 0, 0})).Length();
      float hy = 0.5f * (full.Linear({0, 1, 0})).Length();
      SDL_FPoint k[4] = {Screen(proj, centerView + Vec3{-hx, hy, 0}), Screen(proj, centerView + Vec3{hx, hy, 0}),
                         Screen(proj, centerView + Vec3{hx, -hy, 0}), Screen(proj, centerView + Vec3{-hx, -hy, 0})};
      SDL_Color c = ToSdl(base);
      SDL_Texture* tex = part.sprite.empty() ? nullptr : icons_.Get(part.sprite, std::abs(k[2].y - k[0].y));
      if (tex) {
        draw.texture = tex;
        SDL_Vertex a{k[0], c, {0, 0}}, b{k[1], c, {1, 0}}, cc{k[2], c, {1, 1}}, d{k[3], c, {0, 1}};
        list.vertices.insert(list.vertices.end(), {a, b, cc, a, cc, d});
      } else {
        SDL_FPoint mid{(k[0].x + k[2].x) * 0.5f, (k[0].y + k[2].y) * 0.5f};
        float rx = std::abs(k[1].x - k[0].x) * 0.5f, ry = std::abs(k[2].y - k[0].y) * 0.5f;
        Outline o = EllipseOutline(mid, rx, ry, 20);
        for (size_t i = 0; i < o.size(); ++i)
          list.vertices.insert(list.vertices.end(), {SDL_Vertex{mid, c, {0, 0}}, SDL_Vertex{o[i], c, {0, 0}},
                                             SDL_Vertex{o[(i + 1) % o.size()], c, {0, 0}}});
      }
    } else {
      // Round shapes far away or tiny get fewer facets: the same picture for far fewer triangles.
      int segments = part.segments > 0 ? part.segments : engine::ModelPart::kDefaultSegments;
      if (part.shape == engine::ModelShape::Sphere || part.shape == engine::ModelShape::Cylinder ||
          part.shape == engine::ModelShape::Cone) {
        float radius = 0.5f * std::max({full.cx.Length(), full.cy.Length(), full.cz.Length()});
        float pixels = radius / proj.WorldUnitsPerPixel(std::max(centerView.z, proj.nearClip));
        int lod = std::max(part.shape == engine::ModelShape::Sphere ? 4 : 5, static_cast<int>(pixels * 0.7f));
        segments = std::min(segments, lod);
      }
      // A part that stays put, seen the same way, gives the same triangles: most of a calm scene
      // is projected once, not every frame. One that moves by itself is kept only while held.
      CachedPart* cached = nullptr;
      uint64_t key = 0;
      const bool partMoves = animated || part.animation.Any();
      if (!partMoves || held_) {
        key = KeyOf(projKey_, &full, sizeof full);
        if (partMoves) key = KeyOf(key, &time, sizeof time);
        key = KeyOf(key, &base, sizeof base);
        const int what[2] = {static_cast<int>(part.shape), segments};
        key = KeyOf(key, what, sizeof what);
        if (!cachedModel) {
          cachedModel = &entry();
          cachedModel->frame = frame_;
        }
        if (cachedModel->parts.size() <= static_cast<size_t>(index)) cachedModel->parts.resize(index + 1);
        cached = &cachedModel->parts[index];
        if (cached->key == key) {
          list.vertices.insert(list.vertices.end(), cached->vertices.begin(), cached->vertices.end());
          draw.count = list.vertices.size() - draw.first;
          if (draw.count > 0) list.parts.push_back(draw);
          return;
        }
      }
      Outline& screen = outline_;
      // Straight from the part's space into the camera's: one step per corner.
      Affine toView;
      toView.cx = Turn(proj.inverseRotation, full.cx);
      toView.cy = Turn(proj.inverseRotation, full.cy);
      toView.cz = Turn(proj.inverseRotation, full.cz);
      toView.t = proj.WorldToView(full.t);
      const CornerMesh& mesh = Mesh(part.shape, segments);
      if (BoxOffScreen(toView, mesh.lo, mesh.hi, proj)) {
        // Wholly off screen (most of a late game's moving parts): nothing of it is drawn.
        if (cached) {
          cached->vertices.clear();
          cached->key = key;
        }
        return;
      }
      cornerViews_.resize(mesh.corners.size());
      for (size_t i = 0; i < mesh.corners.size(); ++i) cornerViews_[i] = toView.Apply(mesh.corners[i]);
      // Mostly every corner is in front of the camera: then each is put on the screen once and
      // a face needs no clipping at the near plane.
      bool allInFront = true;
      for (const Vec3& v : cornerViews_) allInFront = allInFront && v.z >= proj.nearClip;
      if (allInFront) {
        cornerScreens_.resize(mesh.corners.size());
        for (size_t i = 0; i < mesh.corners.size(); ++i) cornerScreens_[i] = Screen(proj, cornerViews_[i]);
      }
      // The faces' corners gather here and join the list once per part.
      std::vector<SDL_Vertex>& out = faceVertices_;
      if (out.size() < mesh.triangles.size()) out.resize(mesh.triangles.size());
      size_t written = 0;
      auto emit = [&](SDL_FPoint at, SDL_Color c) {
        if (written == out.size()) out.resize(2 * written);
        out[written++] = SDL_Vertex{at, c, {0, 0}};
      };
      for (size_t ti = 0; ti + 2 < mesh.triangles.size(); ti += 3) {
        const uint32_t ia = mesh.triangles[ti], ib = mesh.triangles[ti + 1], ic = mesh.triangles[ti + 2];
        const Vec3 va = cornerViews_[ia], vb = cornerViews_[ib], vc = cornerViews_[ic];
        Vec3 nv = Vec3::Cross(vb - va, vc - va);
        bool facing = proj.orthographic ? nv.z < 0 : Vec3::Dot(nv, va) < 0;
        if (!facing) continue;
        Vec3 n = Turn(proj.rotation, nv).Normalized();  // the world normal: turning keeps crosses
        SDL_Color c = ToSdl(Lit(base, n));
        if (allInFront) {
          const SDL_FPoint a = cornerScreens_[ia], b = cornerScreens_[ib], d = cornerScreens_[ic];
          if (OffScreen(std::array<SDL_FPoint, 3>{a, b, d}, proj.screen)) continue;
          if (InGuardBand(a, proj.screen) && InGuardBand(b, proj.screen) && InGuardBand(d, proj.screen)) {
            emit(a, c);
            emit(b, c);
            emit(d, c);
            continue;
          }
          screen.assign({a, b, d});
        } else {
          Vec3 poly[4];
          int count = ClipNear(va, vb, vc, proj.nearClip, poly);
          if (count < 3) continue;
          screen.clear();
          for (int i = 0; i < count; ++i) screen.push_back(Screen(proj, poly[i]));
          if (OffScreen(screen, proj.screen)) continue;
        }
        ClipToGuardBand(screen, proj.screen);
        for (size_t i = 1; i + 1 < screen.size(); ++i) {
          emit(screen[0], c);
          emit(screen[i], c);
          emit(screen[i + 1], c);
        }
      }
      list.vertices.insert(list.vertices.end(), out.begin(), out.begin() + static_cast<long>(written));
      if (cached) {
        cached->vertices.assign(out.begin(), out.begin() + static_cast<long>(written));
        cached->key = key;
      }
    }
    draw.count = list.vertices.size() - draw.first;
    if (draw.count > 0) list.parts.push_back(draw);
  };
  int index = 0;
  if (look)
    for (auto& p : look->parts) addPart(p, false, index++);
  for (auto& p : model.parts) addPart(p, true, index++);
  if (memo) {
    memo->made = true;
    memo->projKey = projKey_;
    memo->stamp = tr.Stamp();
    memo->look = look;
    memo->tint = model.tint;
    memo->castShadow = model.castShadow;
    memo->still = still;
    memo->time = time;
    memo->codeParts = model.parts;
    memo->vertices.assign(list.vertices.begin() + static_cast<long>(firstVertex), list.vertices.end());
    memo->parts.assign(list.parts.begin() + static_cast<long>(firstPart), list.parts.end());
    for (PartDraw& d : memo->parts) d.first -= firstVertex;
    memo->shadows.assign(list.shadows.begin() + static_cast<long>(firstShadow), list.shadows.end());
  }
}

void WorldRenderer::PlaceShadows(const engine::CameraProjection& proj) {
  shadowCopies_.clear();
  Color shadow = looks_.ResolveColor("shadow").value_or(Color{0.16f, 0.21f, 0.1f, 1});
  for (const ShadowDraw& s : standing_.shadows) {
    Vec3 cv = proj.WorldToView(s.center);
    if (cv.z < proj.nearClip) continue;
    // A soft disc on the ground: seen through a camera without roll, the projected circle is an
    // upright ellipse; its bounding box is close enough and draws as one quick stretched copy.
    const Vec3 rim[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    bool ok = true;
    for (int i = 0; i < 4 && ok; ++i) {
      Vec3 v = proj.WorldToView(s.center + rim[i] * s.radius);
      ok = v.z >= proj.nearClip;
      SDL_FPoint p = Screen(proj, v);
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (!ok || x1 - x0 < 1 || y1 - y0 < 0.5f) continue;
    Color c = shadow;
    c.a = 0.34f * s.alpha;
    shadowCopies_.push_back({{x0, y0, x1 - x0, y1 - y0}, ToSdl(c)});
  }
}

void WorldRenderer::DrawShadows(GeometryBatch& batch) {
  for (const ShadowCopy& s : shadowCopies_) {
    // At its drawn size where the renderer would stretch it pixel for pixel: the same pixels,
    // and a window that draws only what changed need not draw the whole of it.
    const int w = static_cast<int>(s.target.w), h = static_cast<int>(s.target.h);
    SDL_Texture* sized = s.color.a < 255 ? shapes_.SoftDiscAt(w, h) : nullptr;
    if (sized)
      batch.Copy(sized, nullptr, {s.target.x, s.target.y, static_cast<float>(w), static_cast<float>(h)}, s.color);
    else
      batch.Copy(shapes_.SoftDisc(), nullptr, s.target, s.color);
  }
}

void WorldRenderer::DrawEffects(GeometryBatch& batch, engine::Scene& scene, const engine::CameraProjection& proj) {
  std::vector<Particle>& particles = particles_;
  particles.clear();
  for (engine::Effect* fx : effects_.Active(scene)) {
    if (!fx->enabled() || fx->Finished()) continue;
    passingEffects_ = passingEffects_ || fx->lifetime >= 0;
    const engine::EffectLook& look = looks_.FindEffect(fx->kind);
    const float life = fx->lifetime > 0 ? fx->lifetime : look.duration;
    const engine::Transform& tr = fx->transform();
    Vec3 ls = tr.lossyScale();
    float scale = fx->scale * std::max({std::abs(ls.x), std::abs(ls.y), std::abs(ls.z)});
    Vec3 origin = tr.position() + Vec3{0, look.rise * scale, 0};
    for (int i = 0; i < look.count; ++i) {
      float u;
      if (fx->lifetime >= 0) {
        u = fx->elapsed / std::max(life, 1e-3f);
      } else if (look.loop) {
        u = static_cast<float>(std::fmod(fx->elapsed / look.duration + static_cast<float>(i) / look.count, 1.0));
      } else {
        u = fx->elapsed / look.duration;
      }
      if (u < 0 || u >= 1) continue;
      uint32_t seed = fx->seed + (fx->lifetime < 0 && look.loop
                                      ? static_cast<uint32_t>(fx->elapsed / look.duration + static_cast<float>(i) / look.count) * 7919u
                                      : 0u);
      float r1 = Random01(seed, i, 1), r2 = Random01(seed, i, 2), r3 = Random01(seed, i, 3);
      float r4 = Random01(seed, i, 4), r5 = Random01(seed, i, 5);
      Vec3 dir;
      Vec3 start{};
      switch (look.spread) {
        case engine::EffectLook::Spread::Sphere: {
          float z = r1 * 2 - 1, a = r2 * 2 * kPi, rr = std::sqrt(std::max(0.0f, 1 - z * z));
          dir = {rr * std::cos(a), z, rr * std::sin(a)};
          break;
        }
        case engine::EffectLook::Spread::Ring: {
          float a = (static_cast<float>(i) + r1 * 0.6f) / look.count * 2 * kPi;
          dir = Vec3{std::cos(a), 0.15f + 0.3f * r2, std::sin(a)}.Normalized();
          break;
        }
        case engine::EffectLook::Spread::Up: {
          float a = r1 * 2 * kPi, rad = 0.35f * std::sqrt(r2);
          start = {std::cos(a) * rad, 0, std::sin(a) * rad};
          dir = Vec3{std::cos(a) * 0.15f, 1, std::sin(a) * 0.15f}.Normalized();
          break;
        }
        case engine::EffectLook::Spread::Fountain: {
          float a = r1 * 2 * kPi, tilt = 0.25f + 0.45f * r2;
          dir = Vec3{std::cos(a) * tilt, 1, std::sin(a) * tilt}.Normalized();
          break;
        }
      }
      float speed = engine::Lerp(look.speedMin, look.speedMax, r3);
      float t = u * (fx->lifetime >= 0 ? life : look.duration);
      float travel = look.drag > 0 ? speed * (1 - std::exp(-look.drag * t)) / look.drag : speed * t;
      Vec3 p = origin + (start + dir * travel + Vec3{0, -0.5f * look.gravity * t * t, 0}) * scale;
      Vec3 v = proj.WorldToView(p);
      if (v.z < proj.nearClip) continue;
      float size = engine::Lerp(look.sizeMin, look.sizeMax, r4) * engine::Lerp(1, look.grow, u) * scale;
      float radius = 0.5f * size / proj.WorldUnitsPerPixel(v.z);
      if (radius < 0.3f) continue;
      float alpha = std::min(1.0f, u / 0.08f) * std::min(1.0f, (1 - u) / 0.4f);
      Color c = look.colors.empty() ? Color::White() : look.colors[static_cast<size_t>(r5 * look.colors.size()) % look.colors.size()];
      // A coloured effect leans towards its own colour and keeps a little of the look's variety.
      const Color& tint = fx->color;
      if (tint.r < 0.999f || tint.g < 0.999f || tint.b < 0.999f)
        c = {Lerp(c.r, tint.r, 0.65f), Lerp(c.g, tint.g, 0.65f), Lerp(c.b, tint.b, 0.65f), c.a};
      c.a *= tint.a * alpha;
      particles.push_back({v.z, Screen(proj, v), radius, (r1 + u * 0.5f) * 2 * kPi, ToSdl(c), static_cast<int>(look.particle)});
    }
  }
  std::sort(particles.begin(), particles.end(), [](const Particle& a, const Particle& b) { return a.depth > b.depth; });
  for (const Particle& p : particles) {
    switch (static_cast<engine::EffectLook::Particle>(p.shape)) {
      case engine::EffectLook::Particle::Disc:
        batch.Copy(shapes_.Disc(), nullptr, {p.at.x - p.radius, p.at.y - p.radius, 2 * p.radius, 2 * p.radius}, p.color);
        break;
      case engine::EffectLook::Particle::Cloud:
        batch.Copy(shapes_.SoftDisc(), nullptr, {p.at.x - p.radius * 1.2f, p.at.y - p.radius * 1.2f, 2.4f * p.radius, 2.4f * p.radius},
                   p.color);
        break;
      case engine::EffectLook::Particle::Star: {
        Outline o;
        for (int k = 0; k < 10; ++k) {
          float a = p.spin + k * kPi / 5;
          float r = (k % 2 == 0) ? p.radius : p.radius * 0.45f;
          o.push_back({p.at.x + std::cos(a) * r, p.at.y + std::sin(a) * r});
        }
        FillFan(batch, p.at, o, p.color);
        break;
      }
      case engine::EffectLook::Particle::Spark: {
        float c = std::cos(p.spin), s = std::sin(p.spin);
        Outline o = {{p.at.x + c * p.radius * 1.4f, p.at.y + s * p.radius * 1.4f},
                     {p.at.x - s * p.radius * 0.4f, p.at.y + c * p.radius * 0.4f},
                     {p.at.x - c * p.radius * 1.4f, p.at.y - s * p.radius * 1.4f},
                     {p.at.x + s * p.radius * 0.4f, p.at.y - c * p.radius * 0.4f}};
        FillConvex(batch, o, p.color, 1.0f);
        break;
      }
    }
  }
}

void WorldRenderer::EmitParts(GeometryBatch& batch, DrawList& list) {
  // By pass, then far to near, then as added: a stable order without the buffer a stable sort
  // takes every frame. Depths are ordered as their bits are, so that one that is not a number
  // still sorts somewhere.
  auto nearness = [](float depth) {
    const uint32_t bits = std::bit_cast<uint32_t>(depth + 0.0f);  // -0 as 0
    return bits & 0x80000000u ? bits : ~bits & 0x7fffffffu;
  };
  for (size_t i = 0; i < list.parts.size(); ++i) list.parts[i].order = static_cast<uint32_t>(i);
  std::sort(list.parts.begin(), list.parts.end(), [&](const PartDraw& a, const PartDraw& b) {
    if (a.pass != b.pass) return a.pass < b.pass;
    const uint32_t na = nearness(a.depth), nb = nearness(b.depth);
    if (na != nb) return na < nb;
    return a.order < b.order;
  });
  for (const PartDraw& p : list.parts) {
    const SDL_Vertex* v = p.from ? p.from : list.vertices.data() + p.first;
    if (p.texture) {
      // A billboard: upright on the screen, so one stretched copy.
      const SDL_Vertex& a = v[0];
      const SDL_Vertex& c = v[2];
      batch.Copy(p.texture, nullptr,
                 {std::min(a.position.x, c.position.x), std::min(a.position.y, c.position.y),
                  std::abs(c.position.x - a.position.x), std::abs(c.position.y - a.position.y)},
                 a.color);
      continue;
    }
    batch.Triangles(v, p.count);
  }
}

void WorldRenderer::DrawGround(GeometryBatch& batch, Color sky, SDL_FPoint size) {
  // Sky: the camera's background, a little lighter towards the top.
  shapes_.VerticalGradient(batch, {0, 0, size.x, size.y}, ToSdl(Shade(sky, 1.08f)), ToSdl(Shade(sky, 0.94f)));
  EmitParts(batch, ground_);
  batch.Flush();
}

void WorldRenderer::Draw(GeometryBatch& batch, engine::Scene& scene, const engine::Camera& camera, SDL_FPoint size) {
  const engine::CameraProjection proj = camera.Projection();
  const double now = engine::Time::time;
  if (holdAmbient_ && !held_) heldAt_ = now - ambientLag_;
  if (!holdAmbient_ && held_) ambientLag_ = now - heldAt_;
  held_ = holdAmbient_;
  ambientTime_ = held_ ? heldAt_ : now - ambientLag_;
  Color sky = camera.backgroundColor;
  sky.a = 1;
  ground_.Clear();
  standing_.Clear();
  key_.clear();
  stamps_.clear();
  // What the ground layer shows, as numbers: the camera, the sky, the ground.
  key_.insert(key_.end(), {proj.position.x, proj.position.y, proj.position.z});
  key_.insert(key_.end(), {proj.rotation.x, proj.rotation.y, proj.rotation.z, proj.rotation.w,
                           proj.orthographic ? 1.0f : 0.0f, proj.orthographicSize, proj.tanHalfFov,
                           proj.screen.x, proj.screen.y, sky.r, sky.g, sky.b});
  {
    const float view[] = {proj.position.x, proj.position.y, proj.position.z, proj.rotation.x, proj.rotation.y,
                          proj.rotation.z, proj.rotation.w, proj.orthographic ? 1.0f : 0.0f, proj.orthographicSize,
                          proj.tanHalfFov, proj.aspect, proj.nearClip, proj.farClip, proj.screen.x, proj.screen.y};
    projKey_ = KeyOf(0xcbf29ce484222325ull, view, sizeof view);
  }
  ++frame_;
  passingEffects_ = false;
  groundModels_.clear();
  const std::vector<engine::Model*>& active = models_.Active(scene);
  if (seenOrder_ != models_.activeOrder || seenActivity_ != models_.activeActivity || seen_.size() != active.size()) {
    seen_.assign(active.size(), Seen{});
    seenOrder_ = models_.activeOrder;
    seenActivity_ = models_.activeActivity;
  }
  for (size_t i = 0; i < active.size(); ++i) {
    engine::Model* m = active[i];
    if (!m->enabled()) continue;
    const engine::Look* look = LookOf(*m, &seen_[i].look);
    if (look && look->ground) {
      groundModels_.push_back({m, look});
      // The placement by the transform's stamp (it moves with any change of it or above it),
      // the look by what it names: no walk up the parents for every piece of ground.
      stamps_.push_back(m->transform().Stamp());
      stamps_.push_back(reinterpret_cast<uintptr_t>(look));
      key_.insert(key_.end(), {m->tint.r, m->tint.g, m->tint.b, m->tint.a, static_cast<float>(m->parts.size())});
      if (TraitsOf(look, *m, &seen_[i].look->ofLook).moves)
        key_.push_back(static_cast<float>(ambientTime_ + m->animationOffset));
    } else {
      AddModel(standing_, *m, look, proj, &seen_[i]);
    }
  }
  SDL_Renderer* renderer = batch.renderer();
  int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
  if (SDL_RenderTargetSupported(renderer) &&
      (!layer_ || layerW_ != w || layerH_ != h || layerOwner_ != renderer || layerMade_ != layerFormat_)) {
    DropLayer();
    layer_ = SDL_CreateTexture(renderer, layerFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    if (layer_) SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    layerW_ = w, layerH_ = h, layerOwner_ = renderer, layerMade_ = layerFormat_;
    layerKept_ = false;
    layerKey_.clear();
    layerStamps_.clear();
  }
  batch.Flush();
  // The ground's parts are needed only where it is drawn anew: mostly the layer is copied.
  const bool groundDrawn = !layer_ || key_ != layerKey_ || stamps_ != layerStamps_;
  if (groundDrawn)
    for (const auto& [m, look] : groundModels_) AddModel(ground_, *m, look, proj);
  if (layer_ && groundDrawn) {
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    if (SDL_SetRenderTarget(renderer, layer_) == 0) {
      {
        GeometryBatch direct(renderer);  // into the layer now, whether or not the frame is kept
        DrawGround(direct, sky, size);
      }
      SDL_SetRenderTarget(renderer, nullptr);
      SDL_RenderSetViewport(renderer, &viewport);
      TextureChanged(layer_);
      layerKept_ = false;
      layerKey_ = key_;
      layerStamps_ = stamps_;
    } else {
      DropLayer();
    }
  }
  if (layer_ && keepLayer_ && !layerKept_ && !groundDrawn) {
    // Kept once the layer has lasted a frame (not while the camera pans and it changes every
    // frame): from then on it is copied row by row.
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    if (SDL_SetRenderTarget(renderer, layer_) == 0) {
      std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
      if (SDL_RenderReadPixels(renderer, nullptr, layerFormat_, pixels.data(), w * 4) == 0)
        KeepPixels(layer_, w, h, layerFormat_, std::move(pixels));
      SDL_SetRenderTarget(renderer, nullptr);
      SDL_RenderSetViewport(renderer, &viewport);
    }
    layerKept_ = true;
  }
  if (layer_) batch.Copy(layer_, nullptr, {0, 0, size.x, size.y}, SDL_Color{255, 255, 255, 255});
  else DrawGround(batch, sky, size);
  // Over the layer, not in it: growing crops change their shadows a little every frame, and a
  // few small copies cost far less than drawing the whole ground again.
  PlaceShadows(proj);
  DrawShadows(batch);

  EmitParts(batch, standing_);
  DrawEffects(batch, scene, proj);
  batch.Flush();
  // Parts not seen for a while (gone, moved, or seen from elsewhere) are let go.
  if (frame_ % 30 == 0) {
    std::erase_if(parts_, [this](const auto& e) { return frame_ - e.second.frame > 30; });
    for (Seen& s : seen_) s.cached = nullptr;
  }
  // Models come and go (a freed model's address may come back with another look: the name tells).
  if (lookMemo_.size() > 2 * models_.Of(scene).size() + 64) {
    lookMemo_.clear();
    for (Seen& s : seen_) s.look = nullptr;
  }
}

}  // namespace Tillwright::Desktop
