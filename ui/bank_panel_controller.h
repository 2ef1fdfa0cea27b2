#pragma once
// HUD counters of the bank: one currency's balance as a short number.
#include "core/currency.h"
#include "engine/object.h"
#include "ui/ui_panel_component.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace BankSpace {

class BankPanelController : public Tillwright::Manager::Canvas::UIPanelComponent {
 public:
  // Configured.
  engine::Ref<engine::Text> AmountText;
  engine::Ref<engine::GameObject> CurrencyPosition;
  BankSpace::CurrencyType CurrencyType = BankSpace::CurrencyType::Coin;
  engine::Ref<engine::RectTransform> RectTransform;

  // The envelope is not used: the counter reads the bank.
  void Init(const Tillwright::Manager::Canvas::Envelope& envelope) override { UpdatePanel(); }
  virtual void UpdatePanel();
  // Where flying currency icons go.
  engine::RectTransform* GetCurrencyTargetPosition() const { return RectTransform.Get(); }
};

}  // namespace BankSpace
