#pragma once
// The templates of the field's world panels: "ResourcePanel", "WorkerPanel", "ChestPanel" and
// "AddonPanel", registered under the "Panels" label the panel manager preloads.
namespace engine {
class Assets;
class Scene;
}  // namespace engine

namespace Field {

void RegisterFieldPanelTemplates(engine::Scene& scene, engine::Assets& assets);

}  // namespace Field
