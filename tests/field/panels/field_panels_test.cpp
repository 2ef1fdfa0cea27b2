/*
 * Checks that the small panels over resources and workers follow the things they belong to: the
 * level they show, the progress circle while someone works, and their removal along with their
 * owner. The tests play a real level, find a panel through its owner and read its texts. The field
 * canvas stands between the level's events and the panels, so the last test switches it off and on
 * to see which events get through.
 */
#include "field/panels/field_object_panels.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/helpers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "field/panels/count_down_circle_controller.h"
#include "tests/field/objects_fixture.h"

namespace Tillwright::Manager::Games {
// Fires the level events as the manager does, without running a whole level change.
struct FieldManagerTestPeer {
  // The events are not public, so this peer sits in the manager's own namespace, where the manager
  // can name it as a friend.
  static void FinishLevel(FieldManager& m) { m.finishLevelEvent_.Invoke(); }
  static void StartLevel(FieldManager& m) { m.startLevelEvent_.Invoke(); }
};
}  // namespace Tillwright::Manager::Games

namespace tw_field_test {
namespace {
using Tillwright::Manager::Games::FieldManagerTestPeer;

using Field::ResourcePanel;
using Field::WorkerPanel;

class FieldPanelsTest : public ObjectsFixture {
 protected:
  // Compares owners by pointer and returns null if no panel belongs to this one. The choice is
  // made at compile time because a ResourcePanel has Resource() and no Worker(), so the other
  // branch would not compile for it.
  template <typename P>
  P* PanelOf(const engine::Component* owner) const {
    for (P* p : All<P>()) {
      if constexpr (std::is_same_v<P, ResourcePanel>) {
        if (p->Resource() == owner) return p;
      } else {
        if (p->Worker() == owner) return p;
      }
    }
    return nullptr;
  }
  int Count(const std::string& name) const {
    auto names = PanelNames();
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }
};

TEST_F(FieldPanelsTest, AResourcePanelShowsItsLevelOrItsProgressWhileWorkedOn) {
  StartLevel(3, 1, Resource("test/tough_crop", 1, 0) + "," + Resource("test/crop", 2, 0, 1));
  panels->_fieldCamera = field->FieldCamera();
  auto* crop = At<Field::ResourceController>(1, 0);
  ResourcePanel* panel = PanelOf<ResourcePanel>(crop);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Count("ResourcePanel"), 2);
  EXPECT_EQ(panel->levelText->text, "1");
  EXPECT_EQ(PanelOf<ResourcePanel>(At<Field::ResourceController>(2, 0))->levelText->text, "2") << "level + 1";
  EXPECT_FALSE(panel->circleCountDown->IsShown());

  auto* worker = AddWorker("test/farmer", 0, 0, false);
  EXPECT_TRUE(panel->circleCountDown->IsShown());
  Seconds(3.2f);  // three ticks of 1 on 100
  EXPECT_EQ(crop->Health, 97);
  // 3 of 100 health are gone, so the circle is filled to 0.03. The 97 left at 1 per second make
  // the text 97 seconds.
  EXPECT_NEAR(panel->circleCountDown->Circle->fillAmount(), 0.03f, 0.001f);
  EXPECT_EQ(panel->circleCountDown->CountDownText->text, IdleHelper::FormatSeconds(97));

  worker->DestroyFieldObject();  // the last worker goes
  Frames(1);
  EXPECT_FALSE(panel->circleCountDown->IsShown());
  EXPECT_EQ(panel->levelText->text, "1");

  // The panel is destroyed below, and a plain pointer could not tell. The Ref turns false instead.
  engine::Ref<ResourcePanel> alive(panel);
  // Far more than the 97 health left, so the crop is harvested at once. The second that follows
  // gives it time to die and take its panel along.
  crop->UpdateHealth(-1000);
  Seconds(1);
  EXPECT_FALSE(alive) << "the panel goes with its resource";
  EXPECT_EQ(Count("ResourcePanel"), 1);
}

TEST_F(FieldPanelsTest, AWorkerPanelShowsTheMergeLevelAndGoesWithItsWorker) {
  StartLevel(3, 1);
  auto* worker = AddWorker("test/farmer_2", 1, 0);
  WorkerPanel* panel = PanelOf<WorkerPanel>(worker);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->levelText->text, "2");
  worker->DestroyFieldObject();
  Frames(2);
  EXPECT_EQ(Count("WorkerPanel"), 0);
}

TEST_F(FieldPanelsTest, TheCanvasPassesEventsOnOnlyWhileALevelRuns) {
  StartLevel(3, 1, Resource("test/tough_crop", 1, 0));
  auto* crop = At<Field::ResourceController>(1, 0);
  ResourcePanel* panel = PanelOf<ResourcePanel>(crop);
  ASSERT_TRUE(fieldCanvas->IsActive()) << "switched on by the level start";
  // With the canvas off, the news of a new worker stops there: the farmer works on the crop, yet
  // its circle stays hidden.
  fieldCanvas->DeactivateCanvas();
  AddWorker("test/farmer", 0, 0, false);
  EXPECT_FALSE(panel->circleCountDown->IsShown());
  FieldManagerTestPeer::FinishLevel(*field);
  EXPECT_FALSE(fieldCanvas->IsActive());
  // The start event switches the canvas on again, so the worker added on the crop's other side
  // shows the circle.
  FieldManagerTestPeer::StartLevel(*field);
  AddWorker("test/farmer", 2, 0, false);
  EXPECT_TRUE(panel->circleCountDown->IsShown());
}

}  // namespace
}  // namespace tw_field_test
