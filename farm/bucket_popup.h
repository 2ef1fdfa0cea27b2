#pragma once
// The bucket: the HUD button where flying goods land, and its popup with one live tile per
// good the player holds.
#include <map>
#include <memory>
#include <vector>

#include "core/currency.h"
#include "engine/object.h"
#include "ui/base_popup.h"
#include "ui/ui_panel_component.h"

namespace engine {
class Assets;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace Farm {

inline constexpr const char* kBucketPopup = "BucketPopUp";

class BucketTileComponent : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> Amount;
  void Refresh(const BankSpace::CurrencyAmount& amount);
  std::string Description() const override { return "BucketTileComponent"; }
};

class BucketPopup : public Tillwright::Manager::Popup::BasePopup {
 public:
  engine::Ref<engine::GameObject> tileParent;
  std::string tilePrefab;
  std::vector<BankSpace::CurrencyType> exludeCurrency;

  const std::map<BankSpace::CurrencyType, engine::Ref<BucketTileComponent>>& Tiles() const { return _tiles; }
  void Start() override;
  void Close() override;
  void OnDestroy() override;
  std::string Description() const override { return "BucketPopup"; }

 private:
  bool Excluded(BankSpace::CurrencyType type) const;
  void CreateTile(const BankSpace::CurrencyAmount& amount);
  void OnBalance(const BankSpace::CurrencyAmount& amount);
  void Layout();

  std::map<BankSpace::CurrencyType, engine::Ref<BucketTileComponent>> _tiles;
  std::vector<BankSpace::CurrencyType> order_;
  engine::SubscriptionBag subscriptions_;
};

class BucketPanel : public Tillwright::Manager::Canvas::UIPanelComponent {
 public:
  engine::Ref<engine::GameObject> CurrencyPosition;
  // Open: closes every popup; otherwise opens the bucket.
  void OnClick();
  // Joins the HUD's bucket button after the HUD has shown or hidden it: keeps that.
  void Awake() override {}
  engine::GameObject* GetCurrencyTargetPosition() const { return CurrencyPosition ? CurrencyPosition.Get() : gameObject(); }
  std::string Description() const override { return "BucketPanel"; }
};

// Registers the popup and turns the HUD's bucket button into the bucket.
void RegisterBucket(engine::Scene& scene, engine::Assets& assets);

}  // namespace Farm
