/*
 * Checks opening, stacking, type lookup and closing of popups made from templates registered under
 * an address. Two popup types are registered so that type checks have something to tell apart.
 * SetUp ticks until the preload is done, so a test can open popups straight away. Closing has two
 * stages that the tests keep separate: the manager forgets the popup at once, while its object
 * lives on until the frame ends.
 */
#include "ui/popup_manager.h"

#include <gtest/gtest.h>

#include "engine/error.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/base_popup.h"
#include "ui/ui_builders.h"

namespace {

using engine::GameObject;
using Tillwright::Manager::Popup::BasePopup;
using Tillwright::Manager::Popup::IPopupData;
namespace UI = Tillwright::UI;

// Records what reaches Open, so a test can see that the manager called it once and whether it
// passed data along.
class TestPopup : public BasePopup {
 public:
  int opened = 0;
  bool gotData = false;
  void Open(std::shared_ptr<IPopupData> data) override {
    // The base runs first with the same pointer, so the override adds to normal opening and does
    // not replace it.
    BasePopup::Open(data);
    ++opened;
    gotData = data != nullptr;
  }
};
class OtherPopup : public BasePopup {};

class PopUpManagerTest : public ::testing::Test {
 protected:
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/popups", 1}};
  engine::Scene& scene = rt.GetScene();
  PopUpManager* manager = nullptr;
  GameObject* canvas = nullptr;

  template <typename T>
  void Register(const std::string& address) {
    // The address is captured by value. The string passed in is a temporary that dies with the
    // call, while the builder may be kept and run later.
    UI::RegisterPopupTemplate(scene, rt.GetAssets(), address, [address](engine::Scene& s, GameObject* parent) {
      GameObject* root = UI::MakeRect(s, parent, address, UI::Place::Fill(0));
      root->AddComponent<engine::CanvasGroup>();
      root->AddComponent<T>();
      return root;
    });
  }

  void SetUp() override {
    Register<TestPopup>("TestPopup");
    Register<OtherPopup>("OtherPopup");
    canvas = scene.CreateObject("PopupCanvas");
    canvas->AddComponent<engine::Canvas>();
    manager = scene.CreateObject("PopUpManager")->AddComponent<PopUpManager>();
    manager->popupParent = engine::RectTransform::Ensure(*canvas);
    manager->preloadKeys = {UI::kPopupsLabel};
    manager->Register();
    // Not an ASSERT, so a failure here is reported but the wait below still runs.
    EXPECT_FALSE(manager->IsInitialized()) << "templates load asynchronously";
    for (int i = 0; i < 5 && !manager->IsInitialized(); ++i) rt.Tick(1 / 60.f);
  }
};

TEST_F(PopUpManagerTest, UnknownAddressIsAnErrorNamingIt) {
  ASSERT_TRUE(manager->IsInitialized());
  try {
    // Any address that was not registered would do; the message must repeat it exactly.
    manager->OpenPopup<TestPopup>("LevelFinishedPopup");
    FAIL() << "expected an error";
  } catch (const engine::Error& e) {
    EXPECT_STREQ(e.what(), "Popup not preloaded LevelFinishedPopup");
  }
  EXPECT_TRUE(manager->Popups().empty());
  EXPECT_EQ(canvas->childCount(), 0u);
}

TEST_F(PopUpManagerTest, OpeningTwiceGivesTwoPopupsTheSecondOnTop) {
  TestPopup* first = manager->OpenPopup<TestPopup>("TestPopup");
  TestPopup* second = manager->OpenPopup<TestPopup>("TestPopup");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(manager->Popups().size(), 2u);
  // Later siblings are drawn over earlier ones, so the second popup needs the higher index.
  EXPECT_LT(first->gameObject()->SiblingIndex(), second->gameObject()->SiblingIndex());
  EXPECT_EQ(second->gameObject()->name(), "TestPopup(Clone)");
  EXPECT_EQ(first->opened, 1);
  EXPECT_FALSE(first->gotData) << "opened with no data";
  // Listed in opening order with duplicates kept: one entry for each open popup, not for each
  // address.
  EXPECT_EQ(manager->PopupAddresses(), (std::vector<std::string>{"TestPopup", "TestPopup"}));
}

TEST_F(PopUpManagerTest, CheckPopupOpenComparesExactTypes) {
  EXPECT_FALSE(manager->CheckPopupOpen<TestPopup>());
  manager->OpenPopup<TestPopup>("TestPopup");
  EXPECT_TRUE(manager->CheckPopupOpen<TestPopup>());
  EXPECT_FALSE(manager->CheckPopupOpen<OtherPopup>());
  // Each popup here derives from BasePopup, so a dynamic_cast test would answer true.
  EXPECT_FALSE(manager->CheckPopupOpen<BasePopup>()) << "a base type does not count";
}

TEST_F(PopUpManagerTest, ClosingForgetsThePopupAndDestroysItAtTheEndOfTheFrame) {
  TestPopup* a = manager->OpenPopup<TestPopup>("TestPopup");
  engine::Ref<GameObject> obj = a->gameObject();
  a->Close();
  EXPECT_TRUE(manager->Popups().empty());
  // Using a after Close is valid because its object is destroyed no earlier than the end of the
  // frame.
  EXPECT_FALSE(a->gameObject()->GetComponent<engine::CanvasGroup>()->interactable) << "input off while closing";
  EXPECT_TRUE(obj) << "still there until the end of the frame";
  a->Close();  // a second close changes nothing
  rt.Tick(1 / 60.f);
  EXPECT_FALSE(obj);
}

TEST_F(PopUpManagerTest, CloseAllPopupClosesEveryOpenPopup) {
  manager->OpenPopup<TestPopup>("TestPopup");
  manager->OpenPopup<OtherPopup>("OtherPopup");
  // The repeated type shows that popups are closed one by one and not once for each type or
  // address. Closing also shrinks the list, so none may be skipped on the way.
  manager->OpenPopup<TestPopup>("TestPopup");
  ASSERT_EQ(manager->Popups().size(), 3u);
  manager->CloseAllPopup();
  EXPECT_TRUE(manager->Popups().empty());
  rt.Tick(1 / 60.f);
  EXPECT_EQ(canvas->childCount(), 0u);
}

TEST_F(PopUpManagerTest, OpenReturnsNullForAnotherTypeButStillOpens) {
  // The popup is created before its type is compared, so null does not mean that nothing opened.
  // The caller has no pointer to close it with, but CloseAllPopup still reaches it.
  EXPECT_EQ(manager->OpenPopup<OtherPopup>("TestPopup"), nullptr);
  EXPECT_TRUE(manager->CheckPopupOpen<TestPopup>());
}

}  // namespace
