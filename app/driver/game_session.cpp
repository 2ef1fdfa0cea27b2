/*
 * Builds one playable game: it sets the content folder, picks a language, creates the engine
 * runtime on the caller's clock and then fills the runtime's scene. The content root is set before
 * the string tables are asked for a language and before the scene is built. Drawing hangs on the
 * runtime as a hook that can be swapped.
 */
#include "app/driver/game_session.h"

#include "app/game_scene.h"

#include "engine/content.h"
#include "engine/storage.h"
#include "engine/string_tables.h"
#include "presentation/player_settings.h"

namespace Tillwright::App {

GameSession::GameSession(GameOptions options, std::shared_ptr<engine::Clock> clock)
    : options_(std::move(options)) {
  if (!options_.contentDir.empty()) engine::Content::SetRoot(options_.contentDir);
  // --lang wins, then the player's choice in the settings, then the system's.
  std::string language = options_.language;
  if (language.empty() && !options_.dataDir.empty())
    language = Core::PlayerSettings::Read(engine::Storage(options_.dataDir)).Language;
  engine::StringTables::SelectLanguage(language);
  engine::RuntimeOptions ro;
  ro.clock = std::move(clock);
  ro.dataPath = options_.dataDir;
  ro.seed = options_.seed;
  runtime_ = std::make_unique<engine::Runtime>(ro);
  BuildGameScene(runtime_->GetScene(), options_);
}

GameSession::~GameSession() = default;

void GameSession::SetDrawer(std::function<void()> draw) {
  // Zero stands for no hook, so a second call replaces the old drawer instead of adding another.
  if (drawHook_) runtime_->RemoveHook(drawHook_);
  drawHook_ = 0;
  if (draw) drawHook_ = runtime_->AddHook(engine::FramePhase::Draw, [draw = std::move(draw)](float) { draw(); });
}

void GameSession::Quit() { runtime_->Quit(); }

}  // namespace Tillwright::App
