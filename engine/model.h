#pragma once
// The look of a world object: a few flat-shaded low-poly parts (boxes, cylinders, cones,
// spheres, quads, camera-facing billboards), named in content so that authors restyle the
// world without code. The front end draws every active Model of the scene; headless runs keep
// the data.
//
// Looks live in content/looks/*.json (format: content/README.md, "Looks"), colours by name
// from content/ui/palette.json or as "#rrggbb[aa]". A Model names a look, carries parts made
// in code, or both (the code parts are drawn after the look's).
//
// Unit shapes, before a part's size: every shape is centred on the part's offset and spans
// -0.5..0.5 on each axis. A cylinder and a cone stand along y (the cone's tip up); a quad is a
// flat square in the x-z plane facing up; a billboard is a square that always faces the camera
// (size x by y), showing a UI icon when the part names a sprite, else a round disc.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content_error.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

enum class ModelShape { Box, Cylinder, Cone, Sphere, Quad, Billboard };
// "box", "cylinder", "cone", "sphere", "quad", "billboard"; nullopt for anything else.
std::optional<ModelShape> ParseModelShape(std::string_view name);
const char* ToString(ModelShape shape);

// Gentle idle motion, computed from the game time (so it pauses with the game).
struct ModelAnimation {
  float bob = 0;          // rises up to this many units and back (never below its rest)
  float bobSpeed = 1;     // cycles per second
  float wiggle = 0;       // sways up to this many degrees around the forward (z) axis
  float wiggleSpeed = 1;  // cycles per second
  float pulse = 0;        // scales up to 1 + pulse and back down to 1 - pulse
  float pulseSpeed = 1;   // cycles per second
  float spin = 0;         // degrees per second, around spinAxis
  char spinAxis = 'y';    // 'x', 'y' or 'z'
  float phase = 0;        // 0..1, shifts all cycles
  bool operator==(const ModelAnimation&) const = default;
  bool Any() const { return bob != 0 || wiggle != 0 || pulse != 0 || spin != 0; }
};

// Where the animation has moved a part (or a whole model) at one moment.
struct ModelPose {
  Vec3 offset;                  // added to the position
  Quat rotation;                // applied about the part's centre (the model's origin for a look)
  float scale = 1;              // uniform
};
// `still`: the player asked for reduced motion (engine::motion::Reduced()): no bob, pulse or
// wiggle, the spin stays.
ModelPose EvaluateAnimation(const ModelAnimation& animation, double time, bool still = false);

struct ModelPart {
  std::string name;       // optional; derived looks recolour parts by name
  ModelShape shape = ModelShape::Box;
  std::string colorName;  // palette name or "#rrggbb[aa]"; empty: `color` as it is
  Color color = Color::White();
  Vec3 size{1, 1, 1};
  Vec3 offset{};
  Vec3 rotation{};        // Euler degrees
  int segments = 0;       // round shapes; 0: kDefaultSegments
  std::string sprite;     // billboard: a UI icon name
  ModelAnimation animation;
  bool operator==(const ModelPart&) const = default;

  static constexpr int kDefaultSegments = 12;
};

struct Look {
  std::string name;
  std::vector<ModelPart> parts;
  Vec3 scale{1, 1, 1};
  float shadow = 0;       // radius of the soft shadow blob on the ground; 0: none
  bool ground = false;    // a flat ground piece: drawn before everything standing on it
  ModelAnimation animation;  // of the whole look, about the model's origin
};

// How a kind of Effect is drawn: a burst of particles that the renderer places from the
// effect's seed and progress.
struct EffectLook {
  enum class Spread { Sphere, Ring, Up, Fountain };
  enum class Particle { Disc, Star, Spark, Cloud };
  std::string kind;
  int count = 12;
  Particle particle = Particle::Disc;
  Spread spread = Spread::Sphere;
  std::vector<std::string> colorNames;
  std::vector<Color> colors{Color::White()};
  float speedMin = 1, speedMax = 2;  // units per second
  float sizeMin = 0.2f, sizeMax = 0.4f;  // units
  float grow = 1;       // size factor at the end of the life
  float gravity = 0;    // units per second squared, down
  float drag = 0;       // 0..: slows the particles (1/s)
  float duration = 1;   // seconds of one burst when the effect has no lifetime
  float rise = 0;       // units the whole burst starts above its position
  bool loop = false;    // repeats for effects without a lifetime
};

// Looks and effect looks by name, and the palette they name colours from.
class LookLibrary {
 public:
  LookLibrary() = default;

  // The palette (ui/palette.json) and every looks/*.json of a content folder, in name order.
  // Problems are collected in Errors(); what can be read is kept.
  static LookLibrary LoadContent(const std::string& contentRoot);

  // {"colors": {"name": "#rrggbb", ...}}
  void AddPalette(const std::string& jsonText, const std::string& source = "palette.json");
  // {"looks": {...}, "effects": {...}}; then links derived looks again.
  void AddLooks(const std::string& jsonText, const std::string& source = "looks.json");

  // nullptr for an unknown name.
  const Look* Find(const std::string& name) const;
  // The effect look of that kind, else the one called "default", else a plain white burst.
  const EffectLook& FindEffect(const std::string& kind) const;
  bool HasEffect(const std::string& kind) const { return effects_.count(kind) > 0; }
  // A palette name or "#rrggbb[aa]"; nullopt when it is neither.
  std::optional<Color> ResolveColor(std::string_view name) const;
  // The part's colour: its colorName resolved (magenta when unknown), else its color.
  Color PartColor(const ModelPart& part) const;

  std::vector<std::string> LookNames() const;
  std::vector<std::string> EffectNames() const;
  const std::map<std::string, Color>& Palette() const { return palette_; }
  // One line per problem: file, look or effect, part number and what is wrong.
  const std::vector<std::string>& Errors() const { return allErrors_; }
  // The same problems, each with its file and the JSON pointer of the look, part or effect.
  const std::vector<ContentError>& Faults() const { return allFaults_; }

 private:
  void Link();

  std::map<std::string, Color> palette_;
  std::map<std::string, Look> looks_;
  std::map<std::string, EffectLook> effects_;
  // Derived looks as written, linked to their bases after each file.
  struct Derived {
    std::string base;
    std::string source;
    std::map<std::string, std::string> recolor;
    std::vector<ModelPart> parts;
    std::optional<Vec3> scale;
    std::optional<float> shadow;
    std::optional<bool> ground;
    std::optional<ModelAnimation> animation;
  };
  std::map<std::string, Derived> derived_;
  std::vector<ContentError> errors_;      // of the files as read
  std::vector<ContentError> linkErrors_;  // of the derived looks, found again at each link
  std::vector<ContentError> allFaults_;
  std::vector<std::string> allErrors_;
};

// A triangle of a unit shape; Cross(b - a, c - a) points out of the shape.
struct MeshTriangle {
  Vec3 a, b, c;
};
// The unit shape (see the top), flat faces. Billboards have no mesh (empty).
std::vector<MeshTriangle> BuildShapeMesh(ModelShape shape, int segments = 0);

// The look of one world object. The renderer draws it at its Transform (position, rotation,
// lossy scale), animated by the look's and the parts' idle motion.
class Model : public Component {
 public:
  std::string look;              // name in the look library; empty: only `parts`
  std::vector<ModelPart> parts;  // shapes made in code, drawn after the look's
  Color tint = Color::White();   // multiplies every colour; its alpha fades the whole model
  bool castShadow = true;        // the look's shadow blob (when it has one)
  float animationOffset = 0;     // seconds added to the idle motion's clock (desyncs twins)

  std::string Description() const override { return "Model"; }
};

}  // namespace engine
