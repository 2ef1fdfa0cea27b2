/*
 * Boots the field through the same managers as the game and ticks until play begins, then compares
 * the wiring, the camera and the state that the driver reports. It ends by destroying the level
 * and checking that a harvest afterwards reaches no listener.
 */
#include "field/field_scene.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/driver/field_commands.h"
#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/recipe_manager.h"
#include "field/resource_controller.h"
#include "ui/input_scene.h"

namespace {

using Tillwright::Manager::Games::FieldManager;

// The game's boot with the field: the game manager registers the field manager, which starts
// the first level once every manager is ready.
TEST(FieldScene, TheBootStartsTheFirstLevelAndShowsTheField) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  {
    // The runtime lives in its own block, so it is destroyed while logging is still off.
    engine::Runtime rt{{nullptr, ::testing::TempDir() + "/tw_field_scene", 1}};
    engine::Scene& scene = rt.GetScene();
    engine::GameObject* root = scene.CreateObject("GameManager");
    auto* game = root->AddComponent<Tillwright::Manager::Games::GameManager>();
    root->AddComponent<BankSpace::BankManager>();
    auto* input = Tillwright::Manager::BuildInputManager(scene, root);
    // The game, bank and input managers are in place before the field is built. Afterwards the
    // game manager must refer to the new field manager and the input manager to the field camera.
    Field::FieldRefs refs = Field::BuildField(scene, root);
    ASSERT_NE(refs.fieldManager, nullptr);
    EXPECT_EQ(game->FieldManager.Get(), refs.fieldManager);
    EXPECT_EQ(input->fieldCamera.Get(), refs.fieldCamera);
    EXPECT_FALSE(refs.recipeManager->RecipeList.empty());

    // At most 120 ticks, or two seconds of game time, so a boot that never finishes fails the
    // check below and doesn't hang the run.
    for (int i = 0; i < 120 && !game->GameStarted(); ++i) rt.Tick(1 / 60.f);
    rt.Tick(1 / 60.f);
    ASSERT_TRUE(game->GameStarted());
    ASSERT_NE(refs.fieldManager->CurrentLevel(), nullptr);
    EXPECT_EQ(refs.fieldManager->CurrentLevel()->parent(), refs.levelParent);
    EXPECT_TRUE(refs.fieldManager->IsLevelInteractable());
    EXPECT_TRUE(refs.fieldCamera->enabled());
    EXPECT_EQ(input->ActiveCamera(), refs.fieldCamera);
    EXPECT_FALSE(scene.FindObjectsOfType<Field::ResourceController>().empty());

    auto state = Tillwright::Driver::FieldState();
    EXPECT_EQ(state["levelID"], 0);
    EXPECT_EQ(state["running"], true);
    EXPECT_EQ(state["objects"].size(), scene.FindObjectsOfType<Field::ResourceController>().size());
    // Taps on an empty cell and at a cell that isn't there.
    auto run = [&rt](int n) {
      for (int i = 0; i < n; ++i) rt.Tick(1 / 60.f);
    };
    EXPECT_NO_THROW(Tillwright::Driver::TapCell(0, 0, run));
    EXPECT_THROW(Tillwright::Driver::TapCell(40, 40, run), std::invalid_argument);

    // Events reach listeners only while a level exists.
    int harvests = 0;
    // The returned subscription has to be kept, and being declared after the runtime it is
    // released before it.
    auto sub = refs.fieldManager->OnHarvestEvent.Subscribe([&](Field::WorkableFieldObjectController*) { ++harvests; });
    // Fetched while the level exists and used before another tick: the pointer is bare and
    // wouldn't show that the object had gone. The large damage would normally count as a harvest.
    auto* crop = scene.FindObjectOfType<Field::ResourceController>();
    refs.fieldManager->DestroyLevel();
    crop->UpdateHealth(-1000);
    EXPECT_EQ(harvests, 0);
    EXPECT_FALSE(refs.fieldManager->IsLevelInteractable());
  }
  engine::Log::SetLevel(engine::LogLevel::Info);
}

}  // namespace
