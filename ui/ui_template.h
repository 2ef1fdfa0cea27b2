#pragma once
// Addressed UI templates: a builder registered with the scene under an address, and the same
// address registered with the assets under a label, so the panel and popup managers preload
// them like any other asset.
//
//   RegisterPopupTemplate(scene, assets, "LevelFinishedPopup", BuildLevelFinishedPopup);
//   RegisterPanelTemplate(scene, assets, "ResourcePanel", BuildResourcePanel);
#include <string>
#include <vector>

#include "engine/scene.h"

namespace engine {
class Assets;
}

namespace Tillwright::UI {

// The labels the managers preload (their preloadKeys).
inline constexpr const char* kPopupsLabel = "Popups";
inline constexpr const char* kPanelsLabel = "Panels";
inline constexpr const char* kLoadingScreensLabel = "LoadingScreens";

// What a UI template address loads as: the address of a builder in the scene's template table.
struct UiTemplate {
  std::string Address;
};

// Registers the builder with the scene and the address with the assets under `label`. Loading
// fails when the scene no longer has the template.
void RegisterUiTemplate(engine::Scene& scene, engine::Assets& assets, const std::string& address,
                        engine::TemplateBuilder builder, const std::string& label);
void RegisterPopupTemplate(engine::Scene& scene, engine::Assets& assets, const std::string& address,
                           engine::TemplateBuilder builder);
void RegisterPanelTemplate(engine::Scene& scene, engine::Assets& assets, const std::string& address,
                           engine::TemplateBuilder builder);

// The addresses the first key stands for: a label's addresses, or the key itself when it is an
// address. Later keys are not merged in, so the first key that resolves must cover them all.
std::vector<std::string> ResolvePreloadLocations(const engine::Assets& assets,
                                                 const std::vector<std::string>& keys);

}  // namespace Tillwright::UI
