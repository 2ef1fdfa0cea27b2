/*
 * Reports the field level and the login bonus popup as JSON, and plays taps and drags on grid
 * cells. The field snapshot draws on the field manager, its level, the grid, the generator and
 * finally the whole scene, and each source may be missing without stopping the rest. Both pointer
 * commands first turn cell coordinates into screen points through one shared helper, which throws
 * if the grid, cell or camera is missing. They then alternate queued pointer events with calls to
 * the caller's frame runner, which is what moves the game forward.
 */
#include "app/driver/field_commands.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/bank_manager.h"
#include "core/enum_names.h"
#include "engine/camera.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "field/addon_controller.h"
#include "field/box_controller.h"
#include "field/box_generator.h"
#include "field/cell_controller.h"
#include "field/chest_controller.h"
#include "field/droppable_controller.h"
#include "field/field_collect_resource_controller.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/level_controller.h"
#include "field/login_bonus_manager.h"
#include "field/recipe_manager.h"
#include "field/resource_controller.h"
#include "field/worker_controller.h"
#include "ui/popup_manager.h"

namespace Tillwright::Driver {

using engine::Json;
using Tillwright::Core::EnumToString;

namespace {

// Accepts null, so callers can pass an unresolved reference straight in and get JSON null. A cell
// at X 3, Y 5 becomes [3, 5].
Json Cell(Field::CellController* c) {
  if (!c) return nullptr;
  return Json::array({c->X, c->Y});
}

// The first cast that succeeds decides, so a derived type has to be tested before its base or it
// would be reported under the base's name. An object that matches no cast falls back to its own
// description. The argument must not be null.
std::string KindOf(Field::FieldObjectController* o) {
  if (dynamic_cast<Field::WorkerController*>(o)) return "worker";
  if (dynamic_cast<Field::Resource_LineBoost_Controller*>(o)) return "lineBoost";
  if (dynamic_cast<Field::Resource_GoldSpawn_Controller*>(o)) return "goldSpawn";
  if (dynamic_cast<Field::ResourceController*>(o)) return "resource";
  if (dynamic_cast<Field::ChestController*>(o)) return "chest";
  if (dynamic_cast<Field::FieldCollectResourceController*>(o)) return "collectable";
  if (dynamic_cast<Field::BoxController*>(o)) return "box";
  if (dynamic_cast<Field::AddonController*>(o)) return "addon";
  if (dynamic_cast<Field::FieldDroppableController*>(o)) return "droppable";
  return o->Description();
}

// The command name serves only as the prefix of the error text, as in "tap-cell: no cell (9, 9)".
engine::Vec2 CellScreenPoint(int x, int y, const char* command) {
  Field::GridController* grid = Field::CurrentGrid();
  if (!grid) throw std::invalid_argument(std::string(command) + ": no field level");
  Field::CellController* cell = grid->FindByPosition(x, y);
  if (!cell) throw std::invalid_argument(std::string(command) + ": no cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");
  engine::Camera* cam = nullptr;
  if (auto* fm = Manager::Games::FieldManager::Instance()) cam = fm->FieldCamera();
  // The tagged scene object is a fallback for when there is no field manager or it has no camera
  // to give.
  if (!cam)
    if (engine::GameObject* go = engine::Runtime::Current().GetScene().FindWithTag("FieldCamera"))
      cam = go->GetComponent<engine::Camera>();
  if (!cam) throw std::invalid_argument(std::string(command) + ": no field camera");
  engine::Vec3 s = cam->ProjectToScreen(cell->transform().position());
  return {s.x, s.y};
}

}  // namespace

Json FieldState() {
  Json field;
  auto* fm = Manager::Games::FieldManager::Instance();
  field["levelID"] = fm && fm->CurrentLevel() ? Json(fm->CurrentLevelID()) : Json(nullptr);
  field["running"] = fm && fm->IsLevelInteractable();
  Field::LevelController* level = fm ? fm->LevelController() : nullptr;
  field["currentBoxID"] = level ? Json(level->CurrentBoxID) : Json(nullptr);
  Json goal = nullptr;
  // Progress is the bank's FieldGoal balance, not a counter kept by the level, and reads 0 without
  // a bank. BucketState leaves this currency out of its goods.
  if (level && level->LevelData) {
    auto* bank = BankSpace::BankManager::Instance();
    goal = {{"progress", bank ? bank->GetBalance(BankSpace::CurrencyType::FieldGoal).Amount : 0},
            {"target", level->LevelData->TargetResource.Amount}};
  }
  field["goal"] = goal;
  Json addons = Json::array();
  if (level)
    for (Field::AddonController* a : level->GetFieldObjectsOfType<Field::AddonController>()) {
      if (a->gameObject()->IsDestroyQueued()) continue;
      addons.push_back({{"name", a->gameObject()->name()},
                        {"type", a->AddonData ? Json(EnumToString(a->AddonData->AddonType)) : Json(nullptr)},
                        {"state", EnumToString(a->AddonState)},
                        {"level", a->Level}});
    }
  field["addons"] = std::move(addons);
  Json cells = Json::array();
  // The grid is consulted only while a level is current; otherwise the list stays empty. The &&
  // binds tighter than the conditional, so both tests guard the call.
  if (Field::GridController* grid = fm && fm->CurrentLevel() ? Field::CurrentGrid() : nullptr)
    for (const auto& ref : grid->GridCells)
      if (Field::CellController* c = ref.Get()) cells.push_back(Cell(c));
  field["cells"] = std::move(cells);
  // Stays an empty array when there is no level, no runtime or no generator.
  Json spawnCells = Json::array();
  if (fm && fm->CurrentLevel())
    if (auto* rt = engine::Runtime::CurrentOrNull())
      if (auto* generator = rt->GetScene().FindObjectOfType<Field::GeneratorController>(true))
        for (Field::CellController* c : generator->ResolveSpawnCells()) spawnCells.push_back(Cell(c));
  field["spawnCells"] = std::move(spawnCells);
  Json objects = Json::array();
  auto* rt = engine::Runtime::CurrentOrNull();
  // Unlike the cells, this search covers the whole scene and does not depend on a current level,
  // so objects can be listed while levelID is null.
  if (rt)
    for (Field::FieldObjectController* o : rt->GetScene().FindObjectsOfType<Field::FieldObjectController>()) {
      if (o->gameObject()->IsDestroyQueued()) continue;
      Json e;
      e["name"] = o->gameObject()->name();
      e["kind"] = KindOf(o);
      e["cell"] = Cell(o->CurrentCell.Get());
      // These three keys are preset so that every object has them, even a kind that no branch
      // below handles. Keys such as target, pays, state or box appear only on the kinds that set
      // them.
      e["data"] = nullptr;
      e["health"] = nullptr;
      e["level"] = nullptr;
      // Kept apart from the chain below, because an object can be workable and also be one of the
      // kinds handled there.
      if (auto* w = dynamic_cast<Field::WorkableFieldObjectController*>(o)) e["health"] = w->Health;
      // At most one branch of this chain runs, so the order of the casts matters here as it does
      // in KindOf.
      if (auto* w = dynamic_cast<Field::WorkerController*>(o)) {
        if (w->WorkerData) {
          e["data"] = w->WorkerData->Addressable;
          e["level"] = w->WorkerData->Level;
          Json types = Json::array();
          for (auto t : w->WorkerData->ResourceTypes) types.push_back(EnumToString(t));
          e["resourceTypes"] = std::move(types);
          // The workers this one merges into when dropped on them.
          Json partners = Json::array();
          // Recipes are matched on their first ingredient only. A recipe of A and B lists B under
          // A, while B lists A only if another recipe has them the other way round. Two recipes
          // with the same pair list the partner twice.
          if (auto* recipes = Field::RecipeManager::Instance())
            for (const auto& r : recipes->RecipeList)
              if (r && r->Ingredient_1 && r->Ingredient_2 && r->Ingredient_1->Addressable == w->WorkerData->Addressable)
                partners.push_back(r->Ingredient_2->Addressable);
          e["mergesWith"] = std::move(partners);
        }
        // Null covers both a worker without a target and a target that stands on no cell.
        Field::WorkableFieldObjectController* t = w->TargetResource.Get();
        e["target"] = t ? Cell(t->CurrentCell.Get()) : Json(nullptr);
      } else if (auto* r = dynamic_cast<Field::ResourceController*>(o)) {
        if (r->ResourceData) e["data"] = r->ResourceData->Addressable;
        e["level"] = r->Level;
        e["resourceType"] = EnumToString(r->FieldResourceType);
        const auto* amounts = r->ResourceData ? &r->ResourceData->FieldGoalAmounts : nullptr;
        // The level is used directly as a zero-based index, so it is checked at both ends. With
        // three amounts, levels 0 to 2 give a payout, while -1 or 3 leave the pays key out.
        if (amounts && r->Level >= 0 && r->Level < static_cast<int>(amounts->size())) {
          const auto& pay = (*amounts)[static_cast<size_t>(r->Level)];
          e["pays"] = {{"currency", EnumToString(pay.CurrencyType)}, {"amount", pay.Amount}};
        }
      } else if (auto* c = dynamic_cast<Field::ChestController*>(o)) {
        if (c->ChestData) e["data"] = c->ChestData->Addressable;
        e["state"] = EnumToString(c->ChestState);
      } else if (auto* c = dynamic_cast<Field::FieldCollectResourceController*>(o)) {
        e["reward"] = {{"currency", EnumToString(c->RewardCurrency.CurrencyType)}, {"amount", c->RewardCurrency.Amount}};
      } else if (auto* b = dynamic_cast<Field::BoxController*>(o)) {
        e["box"] = b->BoxData.ID;
        // Only a box that holds a worker names its content; with other content, or none, data
        // stays null.
        if (auto* w = dynamic_cast<Field::WorkerData*>(b->BoxData.Content.get())) e["data"] = w->Addressable;
      } else if (auto* a = dynamic_cast<Field::AddonController*>(o)) {
        if (a->AddonData) e["data"] = a->AddonData->Address;
        e["level"] = a->Level;
        e["state"] = EnumToString(a->AddonState);
        Field::ResourceController* unlock = a->UnlockResource.Get();
        // Null when the addon has no unlock resource or that resource has no cell.
        e["unlockCell"] = unlock ? Cell(unlock->CurrentCell.Get()) : Json(nullptr);
      } else if (auto* d = dynamic_cast<Field::FieldDroppableController*>(o)) {
        if (d->FieldDroppableData) e["data"] = d->FieldDroppableData->Addressable;
      }
      objects.push_back(std::move(e));
    }
  field["objects"] = std::move(objects);
  return field;
}

Json LoginBonusState() {
  auto* popups = PopUpManager::Instance();
  if (!popups) return nullptr;
  // The first login bonus popup that is not closing wins, in the popup manager's order. One that
  // is closing is passed over, so the result can be null while it is still in the list.
  for (auto* p : popups->Popups()) {
    auto* popup = dynamic_cast<Manager::LoginBonus::LoginBonusPopup*>(p);
    if (!popup || popup->IsClosing()) continue;
    Json j;
    j["reward"] = {{"currency", EnumToString(popup->SunReward().CurrencyType)}, {"amount", popup->SunReward().Amount}};
    const auto* data = popup->Data();
    // A popup without data reports zeros for this and the next three values, so a zero alone does
    // not show that data is present.
    j["passedTime"] = data ? data->PassedTime : 0.0;
    j["maxPassedTime"] = data ? data->MaxPassedTime : 0.0;
    j["nextAdAmount"] = data ? data->NextAdAmount : 0;
    j["nextIncomeAmount"] = data ? data->NextIncomeAmount : 0;
    j["collected"] = popup->IsCollected();
    return j;
  }
  return nullptr;
}

void TapCell(int x, int y, const FrameRunner& runFrames) {
  // The point is worked out once, before the press. Press and release therefore hit the same spot
  // on screen even if the camera moves in between, and bad coordinates throw before anything is
  // queued.
  engine::Vec2 p = CellScreenPoint(x, y, "tap-cell");
  auto& pointer = engine::Pointer::Current();
  pointer.QueuePress(p);
  runFrames(1);
  pointer.QueueRelease(p);
  runFrames(1);
}

void DragCell(int fx, int fy, int tx, int ty, const FrameRunner& runFrames) {
  engine::Vec2 from = CellScreenPoint(fx, fy, "drag-cell");
  // Both ends are resolved before the press, because a bad target found later would throw with the
  // pointer still held down.
  engine::Vec2 to = CellScreenPoint(tx, ty, "drag-cell");
  auto& pointer = engine::Pointer::Current();
  pointer.QueuePress(from);
  runFrames(1);
  constexpr int kSteps = 10;
  // Counting starts at 1 because the press already sits on the start point, and ends at t = 1, on
  // the target. From x = 100 to x = 300 the moves go to 120, 140 and so on up to 300.
  for (int i = 1; i <= kSteps; ++i) {
    // Without the cast this would be integer division, giving 0 for the first nine steps and a
    // single jump at the end.
    float t = static_cast<float>(i) / kSteps;
    pointer.QueueMove(from + (to - from) * t);
    runFrames(1);
  }
  // No point is passed, as the last move has already brought the pointer to the target.
  pointer.QueueRelease();
  runFrames(1);
  // Gives the game two frames to act on the drop before the caller looks at the result. A whole
  // drag takes 14 frames: 1 for the press, 10 for the moves, 1 for the release and these 2.
  runFrames(2);
}

}  // namespace Tillwright::Driver
