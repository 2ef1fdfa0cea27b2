/*
 * Shows the running level's goal on the HUD. Init keeps the level data from the envelope, fills in
 * what stays fixed for the level (difficulty, number, icon) and then calls UpdatePanel, which
 * reads the FieldGoal balance from the bank and redraws the count and the bar. UpdatePanel takes
 * the target from the kept level data, so until an Init has brought some it only logs the balance.
 */
#include "ui/field_goal_panel.h"

#include <cctype>
#include <cmath>
#include <string>

#include "core/bank_manager.h"
#include "engine/log.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"

namespace BankSpace {

std::string FieldGoalPanel::DifficultyText(const std::string& difficulty) {
  // "Easy", "Medium", "Hard" in the player's language; an unknown word as it is.
  std::string key = "label_difficulty_";
  for (char c : difficulty) key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  using Tillwright::Manager::LocalizationManager;
  std::string text = LocalizationManager::Get(Tillwright::Manager::LocalizationTableNames::General, key);
  // A failed lookup comes back as text that begins with MissingPrefix; rfind from position 0 tests
  // just the beginning.
  return text.rfind(LocalizationManager::MissingPrefix, 0) == 0 ? difficulty : text;
}

void FieldGoalPanel::Init(const Tillwright::Manager::Canvas::Envelope& envelope) {
  levelData_ = envelope.LevelData;
  if (levelData_) {
    if (auto* t = LevelDifficultyText.Get()) t->text = DifficultyText(levelData_->LevelDifficulty);
    // Levels count from 0 inside and from 1 on screen.
    if (auto* t = LevelText.Get()) t->text = std::to_string(levelData_->LevelID + 1);
    if (auto* icon = TargetResourceImage.Get(); icon && !levelData_->TargetResourceIcon.empty())
      icon->SetSprite(levelData_->TargetResourceIcon);
  }
  UpdatePanel();
}

void FieldGoalPanel::UpdatePanel() {
  auto* bank = BankManager::Instance();
  int32_t balance = bank ? bank->GetBalance(BankSpace::CurrencyType::FieldGoal).Amount : 0;
  engine::Log::Debug("Updating field goal panel with: " + std::to_string(balance));
  // Before the first level is known there is no target to show.
  if (!levelData_) return;
  int32_t target = levelData_->TargetResource.Amount;
  if (auto* t = ProgressBarText.Get())
    t->text = std::to_string(balance) + " / " + std::to_string(target);
  if (auto* s = slider.Get()) {
    // Divided as floats: 3 of 12 gives 0.25, where integers would give 0. Balance and target both
    // 0 give NaN, which reaches the slider as 0.
    float progress = static_cast<float>(balance) / static_cast<float>(target);
    s->SetValue(std::isnan(progress) ? 0.0f : progress);
  }
}

}  // namespace BankSpace
