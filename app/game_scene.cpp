// The game: every manager and service, in the order the boot registers them (the game
// manager registers the managers below its object in the order they are made here, then the
// services it is handed, then the feature manager). Adding a manager is one line in this list.
#include "app/game_scene.h"

#include "ads/ad_generator_button.h"
#include "analytics/appsflyer_service.h"
#include "analytics/firebase_service.h"
#include "analytics/statistic_service.h"
#include "app/driver/game_session.h"
#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "core/helpers.h"
#include "core/save_manager.h"
#include "core/time_manager.h"
#include "engine/scene.h"
#include "engine/string_tables.h"
#include "farm/farm_keyboard_cursor.h"
#include "farm/farm_manager.h"
#include "farm/farm_scene.h"
#include "field/field_keyboard_cursor.h"
#include "field/field_manager.h"
#include "field/level_controller.h"
#include "field/login_bonus_manager.h"
#include "missions/missions_scene.h"
#include "story/story_scene.h"
#include "presentation/localization_manager.h"
#include "presentation/sound_bank.h"
#include "presentation/sound_manager.h"
#include "presentation/sprite_manager.h"
#include "ui/accessibility.h"
#include "ui/input_scene.h"
#include "ui/keyboard_navigator.h"

namespace Tillwright::App {

namespace {
template <typename T>
T* AddManager(engine::Scene& scene, engine::GameObject* parent, const char* name) {
  return scene.CreateObject(name, parent)->AddComponent<T>();
}
}  // namespace

GameScene BuildGameScene(engine::Scene& scene, const GameOptions& options) {
  Utils::SetCulture(engine::StringTables::CurrentLanguage());
  GameScene g;

  // What the managers work on: canvases, cameras, templates. No manager is made here.
  AdRewards::AdsSettings ads;
  ads.instantVideos = options.headless;
  // The rewarded widgets speed up the running level and the farm.
  ads.targets.CurrentLevel = []() -> AdRewards::IAdLevelController* {
    auto* field = Manager::Games::FieldManager::Instance();
    return field ? field->LevelController() : nullptr;
  };
  ads.targets.Farm = []() -> AdRewards::IAdFarmSpeedBooster* { return Farm::FarmManager::Instance(); };
  UI::UiShellSettings ui;
  ui.adGeneratorButton = AdRewards::AdGeneratorButtonBuilder(ads.targets);
  Field::SetFieldHudBuilders(ui);

  // The save store lives on its own object and reads the file at creation.
  g.save = AddManager<Save::SaveManager>(scene, nullptr, "SaveManager");
  g.game = AddManager<Manager::Games::GameManager>(scene, nullptr, "GameManager");
  engine::GameObject* root = g.game->gameObject();

  // ---- the managers, in registration order ---------------------------------------------------
  g.bank = AddManager<BankSpace::BankManager>(scene, root, "BankManager");
  g.time = AddManager<Manager::Time::TimeManager>(scene, root, "TimeManager");
  g.localization = AddManager<Manager::LocalizationManager>(scene, root, "LocalizationManager");
  g.sprites = AddManager<Manager::SpriteManager>(scene, root, "SpriteManager");
  g.sprites->UseContentAtlas();
  g.sound = AddManager<Core::SoundManager>(scene, root, "SoundManager");
  // Nobody hears a headless run: it plays silent clips of the right lengths on the null device.
  if (options.silent) {
    g.sound->UseSoundBank(*Core::SoundBank::Silent());
  } else if (auto rendered = Core::SoundBank::RenderedIfReady(); !rendered && Core::SoundBank::RenderingInBackground()) {
    g.sound->UseSoundBank(*Core::SoundBank::Silent());
    g.sound->TakeRenderedBankWhenReady();
  } else {
    g.sound->UseSoundBank(rendered ? *rendered : *Core::SoundBank::Shared());
  }
  g.effects = Presentation::BuildEffectManager(scene, root);
  g.mood = Presentation::BuildMoodManager(scene, root);
  g.input = Manager::BuildInputManager(scene, root, Manager::InputSettings{});
  g.ui = UI::BuildUiCanvases(scene, ui);
  UI::AddPanelManager(scene, root, g.ui, ui);
  UI::AddPopUpManager(scene, root, g.ui);
  UI::AddCanvasManager(scene, g.ui, ui);               // not a registered manager
  UI::AddLoadingScreenManager(scene, g.ui);            // not a registered manager
  UI::BuildUiHud(scene, root, g.ui, ui);
  AdRewards::RegisterAdsTemplates(scene, ads.targets);
  AdRewards::AddAdMediationService(scene, root, ads, g.ads);  // registered by the game manager's creation
  AdRewards::AddAdRewardManager(scene, root, g.ads);
  AdRewards::WireGameManagerAdLogs(*g.game, *g.ads.service);  // the game manager's part of the boot
  g.farm = Farm::BuildFarm(scene, root);  // before the field (see FarmManager::Register)
  g.field = Field::BuildFieldWorld(scene);
  Field::AddFieldManager(scene, root, g.field);
  g.field.loginBonus = Manager::LoginBonus::BuildLoginBonus(scene, root);
  Field::AddObjectFactory(scene, root, g.field);           // field tools: single instances, not registered
  Field::AddRecipeManager(scene, root, g.field);
  Field::AddResourceCollectSpawner(scene, root, g.field);
  g.field.hud = Field::BuildFieldHud(scene, root);         // the field canvas and the box generator
  Field::ConnectField(root, g.field);
  g.missions = MissionSystem::BuildMissions(scene, root, g.farm.farmRoot);
  Tutorial::AddTutorialManager(scene, root, Tutorial::LoadTutorialContentLogged(), g.tutorial);
  g.tutorial.canvas = Tutorial::BuildTutorialCanvas(scene);
  g.story = Story::BuildStory(scene, root);
  // Keyboard play: the navigator and the cursors of the two worlds.
  UI::BuildKeyboardNavigator(scene);
  Field::AddFieldKeyboardCursor(scene, g.field.fieldCamera);
  Farm::AddFarmKeyboardCursor(scene, g.farm.farmCamera, g.farm.farmRoot);
  // ---- the services the boot registers directly, in this order --------------------------------
  engine::GameObject* services = scene.CreateObject("Analytics");
  g.statistics = services->AddComponent<Statistics::StatisticService>();
  g.attribution = services->AddComponent<AppsFlyerIntegration::AppsFlyerService>();
  g.analytics = services->AddComponent<FirebaseIntegration::FirebaseService>();

  // The player's text size and reduced motion, before the first frame.
  UI::ApplyAccessibility(scene);

  g.game->DirectServices.emplace_back(g.statistics);
  g.game->DirectServices.emplace_back(g.attribution);
  g.game->DirectServices.emplace_back(g.analytics);
  return g;
}

}  // namespace Tillwright::App
