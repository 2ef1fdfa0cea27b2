/*
 * Checks how SpriteManager answers lookups and how SpriteSheet turns icon and palette JSON into
 * sprites. The manager tests set up atlases and the default sprite on a component, call Register,
 * and then ask through the static GetSprite, which goes to the current instance. The sheet tests
 * need no runtime: they load the shipped icons or parse small inline documents and look at the
 * result or the error text.
 */
#include "presentation/sprite_manager.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/runtime.h"

namespace {

using Tillwright::Manager::VectorSprite;
using Tillwright::Manager::SpriteAtlasName;
using Tillwright::Manager::SpriteManager;
using Tillwright::Manager::SpriteSheet;

class SpriteManagerTest : public ::testing::Test {
 protected:
  SpriteManager* Make() {
    auto* go = rt.GetScene().CreateObject("GameManager");
    return go->AddComponent<SpriteManager>();
  }
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/sprites", 1}};
};

// Registering with an empty atlas list still counts as initialised; lookups then fall through to
// the default sprite.
TEST_F(SpriteManagerTest, UnknownAtlasGivesTheDefaultSprite) {
  auto* m = Make();
  auto fallback = std::make_shared<VectorSprite>();
  fallback->name = "fallback";
  m->defaultSprite = fallback;
  m->Register();  // no atlas configured
  EXPECT_TRUE(m->IsInitialized());
  EXPECT_EQ(SpriteManager::GetSprite(SpriteAtlasName::UI, "coin"), fallback);
}

TEST_F(SpriteManagerTest, LooksUpContentIcons) {
  auto* m = Make();
  m->UseContentAtlas();
  m->Register();
  auto coin = SpriteManager::GetSprite(SpriteAtlasName::UI, "coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->name, "coin");
  EXPECT_FALSE(coin->shapes.empty());
  // Two kinds of miss are kept apart: a known atlas without the icon gives null, while an atlas
  // that is not registered, such as the value 7 below, gives the default sprite.
  EXPECT_EQ(SpriteManager::GetSprite(SpriteAtlasName::UI, "no_such_icon"), nullptr)
      << "a known atlas without the sprite answers none";
  ASSERT_NE(m->defaultSprite, nullptr);
  EXPECT_EQ(m->defaultSprite->name, "default");
  EXPECT_EQ(SpriteManager::GetSprite(static_cast<SpriteAtlasName>(7), "coin"), m->defaultSprite);
  // GetUiSprite reports a miss as an empty optional where GetSprite gives a null pointer.
  EXPECT_EQ(SpriteManager::GetUiSprite(SpriteAtlasName::UI, "icon_sun"), std::nullopt);
  EXPECT_EQ(SpriteManager::GetUiSprite(SpriteAtlasName::UI, "sun")->name, "sun");

  m->Deregister();
  // Deregister drops the atlases but the manager is still the instance, so its default sprite is
  // what comes back. The instance itself is cleared once the object is destroyed.
  EXPECT_EQ(SpriteManager::GetSprite(SpriteAtlasName::UI, "coin"), m->defaultSprite);
  rt.GetScene().Destroy(m->gameObject());
  rt.Tick(1 / 60.f);
  EXPECT_EQ(SpriteManager::Instance(), nullptr);
}

TEST_F(SpriteManagerTest, DuplicateAtlasKeepsTheFirst) {
  auto* m = Make();
  auto a = SpriteSheet::Parse(
      R"({"icons":{"coin":[{"shape":"circle","center":[1,1],"radius":1,"fill":"c"}]}})",
      R"({"colors":{"c":"#ffffff"}})");
  auto b = SpriteSheet::Parse(
      R"({"icons":{"sun":[{"shape":"circle","center":[1,1],"radius":1,"fill":"c"}]}})",
      R"({"colors":{"c":"#ffffff"}})");
  // Both sheets claim the same atlas name, but just the first has a coin. Had the second replaced
  // it, the coin lookup below would find a known atlas without that icon and give null.
  m->spriteAtlasList = {{a, SpriteAtlasName::UI}, {b, SpriteAtlasName::UI}};
  m->Register();
  EXPECT_TRUE(m->IsInitialized());
  EXPECT_NE(SpriteManager::GetSprite(SpriteAtlasName::UI, "coin"), nullptr);
}

TEST(ShippedIcons, NameEveryIconTheGameAsksFor) {
  std::shared_ptr<SpriteSheet> sheet;
  try {
    sheet = SpriteSheet::LoadContent();
  } catch (const engine::Error& e) {
    // FAIL also leaves the test, so the sheet is not used below when loading threw.
    FAIL() << e.what();
  }
  for (const char* name : {"coin", "diamond", "sun", "icon_tomato", "icon_sunflower", "icon_crop",
                           "icon_egg", "icon_apple", "icon_peach", "icon_lemon", "default"})
    EXPECT_TRUE(sheet->Has(name)) << "content/ui/icons.json lacks \"" << name << "\"";
  for (const auto& name : sheet->Names())
    for (const auto& s : sheet->GetSprite(name)->shapes)
      EXPECT_TRUE(s.fillColor.a > 0 || s.strokeColor.a > 0) << name << " has an invisible shape";
}

// Each document has one mistake, and the message must contain the expected fragment. Shapes are
// numbered from 1: in the first case the first circle is valid and the misspelt colour sits in the
// second, reported as shape 2.
TEST(SpriteSheetParse, ErrorsNameIconAndShape) {
  const std::string palette = R"({"colors":{"gold":"#f6c443"}})";
  struct Case {
    const char* name;
    const char* icons;
    const char* expected;
  };
  const Case cases[] = {
      {"unknown colour",
       R"({"icons":{"coin":[{"shape":"circle","center":[5,5],"radius":4,"fill":"gold"},
                            {"shape":"circle","center":[5,5],"radius":2,"fill":"gld"}]}})",
       "icons.json: icon \"coin\", shape 2: unknown colour \"gld\""},
      {"unknown shape", R"({"icons":{"sun":[{"shape":"blob","fill":"gold"}]}})",
       "icon \"sun\", shape 1: unknown shape \"blob\""},
      {"typo in a member",
       R"({"icons":{"sun":[{"shape":"circle","center":[1,1],"radius":1,"fil":"gold"}]}})",
       "unknown member \"fil\""},
      {"line with a fill",
       R"({"icons":{"x":[{"shape":"line","points":[[0,0],[1,1]],"fill":"gold"}]}})",
       "a line has no fill"},
      {"too few points",
       R"({"icons":{"x":[{"shape":"polygon","points":[[0,0],[1,1]],"fill":"gold"}]}})",
       "at least 3 points"},
      {"not JSON", R"({"icons":)", "icons.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      SpriteSheet::Parse(c.icons, palette);
      // Reached when Parse accepts the bad document. It is not fatal, so the remaining cases still
      // run.
      ADD_FAILURE() << "no error";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
  // With no icons to parse, the error can come from the palette alone, whose colour is a word and
  // not a hex value.
  EXPECT_THROW(SpriteSheet::Parse(R"({"icons":{}})", R"({"colors":{"gold":"yellow"}})"),
               engine::Error);
}

}  // namespace
