#include "app/driver/field_commands.h"

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "core/enum_names.h"
#include "engine/camera.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "field/cell_controller.h"
#include "field/chest_controller.h"
#include "field/field_collect_resource_controller.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/resource_controller.h"
#include "field/worker_controller.h"

namespace Tillwright::Driver {

using nlohmann::ordered_json;
using Tillwright::Core::EnumToString;

namespace {

ordered_json Cell(Field::CellController* c) {
  if (!c) return nullptr;
  return ordered_json::array({c->X, c->Y});
}

std::string KindOf(Field::FieldObjectController* o) {
  if (dynamic_cast<Field::WorkerController*>(o)) return "worker";
  if (dynamic_cast<Field::Resource_LineBoost_Controller*>(o)) return "lineBoost";
  if (dynamic_cast<Field::Resource_GoldSpawn_Controller*>(o)) return "goldSpawn";
  if (dynamic_cast<Field::ResourceController*>(o)) return "resource";
  if (dynamic_cast<Field::ChestController*>(o)) return "chest";
  if (dynamic_cast<Field::FieldCollectResourceController*>(o)) return "collectable";
  return o->Description();
}

engine::Vec2 CellScreenPoint(int x, int y, const char* command) {
  Field::GridController* grid = Field::CurrentGrid();
  if (!grid) throw std::invalid_argument(std::string(command) + ": no field level");
  Field::CellController* cell = grid->FindByPosition(x, y);
  if (!cell) throw std::invalid_argument(std::string(command) + ": no cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");
  engine::Camera* cam = nullptr;
  if (auto* fm = Manager::Games::FieldManager::Instance()) cam = fm->FieldCamera();
  if (!cam)
    if (engine::GameObject* go = engine::Runtime::Current().GetScene().FindWithTag("FieldCamera"))
      cam = go->GetComponent<engine::Camera>();
  if (!cam) throw std::invalid_argument(std::string(command) + ": no field camera");
  engine::Vec3 s = cam->ProjectToScreen(cell->transform().position());
  return {s.x, s.y};
}

}  // namespace

ordered_json FieldState() {
  ordered_json field;
  auto* fm = Manager::Games::FieldManager::Instance();
  field["levelID"] = fm && fm->CurrentLevel() ? ordered_json(fm->CurrentLevelID()) : ordered_json(nullptr);
  field["running"] = fm && fm->IsLevelInteractable();
  ordered_json objects = ordered_json::array();
  auto* rt = engine::Runtime::CurrentOrNull();
  if (rt)
    for (Field::FieldObjectController* o : rt->GetScene().FindObjectsOfType<Field::FieldObjectController>()) {
      if (o->gameObject()->IsDestroyQueued()) continue;
      ordered_json e;
      e["name"] = o->gameObject()->name();
      e["kind"] = KindOf(o);
      e["cell"] = Cell(o->CurrentCell.Get());
      e["data"] = nullptr;
      e["health"] = nullptr;
      e["level"] = nullptr;
      if (auto* w = dynamic_cast<Field::WorkableFieldObjectController*>(o)) e["health"] = w->Health;
      if (auto* w = dynamic_cast<Field::WorkerController*>(o)) {
        if (w->WorkerData) {
          e["data"] = w->WorkerData->Addressable;
          e["level"] = w->WorkerData->Level;
        }
        Field::WorkableFieldObjectController* t = w->TargetResource.Get();
        e["target"] = t ? Cell(t->CurrentCell.Get()) : ordered_json(nullptr);
      } else if (auto* r = dynamic_cast<Field::ResourceController*>(o)) {
        if (r->ResourceData) e["data"] = r->ResourceData->Addressable;
        e["level"] = r->Level;
        e["resourceType"] = EnumToString(r->FieldResourceType);
      } else if (auto* c = dynamic_cast<Field::ChestController*>(o)) {
        if (c->ChestData) e["data"] = c->ChestData->Addressable;
        e["state"] = EnumToString(c->ChestState);
      } else if (auto* c = dynamic_cast<Field::FieldCollectResourceController*>(o)) {
        e["reward"] = {{"currency", EnumToString(c->RewardCurrency.CurrencyType)}, {"amount", c->RewardCurrency.Amount}};
      }
      objects.push_back(std::move(e));
    }
  field["objects"] = std::move(objects);
  return field;
}

void TapCell(int x, int y, const FrameRunner& runFrames) {
  engine::Vec2 p = CellScreenPoint(x, y, "tap-cell");
  auto& pointer = engine::Pointer::Current();
  pointer.QueuePress(p);
  runFrames(1);
  pointer.QueueRelease(p);
  runFrames(1);
}

void DragCell(int fx, int fy, int tx, int ty, const FrameRunner& runFrames) {
  engine::Vec2 from = CellScreenPoint(fx, fy, "drag-cell");
  engine::Vec2 to = CellScreenPoint(tx, ty, "drag-cell");
  auto& pointer = engine::Pointer::Current();
  pointer.QueuePress(from);
  runFrames(1);
  constexpr int kSteps = 10;
  for (int i = 1; i <= kSteps; ++i) {
    float t = static_cast<float>(i) / kSteps;
    pointer.QueueMove(from + (to - from) * t);
    runFrames(1);
  }
  pointer.QueueRelease();
  runFrames(1);
  runFrames(2);
}

}  // namespace Tillwright::Driver
