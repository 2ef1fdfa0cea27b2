#pragma once
// The data the field's world panels are created with, and the one way field objects ask for
// their panels.
#include <memory>
#include <optional>
#include <string>

#include "core/currency.h"
#include "engine/object.h"
#include "field/field_enums.h"
#include "ui/i_panel.h"

namespace Field {

class AddonController;
class ChestController;
class FieldCanvas;
class ResourceController;
class WorkerController;

// Template addresses and the layers the panels are created on.
inline constexpr const char* kResourcePanel = "ResourcePanel";
inline constexpr const char* kWorkerPanel = "WorkerPanel";
inline constexpr const char* kChestPanel = "ChestPanel";
inline constexpr const char* kAddonPanel = "AddonPanel";
inline constexpr int kFieldObjectPanelLayer = 1;
inline constexpr int kAddonPanelLayer = 2;

class ResourcePanelData : public Tillwright::Manager::Panel::IPanelData {
 public:
  engine::Ref<Field::ResourceController> ResourceController;
  engine::Ref<Field::FieldCanvas> Canvas;
};

class WorkerPanelData : public Tillwright::Manager::Panel::IPanelData {
 public:
  engine::Ref<Field::WorkerController> FieldObject;
  engine::Ref<Field::FieldCanvas> FieldCanvas;
};

class ChestPanelData : public Tillwright::Manager::Panel::IPanelData {
 public:
  engine::Ref<Field::ChestController> Chest;
  engine::Ref<Field::FieldCanvas> Canvas;
};

class AddonPanelData : public Tillwright::Manager::Panel::IPanelData {
 public:
  float TimeLeft = 0;  // the addon's running timer
  float TickDuration = 1;
  std::optional<BankSpace::CurrencyAmount> UpgradeCost;  // none past the last level
  BankSpace::CurrencyAmount ActivationCost{BankSpace::CurrencyType::Sun, 0};
  BankSpace::CurrencyAmount Income{BankSpace::CurrencyType::Sun, 0};
  std::string IconSprite;
  AddonState State = AddonState::Locked;
  int Level = 0;
  int MaxLevel = 0;
};

// Asks the panel manager for a panel. Null, with the reason in the log, when there is no panel
// manager or it cannot make the panel; a field object goes on without its panel then.
Tillwright::Manager::Panel::IPanel* CreateFieldPanel(const std::string& address,
                                                     std::shared_ptr<Tillwright::Manager::Panel::IPanelData> data,
                                                     int layer);
// Removes the panel when it is still there, and forgets it.
void RemoveFieldPanel(engine::Ref<Tillwright::Manager::Panel::IPanel>& panel);

}  // namespace Field
