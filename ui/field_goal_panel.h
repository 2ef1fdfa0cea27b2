#pragma once
#include <string>
// The HUD panel of the running level's goal: level number, difficulty and progress.
#include <memory>

#include "ui/bank_panel_controller.h"
#include "ui/level_goal.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

namespace BankSpace {

class FieldGoalPanel : public BankPanelController {
 public:
  // Configured.
  engine::Ref<engine::Text> LevelDifficultyText;
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> ProgressBarText;
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Image> TargetResourceImage;

  FieldGoalPanel() { CurrencyType = BankSpace::CurrencyType::FieldGoal; }
  // A level's authored difficulty as the player reads it.
  static std::string DifficultyText(const std::string& difficulty);

  // Keeps the envelope's level data and shows its number and difficulty.
  void Init(const Tillwright::Manager::Canvas::Envelope& envelope) override;
  void UpdatePanel() override;

  const std::shared_ptr<const LevelGoal>& LevelData() const { return levelData_; }

 private:
  std::shared_ptr<const LevelGoal> levelData_;
};

}  // namespace BankSpace
