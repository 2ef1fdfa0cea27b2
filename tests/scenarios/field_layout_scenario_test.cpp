// The field can be read: on every shipped level, at its start and while it is played, at the
// normal and at the largest text size, each world panel (level badges, count-down rings) stays
// inside the screen area of its own object's cell and no two panels cover each other. A text
// counts with wherever its glyphs are drawn. The addon's panel is its control and is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/cell_controller.h"
#include "field/field_manager.h"
#include "field/field_object_controller.h"
#include "field/grid_controller.h"
#include "field/panels/addon_panel.h"
#include "tests/support/scenario.h"
#include "tests/support/text_extent.h"
#include "ui/input_manager.h"
#include "ui/panel_manager.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

struct Box {
  float x0, y0, x1, y1;
  bool Inside(const Box& o, float slack) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  bool Overlaps(const Box& o) const { return x0 < o.x1 - 1 && o.x0 < x1 - 1 && y0 < o.y1 - 1 && o.y0 < y1 - 1; }
  std::string Text() const {
    return "[" + std::to_string(int(x0)) + "," + std::to_string(int(y0)) + " - " + std::to_string(int(x1)) + "," +
           std::to_string(int(y1)) + "]";
  }
};

class FieldLayout : public Scenario {
 protected:
  void StartOnLevel(int level, const std::string& textSize) {
    json save;
    save["TutorialSaveData"] = {{"AllTutorialFinished", true}, {"CurrentTutorialTemplateId", -1}, {"CurrentTutorialStepId", -1}};
    save["FieldSaveData"] = {{"LevelSaveData", {{"LevelID", level}, {"CurrentBoxID", 0}, {"Fresh", true}}}};
    std::ofstream(DataFile("saveData.game")) << save.dump();
    std::ofstream(DataFile("settings.json")) << json{{"textSize", textSize}}.dump();
    Start();
    Ok("until-ready");
    Ok("seconds 0.5");
  }

  // The screen area of a cell: its square on the ground, projected.
  static Box CellBox(const engine::Camera& camera, Field::CellController* cell) {
    auto* grid = Field::CurrentGrid();
    Field::CellController* next = grid ? grid->FindByPosition(cell->X + 1, cell->Y) : nullptr;
    if (!next && grid) next = grid->FindByPosition(cell->X - 1, cell->Y);
    engine::Vec3 c = cell->transform().position();
    float h = next ? std::abs(next->transform().position().x - c.x) * 0.5f : 0.5f;
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (float dx : {-h, h})
      for (float dz : {-h, h}) {
        engine::Vec3 s = camera.ProjectToScreen({c.x + dx, c.y, c.z + dz});
        b.x0 = std::min(b.x0, s.x), b.y0 = std::min(b.y0, s.y), b.x1 = std::max(b.x1, s.x), b.y1 = std::max(b.y1, s.y);
      }
    return b;
  }

  // Every shown piece of every field panel against its own cell and the other panels.
  void CheckPanels(const std::string& moment) {
    SCOPED_TRACE(moment);
    auto* input = Tillwright::Manager::InputManager::Instance();
    engine::Camera* camera = input ? input->ActiveCamera() : nullptr;
    auto* panels = Tillwright::Manager::Panel::PanelManager::Instance();
    ASSERT_TRUE(camera && panels);
    struct Shown {
      std::string owner;
      Box box;
    };
    std::vector<Shown> shown;
    for (auto* panel : panels->ActivePanels()) {
      auto* component = dynamic_cast<engine::Component*>(panel);
      if (!component || dynamic_cast<Field::AddonPanel*>(panel) || !component->gameObject()->activeInHierarchy()) continue;
      if (engine::CanvasGroup::EffectiveAlpha(component->gameObject()) < 0.05f) continue;
      engine::GameObject* target = panel->PanelData() ? panel->PanelData()->Target.Get() : nullptr;
      auto* object = target ? target->GetComponentInParent<Field::FieldObjectController>() : nullptr;
      Field::CellController* cell = object ? object->GetCurrentCell() : nullptr;
      if (!cell) continue;
      const Box own = CellBox(*camera, cell);
      Box all{1e9f, 1e9f, -1e9f, -1e9f};
      bool any = false;
      for (auto* g : component->gameObject()->GetComponentsInChildren<engine::Graphic>(false)) {
        if (g->color.a < 0.05f) continue;
        auto* t = dynamic_cast<engine::Text*>(g);
        if (t && t->text.empty()) continue;
        engine::Rect r = g->rectTransform()->GetScreenRect();
        if (t) {
          // Its box and wherever its glyphs reach beyond it.
          engine::Rect d = tw_test::LayOutText(*t).drawn;
          float x1 = std::max(r.x + r.width, d.x + d.width), y1 = std::max(r.y + r.height, d.y + d.height);
          r.x = std::min(r.x, d.x), r.y = std::min(r.y, d.y);
          r.width = x1 - r.x, r.height = y1 - r.y;
        }
        Box b{r.x, r.y, r.x + r.width, r.y + r.height};
        all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
        any = true;
      }
      if (!any) continue;
      const std::string name = object->gameObject()->name() + " (" + std::to_string(cell->X) + ", " + std::to_string(cell->Y) + ")";
      EXPECT_TRUE(all.Inside(own, 4)) << name << " shows " << all.Text() << " outside its cell " << own.Text();
      shown.push_back({name, all});
    }
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i].box.Overlaps(shown[j].box))
            << shown[i].owner << " " << shown[i].box.Text() << " covers " << shown[j].owner << " " << shown[j].box.Text();
  }
};

// Every fourth level from its own start, so CTest runs the slices side by side.
constexpr int kSlices = 4;

class FieldLayoutSlice : public FieldLayout, public testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(FieldLayoutSlice, PanelsStayOnTheirOwnCellOnEveryLevelAtItsStartAndInPlay) {
  const std::string size = std::get<0>(GetParam());
  const int slice = std::get<1>(GetParam());
  Start();
  Ok("until-ready");
  const int levels = Tillwright::Manager::Games::FieldManager::Instance()->LevelCount();
  ASSERT_GT(levels, slice);
  for (int level = slice; level < levels; level += kSlices) {
    SCOPED_TRACE("level " + std::to_string(level) + ", text size " + size);
    driver.reset();
    dataDir = tw_test::FreshDataDir("layout_" + size + "_" + std::to_string(level));
    ASSERT_NO_FATAL_FAILURE(StartOnLevel(level, size));
    CheckPanels("at the start");
    // Busy: the bot buys, opens, places and harvests for a while.
    auto bot = Bot();
    bot.PlayUntil([](const json&) { return false; }, 50);
    CheckPanels("in play");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTextSize, FieldLayoutSlice,
                         testing::Combine(testing::Values("normal", "larger"), testing::Range(0, kSlices)),
                         [](const testing::TestParamInfo<FieldLayoutSlice::ParamType>& info) {
                           return std::string(std::get<0>(info.param)) + "_levels_from_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
