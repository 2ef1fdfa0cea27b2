/*
 * Enters each UI template twice under one address: the builder goes to the scene, while the assets
 * get a loader that yields just the address. ResolvePreloadLocations then turns preload keys into
 * such addresses.
 */
#include "ui/ui_template.h"

#include <memory>

#include "engine/assets.h"
#include "engine/error.h"

namespace Tillwright::UI {

void RegisterUiTemplate(engine::Scene& scene, engine::Assets& assets, const std::string& address,
                        engine::TemplateBuilder builder, const std::string& label) {
  scene.RegisterTemplate(address, std::move(builder));
  // The loader keeps this raw pointer, so the scene must outlive any load made through it.
  engine::Scene* s = &scene;
  assets.Register(
      address,
      [s, address]() -> std::shared_ptr<UiTemplate> {
        // Checked at load time, since the template may have gone since registration.
        if (!s->HasTemplate(address)) throw engine::Error("No UI template under " + address);
        return std::make_shared<UiTemplate>(UiTemplate{address});
      },
      {label});
}

void RegisterPopupTemplate(engine::Scene& scene, engine::Assets& assets, const std::string& address,
                           engine::TemplateBuilder builder) {
  RegisterUiTemplate(scene, assets, address, std::move(builder), kPopupsLabel);
}

void RegisterPanelTemplate(engine::Scene& scene, engine::Assets& assets, const std::string& address,
                           engine::TemplateBuilder builder) {
  RegisterUiTemplate(scene, assets, address, std::move(builder), kPanelsLabel);
}

std::vector<std::string> ResolvePreloadLocations(const engine::Assets& assets,
                                                 const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    auto locations = assets.Locations(key);
    // A label's addresses take precedence; with keys {"Missing", "Popups", "Panels"}, an unknown
    // "Missing" is skipped and only the "Popups" addresses return.
    if (locations.empty() && assets.Has(key)) locations.push_back(key);
    if (!locations.empty()) return locations;
  }
  return {};
}

}  // namespace Tillwright::UI
