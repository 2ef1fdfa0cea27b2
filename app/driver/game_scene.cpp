// The scene set-up: which objects the game starts with and which managers sit under the game
// manager, in registration order. Managers that later work adds are added here.
#include "ads/ad_generator_button.h"
#include "ads/ads_scene.h"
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
#include "farm/farm_scene.h"
#include "field/field_scene.h"
#include "missions/missions_scene.h"
#include "engine/string_tables.h"
#include "ui/input_scene.h"
#include "story/story_scene.h"
#include "tutorial/tutorial_scene.h"
#include "ui/ui_shell.h"
#include "presentation/localization_manager.h"
#include "presentation/presentation_scene.h"
#include "presentation/sound_bank.h"
#include "presentation/sound_manager.h"
#include "presentation/sprite_manager.h"

namespace Tillwright::App {

namespace {
template <typename T>
T* AddManager(engine::Scene& scene, engine::GameObject* parent, const char* name) {
  return scene.CreateObject(name, parent)->AddComponent<T>();
}
}  // namespace

void BuildGameScene(engine::Scene& scene, const GameOptions& options) {
  Utils::SetCulture(engine::StringTables::CurrentLanguage());

  // The save store lives on its own object and reads the file at creation.
  scene.CreateObject("SaveManager")->AddComponent<Save::SaveManager>();

  engine::GameObject* root = scene.CreateObject("GameManager");
  auto* game = root->AddComponent<Manager::Games::GameManager>();

  AddManager<BankSpace::BankManager>(scene, root, "BankManager");
  AddManager<Manager::Time::TimeManager>(scene, root, "TimeManager");
  AddManager<Manager::LocalizationManager>(scene, root, "LocalizationManager");
  AddManager<Manager::SpriteManager>(scene, root, "SpriteManager")->UseContentAtlas();
  auto* sound = AddManager<Core::SoundManager>(scene, root, "SoundManager");
  // Nobody hears a headless run: it plays silent clips of the right lengths on the null device.
  if (options.silent) {
    sound->UseSoundBank(*Core::SoundBank::Silent());
  } else if (auto rendered = Core::SoundBank::RenderedIfReady(); !rendered && Core::SoundBank::RenderingInBackground()) {
    sound->UseSoundBank(*Core::SoundBank::Silent());
    sound->TakeRenderedBankWhenReady();
  } else {
    sound->UseSoundBank(rendered ? *rendered : *Core::SoundBank::Shared());
  }
  Presentation::BuildEffectManager(scene, root);
  Presentation::BuildMoodManager(scene, root);
  Manager::InputSettings input;
  Manager::BuildInputManager(scene, root, input);

  UI::UiShellSettings ui;
  ui.adGeneratorButton = AdRewards::AdGeneratorButtonBuilder();
  Field::SetFieldHudBuilders(ui);
  UI::BuildUiShell(scene, root, ui);

  AdRewards::AdsSettings adSettings;
  adSettings.instantVideos = options.headless;
  auto ads = AdRewards::BuildAds(scene, root, adSettings);
  if (ads.service) AdRewards::WireGameManagerAdLogs(*game, *ads.service);
  // The farm registers before the field (see FarmManager::Register).
  Farm::FarmRefs farm = Farm::BuildFarm(scene, root);
  Field::BuildField(scene, root);
  MissionSystem::BuildMissions(scene, root, farm.farmRoot);
  Tutorial::BuildTutorial(scene, root);
  Story::BuildStory(scene, root);

  // Registered by the boot directly, in this order.
  engine::GameObject* services = scene.CreateObject("Analytics");
  game->DirectServices.emplace_back(services->AddComponent<Statistics::StatisticService>());
  game->DirectServices.emplace_back(services->AddComponent<AppsFlyerIntegration::AppsFlyerService>());
  game->DirectServices.emplace_back(services->AddComponent<FirebaseIntegration::FirebaseService>());
}

}  // namespace Tillwright::App
