/*
 * Builds JSON snapshots of the farm and the bucket, and turns the name of a scene object into a
 * tap on the screen. The snapshots walk the managers' object references, skip those that no longer
 * resolve, and write null or an empty container where a part is absent, so a reader can tell a
 * missing part from a zero. The tap goes the other way: it finds the object, projects its centre
 * through the input manager's active camera, and queues pointer events with a frame run after
 * each.
 */
#include "app/driver/farm_commands.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/bank_manager.h"
#include "core/enum_names.h"
#include "engine/camera.h"
#include "engine/model.h"
#include "engine/ui/text.h"
#include "engine/physics.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "farm/bucket_popup.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_data.h"
#include "farm/farm_manager.h"
#include "farm/farm_model_controller.h"
#include "farm/farm_object_controller.h"
#include "farm/litter_controller.h"
#include "farm/farm_production_controller.h"
#include "farm/upgrade_pointer_controller.h"
#include "field/building_skin_data.h"
#include "ui/input_manager.h"
#include "ui/popup_manager.h"

namespace Tillwright::Driver {

using engine::Json;
using Tillwright::Core::EnumToString;

Json FarmState() {
  auto* farm = Farm::FarmManager::Instance();
  if (!farm) return nullptr;
  Json j;
  j["shown"] = farm->IsShown();
  j["initialized"] = farm->IsInitialized();
  j["hasBuildingsReady"] = farm->HasBuildingsReady();
  Json focus = nullptr;
  if (auto* cam = farm->FarmCamera.Get()) {
    // The ground point in the middle of the view.
    engine::Ray ray = cam->ViewportPointToRay({0.5f, 0.5f});
    // Only a ray that points down can be solved for the ground plane y = 0. With the origin at y =
    // 10 and direction.y = -0.5, t is 20 and p.y comes out as 0. A level ray would divide by zero,
    // so such a view leaves the focus null.
    if (ray.direction.y < -1e-6f) {
      float t = -ray.origin.y / ray.direction.y;
      engine::Vec3 p = ray.origin + ray.direction * t;
      focus = Json::array({p.x, p.y, p.z});
    }
  }
  j["focus"] = focus;
  Json buildings = Json::array();
  auto* bank = BankSpace::BankManager::Instance();
  for (const auto& ref : farm->FarmBuildings) {
    Farm::FarmBuildingController* b = ref.Get();
    if (!b) continue;
    Json e;
    e["id"] = b->BuildingID();
    e["type"] = EnumToString(b->FarmBuildingType);
    e["state"] = EnumToString(b->State());
    Farm::FarmModelController* model = b->MainModel.Get();
    // Both arms are wrapped in Json so the conditional has one type that can hold either a value
    // or null.
    e["skin"] = model && model->BuildingSkinData ? Json(model->BuildingSkinData->Addressable) : Json(nullptr);
    e["model"] = model ? Json(model->Address) : Json(nullptr);
    Farm::FarmModelController* preview = b->PreviewModel();
    e["preview"] = preview && preview->BuildingSkinData ? Json(preview->BuildingSkinData->Addressable)
                                                        : Json(nullptr);
    // Without building data the keys target, affordable and skins are left out altogether, not set
    // to null, so a reader has to test for their presence.
    if (b->BuildingData) {
      const auto& t = b->BuildingData->TargetResource;
      e["target"] = {{"currency", EnumToString(t.CurrencyType)}, {"amount", t.Amount}};
      e["affordable"] = bank && bank->SubtractPossible(t);
      Json skins = Json::array();
      for (const auto& s : b->BuildingData->BuildingSkinDatas)
        if (s)
          skins.push_back({{"skin", s->Addressable},
                           {"name", s->SkinName},
                           {"state", EnumToString(s->State)},
                           {"cost", {{"currency", EnumToString(s->UnlockCost.CurrencyType)}, {"amount", s->UnlockCost.Amount}}},
                           {"foundOnField", s->FoundOnField}});
      e["skins"] = std::move(skins);
    }
    // One null check on p covers both a building without production and a production reference
    // that no longer resolves; the keys below then read false or null.
    Farm::FarmProductionController* p = b->HasProduction() ? b->FarmProduction.Get() : nullptr;
    e["produces"] = p != nullptr;
    e["production"] = p ? Json(EnumToString(p->State())) : Json(nullptr);
    e["secondsLeft"] = p ? Json(p->SecondsLeft()) : Json(nullptr);
    e["timer"] = p ? Json(p->CurrentProductionTimer()) : Json(nullptr);
    Json product = nullptr;
    if (p && p->ProductionData)
      product = {{"currency", EnumToString(p->ProductionData->ProductionAmount.CurrencyType)},
                 {"amount", p->ProductionData->ProductionAmount.Amount},
                 {"cycle", p->ProductionData->ProductionTime}};
    e["product"] = std::move(product);
    bool pointer = false;
    // A pointer queued for destruction can still be found among the children, so it must be ruled
    // out here or the building would report a pointer that is on its way out.
    for (auto* up : b->gameObject()->GetComponentsInChildren<Farm::UpgradePointerController>())
      if (!up->gameObject()->IsDestroyQueued()) pointer = true;
    e["pointer"] = pointer;
    // Where the farm camera shows the building's centre (null behind it), for taps and drags.
    Json screen = nullptr;
    if (auto* cam = farm->FarmCamera.Get()) {
      engine::Vec3 c = b->transform().position();
      // The collider's centre is in the building's local space and has to be transformed to world
      // space before it is projected.
      if (auto* box = b->gameObject()->GetComponent<engine::BoxCollider>()) c = b->transform().TransformPoint(box->center);
      engine::Vec3 sp = cam->ProjectToScreen(c);
      // Only depth is tested. A building in front of the camera but outside the view still gets
      // coordinates, which may be negative or beyond the screen size; TapObject refuses such
      // points.
      if (sp.z > 0) screen = Json::array({sp.x, sp.y});
    }
    e["screen"] = std::move(screen);
    buildings.push_back(std::move(e));
  }
  j["buildings"] = std::move(buildings);
  // The JSON library reads a brace list of pairs that start with a string as an object, so this
  // gives named members and not nested arrays.
  auto amount = [](const BankSpace::CurrencyAmount& a) {
    return Json{{"currency", EnumToString(a.CurrencyType)}, {"amount", a.Amount}};
  };
  // Free-standing litter first, then the buildings' litter: the identifiers' order.
  Json litter = Json::array();
  for (auto* folder : {farm->LitterFolder.Get(), farm->UnlockablesLitterFolder.Get()})
    if (folder)
      for (auto* l : folder->GetComponentsInChildren<Farm::LitterController>(true)) {
        // Ownership is found by comparing this piece with the litter lists of the farm's
        // buildings. A piece in none of them keeps an empty owner, which is written as null below.
        std::string owner;
        for (const auto& ref : farm->FarmBuildings)
          if (auto* b = ref.Get())
            for (const auto& piece : b->litter)
              if (piece.Get() == l) owner = b->BuildingID();
        litter.push_back({{"id", l->Identifier},
                          {"name", l->gameObject()->name()},
                          {"state", EnumToString(l->State())},
                          {"cost", amount(l->UnlockCost)},
                          {"trigger", l->BuildingTriggerName.empty() ? Json(nullptr) : Json(l->BuildingTriggerName)},
                          {"building", owner.empty() ? Json(nullptr) : Json(owner)},
                          {"panel", l->PanelOpen()}});
      }
  j["litter"] = std::move(litter);
  Json blockers = Json::array();
  for (const auto& ref : farm->FarmObjects)
    if (auto* o = ref.Get()) {
      // Blockers that are not fog report fog and hiding as false and alpha as null. Alpha is also
      // null for fog without a mesh, so null does not mean fully transparent.
      auto* fog = dynamic_cast<Farm::FogOfWarController*>(o);
      Json alpha = nullptr;
      if (fog && fog->mesh) alpha = fog->mesh->tint.a;
      blockers.push_back({{"id", o->Identifier},
                          {"name", o->gameObject()->name()},
                          {"fog", fog != nullptr},
                          {"state", EnumToString(o->ObjectState)},
                          {"cost", amount(o->UnlockCost)},
                          {"timerBlocked", o->IsTimerBlocked},
                          {"countdown", o->IsTimerBlocked ? Json(o->GetCountDown()) : Json(nullptr)},
                          {"hiding", fog && fog->IsHiding()},
                          {"alpha", alpha},
                          {"lockedShown", o->LockedFolder && o->LockedFolder->activeSelf()}});
    }
  j["blockers"] = std::move(blockers);
  return j;
}

Json BucketState() {
  Json j;
  Json goods = Json::object();
  // Without a bank the goods stay an empty object.
  if (auto* bank = BankSpace::BankManager::Instance())
    for (const auto& [type, amount] : bank->Balance()) {
      using BankSpace::CurrencyType;
      // Goods at zero are dropped, so a missing key means none held. Balances of Coin 500, one
      // good at 3 and another at 0 give a single entry with 3.
      if (amount <= 0 || type == CurrencyType::Coin || type == CurrencyType::Diamond || type == CurrencyType::Sun ||
          type == CurrencyType::FieldGoal || type == CurrencyType::None)
        continue;
      goods[EnumToString(type)] = amount;
    }
  j["goods"] = std::move(goods);
  Farm::BucketPopup* popup = nullptr;
  // A popup that is closing or queued for destruction may still be in the scene, and counting it
  // would report the bucket as open too long. If several qualify, the last one found is used.
  if (auto* rt = engine::Runtime::CurrentOrNull())
    for (auto* p : rt->GetScene().FindObjectsOfType<Farm::BucketPopup>())
      if (!p->IsClosing() && !p->gameObject()->IsDestroyQueued()) popup = p;
  j["open"] = popup != nullptr;
  // Null means no open popup, while an empty object means an open popup without live tiles.
  Json tiles = nullptr;
  if (popup) {
    tiles = Json::object();
    // The number is parsed from the label's text, so it is what the popup displays and not the
    // bank's balance. The text must begin with an integer, since std::stoi throws otherwise; a
    // tile without a label counts as 0.
    for (const auto& [type, tile] : popup->Tiles())
      if (auto* t = tile.Get()) tiles[EnumToString(type)] = t->Amount ? std::stoi(t->Amount->text) : 0;
  }
  j["tiles"] = std::move(tiles);
  return j;
}

// Every check comes before the first queued event, so a call that throws leaves the pointer
// untouched.
void TapObject(const std::string& name, const std::function<void(int)>& runFrames) {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) throw std::invalid_argument("tap-object: no game");
  engine::GameObject* obj = rt->GetScene().Find(name);
  if (!obj) throw std::invalid_argument("tap-object: no active object " + name);
  auto* input = Manager::InputManager::Instance();
  engine::Camera* cam = input ? input->ActiveCamera() : nullptr;
  if (!cam) throw std::invalid_argument("tap-object: no camera");
  engine::Vec3 at = obj->transform().position();
  if (auto* box = obj->GetComponent<engine::BoxCollider>()) at = obj->transform().TransformPoint(box->center);
  // The projected point and the screen size it is checked against are taken from the same
  // projection.
  const engine::CameraProjection proj = cam->Projection();
  engine::Vec3 s = proj.ProjectToScreen(at);
  // A depth of zero or less is not in front of the camera. The edges count as on screen: at a
  // width of 1080, x = 1080 passes and x = 1081 throws.
  if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x > proj.screen.x || s.y > proj.screen.y)
    throw std::invalid_argument("tap-object: " + name + " is not on screen");
  engine::Vec2 p{s.x, s.y};
  auto& pointer = engine::Pointer::Current();
  // Press and release each get a frame of their own, in this order, so the game can react to the
  // press before the release arrives. The last frame lets the release take effect before the
  // caller reads any state.
  pointer.QueuePress(p);
  runFrames(1);
  pointer.QueueRelease(p);
  runFrames(1);
}

}  // namespace Tillwright::Driver
