#pragma once
// Icons: sprite atlases looked up by atlas name and sprite name. A sprite is a small list of
// vector shapes (content/ui/icons.json, colours from content/ui/palette.json) that the front
// end rasterises; headless runs keep the same data.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/manager.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/sprite.h"
#include "engine/single_instance.h"

namespace Tillwright::Manager {

enum class SpriteAtlasName { UI = 0 };
const char* ToString(SpriteAtlasName name);

enum class SpriteShapeKind { Circle, Ellipse, Rect, Polygon, Line };

// One shape on the icon canvas (SpriteSheet::Size() units square, origin top left, y down).
// Shapes are painted in order; a shape may have a fill, a stroke, or both (a line only strokes).
struct SpriteShape {
  SpriteShapeKind kind = SpriteShapeKind::Circle;
  engine::Vec2 center;               // circle, ellipse
  engine::Vec2 radii;                // circle: (radius, radius)
  engine::Vec2 at, size;             // rect: top-left corner and size
  float cornerRadius = 0;            // rect
  std::vector<engine::Vec2> points;  // polygon (closed), line (open, round ends)
  std::string fill, stroke;          // palette names; empty: none
  engine::Color fillColor = engine::Color::Clear();
  engine::Color strokeColor = engine::Color::Clear();
  float strokeWidth = 0;
};

// An icon as drawn: its name and shapes. UI images carry only the name (engine::Sprite); the
// front end finds the shapes by that name.
struct VectorSprite {
  std::string name;
  std::vector<SpriteShape> shapes;
  engine::Sprite ToUiSprite() const { return engine::Sprite{name, std::nullopt}; }
};

// A sprite atlas: sprites by name, all drawn on one square canvas.
class SpriteSheet {
 public:
  // Builds an atlas from the text of an icon file and a palette file. Throws
  // engine::ContentError naming the file, the icon and the shape that is wrong.
  static std::shared_ptr<SpriteSheet> Parse(const std::string& iconsJson,
                                            const std::string& paletteJson,
                                            const std::string& iconsSource = "icons.json",
                                            const std::string& paletteSource = "palette.json");
  // content/ui/icons.json with content/ui/palette.json.
  static std::shared_ptr<SpriteSheet> LoadContent();

  // null when the atlas has no sprite of that name.
  std::shared_ptr<const VectorSprite> GetSprite(const std::string& name) const;
  bool Has(const std::string& name) const { return sprites_.count(name) > 0; }
  // In file order.
  const std::vector<std::string>& Names() const { return names_; }
  float Size() const { return size_; }
  const std::map<std::string, engine::Color>& Palette() const { return palette_; }

 private:
  float size_ = 100;
  std::map<std::string, engine::Color> palette_;
  std::map<std::string, std::shared_ptr<const VectorSprite>> sprites_;
  std::vector<std::string> names_;
};

// A configured atlas entry.
struct SpriteAtlas {
  std::shared_ptr<const SpriteSheet> Atlas;
  SpriteAtlasName AtlasName = SpriteAtlasName::UI;
};

class SpriteManager : public engine::Component, public ManagerBase, public engine::SingleInstance<SpriteManager> {
 public:

  ~SpriteManager() override;

  // Configured before registration.
  std::vector<SpriteAtlas> spriteAtlasList;
  std::shared_ptr<const VectorSprite> defaultSprite;

  // Fills spriteAtlasList with the UI atlas of the content pack and defaultSprite with its
  // "default" sprite. A broken icon file is logged; lookups then answer a built-in default.
  void UseContentAtlas();

  void Register() override;
  void Deregister() override;
  void OnDestroy() override;

  // The atlas's sprite of that name (null when it has none); the default sprite for an
  // unknown atlas. Null when there is no sprite manager.
  static std::shared_ptr<const VectorSprite> GetSprite(SpriteAtlasName atlasName,
                                                 const std::string& spriteName);
  // The same as a UI image's sprite (for Image::SetSprite); none when there is no such sprite.
  static std::optional<engine::Sprite> GetUiSprite(SpriteAtlasName atlasName,
                                                   const std::string& spriteName);

 private:
  std::map<SpriteAtlasName, std::shared_ptr<const SpriteSheet>> _spriteAtlasDic;
};

}  // namespace Tillwright::Manager
