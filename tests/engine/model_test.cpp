/*
 * Feeds JSON text to a LookLibrary and checks the looks, effects and error lines that come out,
 * then checks the meshes and poses built from shapes and animations. The JSON tests start from
 * WithPalette, so that colour names can be resolved. Mistakes in the content are collected in
 * Errors() and do not throw, so a test reads that list as well as the looks. Meshes are judged by
 * geometry, such as volume and facing, and animations by sampling them over time.
 */
#include "engine/model.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using engine::LookLibrary;
using engine::ModelShape;
using ::testing::HasSubstr;

// The tests rely on this short list: "grass" resolves, while "mauve" and "nope" count as unknown
// because they are not in it.
const char* kPalette = R"({"colors": {"grass": "#00ff00", "red": "#ff0000", "blue": "#0000ff"}})";

LookLibrary WithPalette() {
  LookLibrary lib;
  lib.AddPalette(kPalette, "palette.json");
  return lib;
}

TEST(LookLibrary, ShippedLooksLoadCleanAndCoverTheWorld) {
  std::string root = TW_SOURCE_CONTENT_DIR;
  auto lib = LookLibrary::LoadContent(root);
  // ADD_FAILURE does not end the test, so one run reports the whole list of content errors.
  for (auto& e : lib.Errors()) ADD_FAILURE() << e;

  for (const char* name :
       {"field_cell", "field_cell_dark", "ground", "backdrop", "worker_1", "worker_2", "worker_3",
        "worker_4", "crop", "tomato", "sunflower", "coin_rock", "stone", "tree", "chest_normal",
        "chest_rare", "chest_epic", "box", "addon", "collectable_coin", "collectable_tomato",
        "collectable_sunflower", "collectable_crop", "collectable_sun", "marker_default", "marker_free",
        "marker_merge", "marker_workable"}) {
    const engine::Look* look = lib.Find(name);
    // Stops the test here, since the next lines read through the pointer.
    ASSERT_NE(look, nullptr) << name;
    EXPECT_FALSE(look->parts.empty()) << name;
    // Magenta is what Color::FromHex returns for text it cannot read, so a part in that colour
    // points to a colour that did not load.
    for (auto& p : look->parts) EXPECT_NE(p.color, (engine::Color{1, 0, 1, 1})) << name;
  }
  // HasEffect is asked because FindEffect answers an unknown name with the default effect and
  // would hide a missing one.
  for (const char* kind : {"default", "Poof", "GoldBurst", "FarmBuildingPoof", "Fireworks", "Fireworks_1", "Fireworks_2", "Fireworks_3",
                           "Fireworks_4", "CollectSparklingEffect", "WorldSparkles", "MagicPoof"})
    EXPECT_TRUE(lib.HasEffect(kind)) << kind;

  // Billboards name icons of the UI atlas; a typo would draw the fallback icon.
  std::ifstream in(root + "/ui/icons.json");
  auto icons = nlohmann::json::parse(in)["icons"];
  for (auto& name : lib.LookNames())
    for (auto& p : lib.Find(name)->parts)
      if (!p.sprite.empty()) {
        EXPECT_TRUE(icons.contains(p.sprite)) << name << ": " << p.sprite;
      }
}

TEST(LookLibrary, ReadsPartsColoursAndDerivedLooks) {
  auto lib = WithPalette();
  lib.AddLooks(R"({"looks": {
    "plant": {"shadow": 0.4, "animation": {"wiggle": 3},
              "parts": [{"name": "leaf", "shape": "sphere", "color": "grass", "size": 0.5},
                        {"shape": "cylinder", "color": "#808080", "size": [0.1, 1, 0.1], "offset": [0, 0.5, 0], "segments": 6}]},
    "red_plant": {"base": "plant", "scale": 2, "recolor": {"leaf": "red"},
                  "parts": [{"shape": "billboard", "color": "blue", "sprite": "coin"}]}
  }})", "plants.json");
  // The message part is evaluated only when the check fails, so front() is not called on an empty
  // list.
  ASSERT_TRUE(lib.Errors().empty()) << lib.Errors().front();

  const engine::Look* plant = lib.Find("plant");
  ASSERT_NE(plant, nullptr);
  ASSERT_EQ(plant->parts.size(), 2u);
  EXPECT_EQ(plant->parts[0].color, (engine::Color{0, 1, 0, 1}));
  // One number stands for all three axes: 0.5 becomes (0.5, 0.5, 0.5). The scale of 2 further down
  // works the same way.
  EXPECT_EQ(plant->parts[0].size, (engine::Vec3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(plant->parts[1].segments, 6);
  EXPECT_FLOAT_EQ(plant->shadow, 0.4f);
  EXPECT_FLOAT_EQ(plant->animation.wiggle, 3);

  const engine::Look* red = lib.Find("red_plant");
  ASSERT_NE(red, nullptr);
  // A derived look takes over the parts of its base and puts its own after them: 2 + 1 = 3.
  ASSERT_EQ(red->parts.size(), 3u);
  EXPECT_EQ(red->parts[0].color, (engine::Color{1, 0, 0, 1}));
  // The recolour goes by part name. This part has no name, so it keeps its colour, and colorName
  // still holds the text as it was written.
  EXPECT_EQ(red->parts[1].colorName, "#808080");
  EXPECT_EQ(red->parts[2].shape, ModelShape::Billboard);
  EXPECT_EQ(red->parts[2].sprite, "coin");
  EXPECT_EQ(red->scale, (engine::Vec3{2, 2, 2}));
  EXPECT_FLOAT_EQ(red->shadow, 0.4f);  // kept from the base
  // The base is untouched by its child's recolour.
  EXPECT_EQ(plant->parts[0].color, (engine::Color{0, 1, 0, 1}));
}

TEST(LookLibrary, DerivedLookMayComeBeforeItsBase) {
  auto lib = WithPalette();
  lib.AddLooks(R"({"looks": {"b": {"base": "a", "recolor": {"top": "blue"}}}})", "1.json");
  lib.AddLooks(R"({"looks": {"a": {"parts": [{"name": "top", "shape": "box", "color": "red"}]}}})", "2.json");
  // Look b is read while a is still unknown. Its base has to be looked up again once 2.json is in,
  // and no error about an unknown base may be left over.
  EXPECT_TRUE(lib.Errors().empty());
  ASSERT_NE(lib.Find("b"), nullptr);
  EXPECT_EQ(lib.Find("b")->parts[0].color, (engine::Color{0, 0, 1, 1}));
}

TEST(LookLibrary, EveryMistakeNamesFileLookAndPart) {
  // The first text is the value of the "looks" member, which the loop wraps into a whole document.
  // The second has to occur in the first error. Parts are counted from 1, so the bad colour in the
  // second part is reported as part 2.
  struct Case {
    const char* looks;
    const char* expected;
  } cases[] = {
      {R"({"x": {"parts": [{"shape": "box", "color": "grass"}, {"shape": "box", "color": "mauve"}]}})",
       "looks.json: look 'x', part 2: unknown colour 'mauve'"},
      {R"({"x": {"parts": [{"shape": "pyramid", "color": "grass"}]}})", "look 'x', part 1: unknown shape 'pyramid'"},
      {R"({"x": {"parts": [{"shape": "box", "colour": "grass"}]}})", "look 'x', part 1: unknown member 'colour'"},
      {R"({"x": {"parts": [{"shape": "box"}]}})", "look 'x', part 1: color is missing"},
      {R"({"x": {"parts": [{"shape": "box", "color": "grass", "size": [1, 2]}]}})", "part 1: size must be a number or [x, y, z]"},
      {R"({"x": {"parts": [{"shape": "box", "color": "#12345"}]}})", "unknown colour '#12345'"},
      {R"({"x": {"parts": []}})", "look 'x': has no parts"},
      {R"({"x": {"base": "nothing"}})", "look 'x': unknown base 'nothing'"},
      {R"({"x": {"base": "y"}, "y": {"base": "x"}})", "its bases go round in a circle"},
      {R"({"x": {"parts": [{"shape": "box", "color": "grass"}]}, "y": {"base": "x", "recolor": {"lid": "red"}}})",
       "look 'y': recolor names no part of 'x': 'lid'"},
      {R"({"x": {"parts": [{"shape": "box", "color": "grass", "animation": {"spinAxis": "w"}}]}})",
       "spinAxis must be"},
  };
  for (auto& c : cases) {
    auto lib = WithPalette();
    lib.AddLooks(std::string(R"({"looks": )") + c.looks + "}", "looks.json");
    ASSERT_FALSE(lib.Errors().empty()) << c.looks;
    // Only the first error is compared, so a case may lead to further ones.
    EXPECT_THAT(lib.Errors().front(), HasSubstr(c.expected)) << c.looks;
  }
  // The rest of a file still loads around a broken look.
  auto lib = WithPalette();
  lib.AddLooks(R"({"looks": {"bad": {"parts": [{"shape": "box", "color": "nope"}]},
                             "good": {"parts": [{"shape": "box", "color": "grass"}]}}})");
  // One bad part drops its whole look, so "bad" is not found at all, while its neighbour loads
  // without an error.
  EXPECT_EQ(lib.Errors().size(), 1u);
  EXPECT_EQ(lib.Find("bad"), nullptr);
  EXPECT_NE(lib.Find("good"), nullptr);

  // Two files may not both define a name: the second would silently win.
  lib.AddLooks(R"({"looks": {"good": {"parts": [{"shape": "box", "color": "red"}]}}})", "other.json");
  // The library still holds the error from the bad look above, so the new one is at the back of
  // the list. The first definition stays in force: "good" is still green and not red.
  EXPECT_THAT(lib.Errors().back(), HasSubstr("other.json: look 'good': is defined twice"));
  EXPECT_EQ(lib.Find("good")->parts[0].color, (engine::Color{0, 1, 0, 1}));

  // A number the parser cannot hold is a file that is not JSON, not a crash.
  lib.AddLooks("144e4444444444444", "huge.json");
  // The exponent is too large for a double. The JSON library reports that as an out_of_range
  // exception and not as a parse_error, so catching only the latter would let it escape.
  EXPECT_THAT(lib.Errors().back(), HasSubstr("huge.json: not valid JSON"));
}

TEST(LookLibrary, EffectLooksFallBackToDefault) {
  auto lib = WithPalette();
  lib.AddLooks(R"({"effects": {
    "default": {"count": 5, "colors": ["grass"]},
    "Poof": {"count": 9, "particle": "cloud", "spread": "ring", "speed": [2, 1], "size": 0.3, "loop": true},
    "Broken": {"particle": "smoke"}
  }})", "fx.json");
  // "Broken" accounts for the single error; the other two effects in the same file are still
  // usable.
  ASSERT_EQ(lib.Errors().size(), 1u);
  EXPECT_THAT(lib.Errors()[0], HasSubstr("fx.json: effect 'Broken': particle must be"));
  const auto& poof = lib.FindEffect("Poof");
  EXPECT_EQ(poof.count, 9);
  EXPECT_EQ(poof.particle, engine::EffectLook::Particle::Cloud);
  // The speeds are given as [2, 1] and come back in order, 1 as the minimum and 2 as the maximum.
  EXPECT_FLOAT_EQ(poof.speedMin, 1);
  EXPECT_FLOAT_EQ(poof.speedMax, 2);
  EXPECT_FLOAT_EQ(poof.sizeMin, 0.3f);
  EXPECT_TRUE(poof.loop);
  // A name that was not defined gets the file's "default" effect, with its count of 5 and its
  // colours.
  EXPECT_EQ(lib.FindEffect("Sparkles").count, 5);
  EXPECT_EQ(lib.FindEffect("Sparkles").colors[0], (engine::Color{0, 1, 0, 1}));
  // An empty library has no "default" to fall back on, so the values built into EffectLook apply.
  EXPECT_EQ(LookLibrary().FindEffect("Poof").count, engine::EffectLook().count);
}

// Signed volume by the divergence theorem: positive exactly when the faces point outward and
// the surface is closed; a missing cap or a flipped triangle changes it.
double SignedVolume(const std::vector<engine::MeshTriangle>& tris) {
  double v = 0;
  // Each term is the signed volume of the tetrahedron between the origin and one triangle; the
  // three unit axis points give 1/6. Over a closed surface the parts outside the shape cancel out.
  for (auto& t : tris) v += engine::Vec3::Dot(t.a, engine::Vec3::Cross(t.b, t.c)) / 6.0;
  return v;
}

TEST(ShapeMesh, ClosedShapesFaceOutwardWithTheirVolume) {
  constexpr double pi = 3.14159265358979;
  // The base is n triangles with two sides of 0.5 and an angle of 2 pi / n between them. For n = 8
  // the area is about 0.707, below the 0.785 of the full circle. With a height of 1 the area is
  // also the volume, and a cone has a third of it.
  auto prism = [](int n) { return n * 0.25 * std::sin(2 * pi / n) / 2; };  // r = 0.5, h = 1
  struct Case {
    ModelShape shape;
    int segments;
    double volume;
    double tolerance;
  } cases[] = {
      {ModelShape::Box, 0, 1.0, 1e-5},
      {ModelShape::Cylinder, 8, prism(8), 1e-4},
      {ModelShape::Cylinder, 3, prism(3), 1e-4},
      {ModelShape::Cone, 12, prism(12) / 3, 1e-4},
      {ModelShape::Sphere, 16, pi / 6, 0.06},  // a faceted sphere is a bit smaller
  };
  for (auto& c : cases) {
    auto tris = engine::BuildShapeMesh(c.shape, c.segments);
    ASSERT_FALSE(tris.empty()) << engine::ToString(c.shape);
    EXPECT_NEAR(SignedVolume(tris), c.volume, c.tolerance) << engine::ToString(c.shape) << " " << c.segments;
    for (auto& t : tris) {
      engine::Vec3 n = engine::Vec3::Cross(t.b - t.a, t.c - t.a);
      engine::Vec3 mid = (t.a + t.b + t.c) / 3.0f;
      // The shapes are convex and lie around the origin, so an outward normal points the same way
      // as the triangle's centre. This finds a single flipped triangle that the wide volume
      // tolerance of the sphere could let through, and a triangle without area fails too.
      EXPECT_GT(engine::Vec3::Dot(n, mid), 0) << engine::ToString(c.shape);
      for (auto p : {t.a, t.b, t.c}) {
        EXPECT_LE(std::abs(p.x), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(p.y), 0.5f + 1e-5f);
        EXPECT_LE(std::abs(p.z), 0.5f + 1e-5f);
      }
    }
  }
  auto quad = engine::BuildShapeMesh(ModelShape::Quad);
  ASSERT_EQ(quad.size(), 2u);
  // A flat quad encloses no volume, so its two triangles are checked for facing up along y.
  for (auto& t : quad) EXPECT_GT(engine::Vec3::Cross(t.b - t.a, t.c - t.a).y, 0);
  EXPECT_TRUE(engine::BuildShapeMesh(ModelShape::Billboard).empty());
}

TEST(ModelAnimation, BobStaysAboveRestAndPulseAroundOne) {
  engine::ModelAnimation a;
  a.bob = 0.2f;
  a.bobSpeed = 0.5f;
  a.pulse = 0.1f;
  a.pulseSpeed = 0.5f;
  // The starting values lie outside what the poses can reach, so the first sample replaces all
  // four.
  float lowest = 1, highest = -1, smallest = 2, largest = 0;
  // The samples cover 4 seconds. At a speed of 0.5 a cycle takes 2 seconds, so two full cycles are
  // seen, and steps of 0.01 land on the highest and lowest points.
  for (int i = 0; i <= 400; ++i) {
    auto pose = engine::EvaluateAnimation(a, i * 0.01);
    lowest = std::min(lowest, pose.offset.y);
    highest = std::max(highest, pose.offset.y);
    smallest = std::min(smallest, pose.scale);
    largest = std::max(largest, pose.scale);
  }
  EXPECT_NEAR(lowest, 0, 1e-4);
  EXPECT_NEAR(highest, 0.2f, 1e-4);
  EXPECT_NEAR(smallest, 0.9f, 1e-3);
  EXPECT_NEAR(largest, 1.1f, 1e-3);
  // The top of the bob is half a cycle in; a phase of a half starts there.
  EXPECT_NEAR(engine::EvaluateAnimation(a, 1.0).offset.y, 0.2f, 1e-4);
  a.phase = 0.5f;
  EXPECT_NEAR(engine::EvaluateAnimation(a, 0.0).offset.y, 0.2f, 1e-4);

  engine::ModelAnimation spin;
  spin.spin = 90;
  spin.spinAxis = 'z';
  auto v = engine::EvaluateAnimation(spin, 1.0).rotation.Rotate({1, 0, 0});
  // A spin of 90 is a quarter turn after one second, which brings x onto the y axis. The absolute
  // value leaves open which way round it goes.
  EXPECT_NEAR(std::abs(v.y), 1, 1e-4);
  EXPECT_NEAR(v.x, 0, 1e-4);
}

TEST(ModelAnimation, ReducedMotionKeepsTheSpinAndStillsTheRest) {
  engine::ModelAnimation a;
  a.bob = 0.2f;
  a.pulse = 0.1f;
  a.wiggle = 12;
  // With this speed none of the sampled times falls on a whole cycle (0.3 s is 0.21 of one), so a
  // bob that was still running would show as an offset.
  a.bobSpeed = a.pulseSpeed = a.wiggleSpeed = 0.7f;
  for (double t : {0.3, 0.7, 1.9}) {
    auto pose = engine::EvaluateAnimation(a, t, true);
    EXPECT_EQ(pose.offset.y, 0);
    EXPECT_EQ(pose.scale, 1);
    auto v = pose.rotation.Rotate({1, 0, 0});
    // Any turn about y or z would shrink v.x to the cosine of its angle; 12 degrees would already
    // give about 0.978.
    EXPECT_NEAR(v.x, 1, 1e-5);
  }
  engine::ModelAnimation spin;
  spin.spin = 90;
  spin.spinAxis = 'z';
  EXPECT_NEAR(std::abs(engine::EvaluateAnimation(spin, 1.0, true).rotation.Rotate({1, 0, 0}).y), 1, 1e-4);
}

}  // namespace
