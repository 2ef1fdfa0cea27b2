#include "ui/ui_shell.h"

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "ui/loading_screen_manager.h"
#include "ui/panel_manager.h"
#include "ui/popup_manager.h"
#include "ui/ui_canvas_controller.h"

namespace Tillwright::UI {
namespace {

using Manager::Games::GameManager;

// The shell below a real game manager: the boot registers the panel and popup managers, waits
// for their preloading and starts play on the HUD and loading screens the shell wired in.
TEST(UiShell, BootsThroughTheGameManager) {
  engine::LogLevel level = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Off);
  {
    engine::Runtime rt{{nullptr, ::testing::TempDir() + "/shell", 1}};
    engine::Scene& scene = rt.GetScene();
    engine::GameObject* root = scene.CreateObject("GameManager");
    auto* gm = root->AddComponent<GameManager>();
    UiShellRefs shell = BuildUiShell(scene, root);
    EXPECT_EQ(gm->UICanvas.Get(), static_cast<Manager::Games::IHudCanvas*>(shell.hud));
    EXPECT_EQ(gm->LoadingScreenManager.Get(),
              static_cast<Manager::Games::ILoadingScreens*>(shell.loadingScreens));

    rt.Tick(1 / 60.f);
    EXPECT_EQ(gm->GetManagerService().GetManager<PopUpManager>(), shell.popupManager);
    EXPECT_EQ(gm->GetManagerService().GetManager<Manager::Panel::PanelManager>(), shell.panelManager);
    EXPECT_EQ(shell.loadingCanvas->gameObject()->childCount(), 1u) << "the start screen";
    for (int i = 0; i < 10 && !gm->GameStarted(); ++i) rt.Tick(1 / 60.f);
    ASSERT_TRUE(gm->GameStarted());
    EXPECT_EQ(shell.loadingCanvas->gameObject()->childCount(), 0u);
    EXPECT_TRUE(shell.hudCanvas->gameObject()->Find("BucketPanel")->activeSelf()) << "the HUD was initialised";
    EXPECT_NE(shell.popupManager->OpenPopup<::Core::SettingsPopup>(kSettingsPopup), nullptr);
  }
  engine::Log::SetLevel(level);
}

}  // namespace
}  // namespace Tillwright::UI
