#include "ui/localized_text.h"

#include "engine/ui/text.h"

namespace Tillwright::UI {

bool LocalizedText::TryApply() {
  if (applied_) return true;
  if (Key.empty()) return false;  // not configured yet (OnEnable runs as the component is added)
  auto* loc = Manager::LocalizationManager::Instance();
  // Asking before the tables are in would store a placeholder for the key.
  if (!loc || !loc->IsInitialized()) return false;
  if (!Target) Target = gameObject()->GetComponent<engine::Text>();
  if (auto* t = Target.Get()) t->text = loc->GetLocalizedString(Table, Key);
  applied_ = true;
  SetEnabled(false);
  return true;
}

void LocalizedText::Reapply() {
  applied_ = false;
  SetEnabled(true);
  TryApply();
}

}  // namespace Tillwright::UI
