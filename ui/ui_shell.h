#pragma once
// The screen shell of the game, built once by the scene set-up: the canvases (world panels,
// HUD, popups, loading screens, drawn in that order from the bottom), the panel and popup
// managers (as managers below the game manager's object, so the boot registers them), the
// canvas manager, the loading screens and the HUD, and every popup, panel and loading
// template of the shell registered under its address.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/scene.h"
#include "ui/settings_popup.h"

namespace engine {
class Assets;
class Camera;
class Canvas;
}  // namespace engine
class PopUpManager;
namespace Tillwright::Manager::Panel {
class PanelManager;
}
namespace Tillwright::Manager::Canvas {
class CanvasManager;
class UICanvasController;
class UIPanelComponent;
}  // namespace Tillwright::Manager::Canvas
namespace Tillwright::LoadingScreens {
class LoadingScreenManager;
}

namespace Tillwright::UI {

// Sorting orders of the shell's canvases; other canvases fit between them.
inline constexpr int kPanelCanvasOrder = 10;
inline constexpr int kHudCanvasOrder = 20;
inline constexpr int kPopupCanvasOrder = 30;
inline constexpr int kLoadingCanvasOrder = 40;

// Template addresses of the shell's own pieces.
inline constexpr const char* kSettingsPopup = "SettingsPopup";
inline constexpr const char* kPanelLayer = "PanelLayer";
inline constexpr const char* kStartLoadingScreen = "StartLoadingScreen";
inline constexpr const char* kTransitionScreen = "TransitionScreen";
inline constexpr const char* kLevelTransitionScreen = "LevelTransitionScreen";
inline constexpr const char* kCloudPuffs[] = {"CloudPuff_Round", "CloudPuff_Wide", "CloudPuff_Tall"};

// Builds a HUD widget under the HUD canvas in place of a placeholder; the object it returns
// the widget on should carry the placeholder's name.
using HudWidgetBuilder =
    std::function<Manager::Canvas::UIPanelComponent*(engine::Scene&, engine::GameObject* hudCanvas)>;
using HudComponentBuilder = std::function<engine::Component*(engine::Scene&, engine::GameObject* hudCanvas)>;

struct UiShellSettings {
  // The cameras of the two worlds (may be set later on the managers instead).
  engine::Ref<engine::Camera> fieldCamera;
  engine::Ref<engine::Camera> farmCamera;
  // The settings popup's links; empty: read from content/settings/links.json.
  std::string linksFile;
  // Widgets whose behaviour belongs to other parts of the game; empty: a placeholder button.
  HudWidgetBuilder generatorButton;
  HudWidgetBuilder bucketPanel;
  HudComponentBuilder adGeneratorButton;
};

struct UiShellRefs {
  engine::Canvas* panelCanvas = nullptr;
  engine::Canvas* hudCanvas = nullptr;
  engine::Canvas* popupCanvas = nullptr;
  engine::Canvas* loadingCanvas = nullptr;
  Manager::Panel::PanelManager* panelManager = nullptr;
  PopUpManager* popupManager = nullptr;
  Manager::Canvas::CanvasManager* canvasManager = nullptr;
  LoadingScreens::LoadingScreenManager* loadingScreens = nullptr;
  Manager::Canvas::UICanvasController* hud = nullptr;
  ::Core::SettingsLinks links;
};

// The shell in pieces, so the game's scene list makes each manager itself, in its order:
// the templates and the four canvases; each manager; then the HUD. BuildUiHud also points the
// game manager (when gameManagerObject carries one) at the HUD and the loading screens.
UiShellRefs BuildUiCanvases(engine::Scene& scene, const UiShellSettings& settings = {});
Manager::Panel::PanelManager* AddPanelManager(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                              UiShellRefs& shell, const UiShellSettings& settings = {});
PopUpManager* AddPopUpManager(engine::Scene& scene, engine::GameObject* gameManagerObject, UiShellRefs& shell);
Manager::Canvas::CanvasManager* AddCanvasManager(engine::Scene& scene, UiShellRefs& shell,
                                                 const UiShellSettings& settings = {});
LoadingScreens::LoadingScreenManager* AddLoadingScreenManager(engine::Scene& scene, UiShellRefs& shell);
Manager::Canvas::UICanvasController* BuildUiHud(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                               UiShellRefs& shell, const UiShellSettings& settings = {});

// The whole shell in one call, in the order above (tests and tools).
UiShellRefs BuildUiShell(engine::Scene& scene, engine::GameObject* gameManagerObject,
                         const UiShellSettings& settings = {});

// The shell's templates alone (BuildUiShell calls these).
void RegisterSettingsPopup(engine::Scene& scene, engine::Assets& assets, const ::Core::SettingsLinks& links);
void RegisterLoadingTemplates(engine::Scene& scene, engine::Assets& assets);
void RegisterPanelLayerTemplate(engine::Scene& scene);

}  // namespace Tillwright::UI
