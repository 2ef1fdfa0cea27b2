#pragma once
// Asks to confirm a paid shortcut (finishing a production, cleaning litter). It charges
// nothing itself: confirmed and affordable, it calls its owner back and closes; not
// affordable, it shakes the price and stays open.
#include <functional>
#include <memory>
#include <string>

#include "core/currency.h"
#include "engine/object.h"
#include "ui/base_popup.h"

namespace engine {
class Assets;
class Image;
class Scene;
class Text;
}  // namespace engine

inline constexpr const char* kConfirmPurchasePopup = "ConfirmPurchasePopup";

// The General text under `key` with its %amount% and %currency% filled in from `cost`.
std::string PriceDescription(const std::string& key, const BankSpace::CurrencyAmount& cost);

class ConfirmPurchasePopupData : public Tillwright::Manager::Popup::IPopupData {
 public:
  using OnPurchaseConfirmedCallback = std::function<void()>;
  ConfirmPurchasePopupData(std::string title, std::string description, BankSpace::CurrencyAmount purchaseCosts,
                           OnPurchaseConfirmedCallback onPurchaseConfirmed)
      : Title_(std::move(title)),
        Description_(std::move(description)),
        PurchaseCosts_(purchaseCosts),
        OnPurchaseCallback_(std::move(onPurchaseConfirmed)) {}
  const std::string& Title() const { return Title_; }
  const std::string& Description() const { return Description_; }
  const BankSpace::CurrencyAmount& PurchaseCosts() const { return PurchaseCosts_; }
  const OnPurchaseConfirmedCallback& OnPurchaseCallback() const { return OnPurchaseCallback_; }

 private:
  std::string Title_;
  std::string Description_;
  BankSpace::CurrencyAmount PurchaseCosts_;
  OnPurchaseConfirmedCallback OnPurchaseCallback_;
};

class ConfirmPurchasePopup : public Tillwright::Manager::Popup::BasePopup {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> description;
  engine::Ref<engine::Text> buttonText;
  engine::Ref<engine::Image> buttonIcon;

  void Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) override;
  // True when it paid out to the callback and closed.
  bool OnClickPurchase();
  void OnClickClose() { Close(); }
  const ConfirmPurchasePopupData* Data() const { return confirmPurchaseData.get(); }
  std::string Description() const override { return "ConfirmPurchasePopup"; }

 private:
  std::shared_ptr<ConfirmPurchasePopupData> confirmPurchaseData;
};

namespace Farm {
void RegisterConfirmPurchasePopup(engine::Scene& scene, engine::Assets& assets);
}
