#pragma once
// Fills a text from a string table as soon as the tables have loaded. Screens built before
// the boot (the HUD, the start screen) use it; the texts then appear with the first frame in
// which they are known.
#include <string>

#include "engine/object.h"
#include "presentation/localization_manager.h"

namespace engine {
class Text;
}

namespace Tillwright::UI {

class LocalizedText : public engine::Component {
 public:
  engine::Ref<engine::Text> Target;  // the text on this object when empty
  Manager::LocalizationTableNames Table = Manager::LocalizationTableNames::General;
  std::string Key;

  // Sets the text when the localization manager is ready; true once it has.
  bool TryApply();
  bool Applied() const { return applied_; }
  // Sets the text again as soon as it can (the language changed).
  void Reapply();

  void OnEnable() override { TryApply(); }
  void Update(float dt) override { TryApply(); }

 private:
  bool applied_ = false;
};

}  // namespace Tillwright::UI
