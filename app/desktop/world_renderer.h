#pragma once
// Draws the world: every active Model of the scene as flat-shaded low-poly parts, projected by
// the world camera (the same CameraProjection that input and world panels use), then the
// Effects as particle bursts.
//
// The camera: the input manager's active camera (the camera of the world on show, which taps
// are aimed with) when it is enabled on an active object; else Camera::main() (set, or tagged
// "MainCamera"); else the first enabled camera of the scene in hierarchy order.
//
// Order: the ground looks (flat quads first, then the rest far to near; kept in a texture while
// they do not change), the soft shadow blobs on the ground, then every other part far to near
// (the painter's order by each part's centre: parts are convex, so back-face culling settles the
// rest), then effect particles.
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/scene_order.h"
#include "engine/camera.h"
#include "engine/model.h"

namespace engine {
class Effect;
class Scene;
}

namespace Tillwright::Desktop {

class GeometryBatch;
class IconCache;
class ShapeTextures;

// What a model's parts do, as far as drawing it goes.
struct ModelTraits {
  bool moves = false;      // an idle motion of the look or of a part
  bool billboard = false;  // a part that faces the camera
};

class WorldRenderer {
 public:
  WorldRenderer(const engine::LookLibrary& looks, IconCache& icons, ShapeTextures& shapes)
      : looks_(looks), icons_(icons), shapes_(shapes) {}
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  static engine::Camera* PickCamera();
  // The view is `size` pixels (the Screen size the camera projects onto).
  void Draw(GeometryBatch& batch, engine::Scene& scene, const engine::Camera& camera, SDL_FPoint size);
  // The last frame showed an effect that ends (a burst, not an endless sparkle).
  bool PassingEffects() const { return passingEffects_; }
  // Held, the looks' own motion (swaying, bobbing, turning) stands still, and goes on from there
  // when let go: under a popup's veil the field rests instead of being drawn again and again.
  void HoldAmbient(bool hold) { holdAmbient_ = hold; }
  // The pixel format of what the frame is drawn into, when known: the ground's layer is kept
  // in it, so that copying it is a plain copy of rows.
  // `keep`: the layer's pixels are kept beside it (KeepPixels), for a frame drawn into a surface.
  void SetLayerFormat(Uint32 format, bool keep) { layerFormat_ = format, keepLayer_ = keep; }

 private:
  struct PartDraw {
    float depth = 0;
    int pass = 0;  // 0 ground quads, 1 other ground parts, 2 standing parts
    uint32_t order = 0;  // as added
    size_t first = 0, count = 0;
    // Where its vertices are: a kept model's memo (which stays as it is until the model is next
    // drawn), or else the list's own from `first`.
    const SDL_Vertex* from = nullptr;
    SDL_Texture* texture = nullptr;
  };
  struct ShadowDraw {
    engine::Vec3 center;
    float radius;
    float alpha;
  };
  struct DrawList {
    std::vector<SDL_Vertex> vertices;
    std::vector<PartDraw> parts;
    std::vector<ShadowDraw> shadows;
    void Clear() {
      vertices.clear();
      parts.clear();
      shadows.clear();
    }
  };
  // A shape's triangles by their shared corners: each corner is turned into the camera's
  // space (and onto the screen) once per part, not once for every triangle it belongs to.
  struct CornerMesh {
    std::vector<engine::Vec3> corners;
    std::vector<uint32_t> triangles;  // three corners each
    engine::Vec3 lo{}, hi{};          // the box the corners lie in
  };
  const CornerMesh& Mesh(engine::ModelShape shape, int segments);
  struct LookMemo;
  struct CachedModel;
  // `slot`: where the model's memo is kept between calls (nullptr at first).
  const engine::Look* LookOf(const engine::Model& model, LookMemo** slot);
  const engine::Look* FindLook(const std::string& name);
  struct Seen;
  // `seen`, if given: what is kept of the model between calls.
  void AddModel(DrawList& list, const engine::Model& model, const engine::Look* look,
                const engine::CameraProjection& proj, Seen* seen = nullptr);
  void EmitParts(GeometryBatch& batch, DrawList& list);
  // The sky and the ground looks.
  void DrawGround(GeometryBatch& batch, engine::Color sky, SDL_FPoint size);
  // The shadow blobs on the ground, as screen copies, then drawn.
  void PlaceShadows(const engine::CameraProjection& proj);
  void DrawShadows(GeometryBatch& batch);
  void DrawEffects(GeometryBatch& batch, engine::Scene& scene, const engine::CameraProjection& proj);
  void DropLayer();

  const engine::LookLibrary& looks_;
  IconCache& icons_;
  ShapeTextures& shapes_;
  std::map<std::pair<int, int>, CornerMesh> meshes_;
  std::vector<engine::Vec3> cornerViews_;
  std::vector<SDL_FPoint> cornerScreens_;
  std::vector<SDL_Vertex> faceVertices_;
  DrawList ground_, standing_;
  std::vector<std::pair<const engine::Model*, const engine::Look*>> groundModels_;
  std::set<std::string> warned_;
  struct LookMemo {
    std::string name;
    const engine::Look* look = nullptr;
    ModelTraits ofLook;  // of the look alone: a look does not change, and its parts lie far apart
  };
  std::unordered_map<const engine::Model*, LookMemo> lookMemo_;
  // The screen triangles of each part that stays put, with a key of what they were made from
  // (its placement, colour and shape, and the camera): by model, then by the part's place in
  // it, so a frame looks up each model once.
  struct CachedPart {
    uint64_t key = 0;
    std::vector<SDL_Vertex> vertices;
  };
  // A whole model that stays put: what it added to its list, and everything that was made from.
  // Its transform is known by its stamp, which moves with any change of it or above it.
  struct ModelMemo {
    bool made = false;
    uint64_t projKey = 0;
    unsigned long long stamp = 0;
    const engine::Look* look = nullptr;
    engine::Color tint;
    bool castShadow = false, still = false;
    double time = 0;  // a moving model's, while held
    std::vector<engine::ModelPart> codeParts;
    std::vector<SDL_Vertex> vertices;
    std::vector<PartDraw> parts;  // `first` from the memo's own vertices
    std::vector<ShadowDraw> shadows;
  };
  struct CachedModel {
    uint64_t frame = 0;
    std::vector<CachedPart> parts;
    ModelMemo memo;
  };
  std::unordered_map<const engine::Model*, CachedModel> parts_;
  // For each of the scene's active models, in its order: its entries in lookMemo_ and parts_,
  // so that a frame looks neither up by the model (entries stay where they are until erased).
  // And where in the world it stands, by its transform's stamp: a moving part's model mostly
  // stays where it is, and the walk up its parents is made once.
  struct Seen {
    LookMemo* look = nullptr;
    CachedModel* cached = nullptr;
    bool placed = false;
    unsigned long long stamp = 0;
    engine::Quat rotation;
    engine::Vec3 position, scale;
  };
  std::vector<Seen> seen_;
  long long seenOrder_ = -2, seenActivity_ = -2;
  std::vector<SDL_FPoint> outline_;
  uint64_t projKey_ = 0;
  uint64_t frame_ = 0;
  bool passingEffects_ = false;
  bool holdAmbient_ = false, held_ = false;
  double ambientTime_ = 0;  // the looks' clock: game time less the time spent held
  double ambientLag_ = 0, heldAt_ = 0;
  // The sky and the ground change rarely (the camera moves, a cell changes): they are drawn
  // into this texture and copied while they stay the same.
  SDL_Texture* layer_ = nullptr;
  SDL_Renderer* layerOwner_ = nullptr;
  int layerW_ = 0, layerH_ = 0;
  Uint32 layerFormat_ = SDL_PIXELFORMAT_ARGB8888, layerMade_ = 0;
  bool keepLayer_ = false, layerKept_ = false;
  std::vector<float> layerKey_;
  std::vector<float> key_;
  std::vector<unsigned long long> layerStamps_, stamps_;
  struct ShadowCopy {
    SDL_FRect target;
    SDL_Color color;
  };
  std::vector<ShadowCopy> shadowCopies_;
  // Every model and effect of the scene, in hierarchy order.
  InOrder<engine::Model> models_;
  InOrder<engine::Effect> effects_;
  struct Particle {
    float depth;
    SDL_FPoint at;
    float radius;
    float spin;
    SDL_Color color;
    int shape;
  };
  std::vector<Particle> particles_;
};

}  // namespace Tillwright::Desktop
