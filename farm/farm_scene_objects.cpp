#include "farm/farm_scene_objects.h"

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/enum_names.h"
#include "engine/animation.h"
#include "engine/error.h"
#include "engine/model.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_manager.h"
#include "farm/farm_object_controller.h"
#include "farm/litter_controller.h"

namespace Farm {

namespace {

using engine::Json;
using engine::GameObject;
using engine::Vec3;

struct Reader {
  std::string source;
  [[noreturn]] void Fail(const std::string& where, const std::string& why) const {
    throw engine::Error(source + ": " + where + ": " + why);
  }
  std::string Text(const Json& j, const char* name, const std::string& where, bool required) const {
    auto it = j.find(name);
    if (it == j.end()) {
      if (required) Fail(where, std::string(name) + " is missing");
      return "";
    }
    if (!it->is_string()) Fail(where, std::string(name) + ": a text expected");
    return it->get<std::string>();
  }
  double Number(const Json& j, const char* name, const std::string& where, double fallback) const {
    auto it = j.find(name);
    if (it == j.end()) return fallback;
    if (!it->is_number()) Fail(where, std::string(name) + ": a number expected");
    return it->get<double>();
  }
  Vec3 Vector(const Json& j, const char* name, const std::string& where, Vec3 fallback) const {
    auto it = j.find(name);
    if (it == j.end()) return fallback;
    if (it->is_number()) {
      float v = it->get<float>();
      return {v, v, v};
    }
    if (!it->is_array() || (it->size() != 2 && it->size() != 3)) Fail(where, std::string(name) + ": [x, z] or [x, y, z] expected");
    for (const auto& e : *it)
      if (!e.is_number()) Fail(where, std::string(name) + ": numbers expected");
    if (it->size() == 2) return {(*it)[0].get<float>(), 0, (*it)[1].get<float>()};
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  }
  BankSpace::CurrencyAmount Amount(const Json& j, const char* name, const std::string& where, bool required) const {
    auto it = j.find(name);
    if (it == j.end()) {
      if (required) Fail(where, std::string(name) + " is missing");
      return {};
    }
    const Json& v = *it;
    if (!v.is_object() || !v.contains("CurrencyType") || !v.contains("Amount") || !v["CurrencyType"].is_string() ||
        !v["Amount"].is_number_integer() || v["Amount"].get<int64_t>() < 0)
      Fail(where, std::string(name) + ": {\"CurrencyType\": name, \"Amount\": whole number from 0} expected");
    auto type = Tillwright::Core::EnumFromString<BankSpace::CurrencyType>(v["CurrencyType"].get<std::string>());
    if (!type) Fail(where, std::string(name) + ": '" + v["CurrencyType"].get<std::string>() + "' is not a CurrencyType");
    return BankSpace::CurrencyAmount(*type, v["Amount"].get<int32_t>());
  }
};

engine::Model* AddLook(engine::Scene& scene, GameObject* parent, const std::string& name, const std::string& look) {
  GameObject* obj = scene.CreateObject(name, parent);
  auto* model = obj->AddComponent<engine::Model>();
  model->look = look;
  return model;
}

engine::BoxCollider* AddBox(GameObject* obj, Vec3 size) {
  auto* box = obj->AddComponent<engine::BoxCollider>();
  box->size = size;
  box->center = {0, size.y * 0.5f, 0};
  return box;
}

LitterController* BuildLitter(engine::Scene& scene, const Reader& r, const Json& l, const std::string& where,
                              const std::string& name, GameObject* parent, GameObject* farmRoot) {
  if (!l.is_object()) r.Fail(where, "an object expected");
  GameObject* obj = scene.CreateObject(name, parent);
  obj->transform().SetPosition(farmRoot->transform().TransformPoint(r.Vector(l, "position", where, {})));
  obj->transform().SetLocalEulerAngles({0, static_cast<float>(r.Number(l, "rotation", where, 0)), 0});
  Vec3 size = r.Vector(l, "size", where, {1.6f, 1.0f, 1.6f});
  auto* litter = obj->AddComponent<LitterController>();
  litter->UnlockCost = r.Amount(l, "UnlockCost", where, true);
  litter->sparkleScale = r.Vector(l, "sparkleScale", where, {1, 1, 1});
  GameObject* folder = scene.CreateObject("Folder", obj);
  litter->Folder = folder;
  AddLook(scene, folder, "Pile", r.Text(l, "look", where, true));
  litter->BoxCollider = AddBox(obj, size);
  GameObject* selection = scene.CreateObject("SelectionBox", obj);
  selection->AddComponent<engine::Model>()->look = "farm_selection";
  selection->transform().SetLocalScale({size.x, 1, size.z});
  selection->SetActive(false);
  litter->selectionBox = selection;
  auto* animation = obj->AddComponent<engine::Animation>();
  animation->playAutomatically = false;
  engine::AnimationClip clip;
  clip.name = "Click";
  clip.kind = engine::ClipKind::PunchScale;
  clip.duration = 0.25f;
  clip.values = {0.1f};
  animation->AddClip(clip);
  litter->animation = animation;
  return litter;
}

}  // namespace

void BuildFarmLitterAndBlockers(engine::Scene& scene, const Json& farm, const std::string& source, GameObject* farmRoot,
                                GameObject* litterFolder, GameObject* buildingLitterFolder,
                                const std::map<std::string, FarmBuildingController*>& buildings, FarmManager& manager) {
  Reader r{source};
  if (auto it = farm.find("litter"); it != farm.end()) {
    if (!it->is_array()) r.Fail("litter", "a list expected");
    int free = 0, owned = 0;
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& l = (*it)[i];
      std::string where = "litter/" + std::to_string(i);
      std::string owner = l.is_object() ? r.Text(l, "building", where, false) : "";
      if (!owner.empty()) {
        auto b = buildings.find(owner);
        if (b == buildings.end()) r.Fail(where, "building: no building '" + owner + "'");
        LitterController* litter =
            BuildLitter(scene, r, l, where, "BuildingLitter_" + std::to_string(owned++), buildingLitterFolder, farmRoot);
        b->second->litter.emplace_back(litter);
        continue;
      }
      LitterController* litter = BuildLitter(scene, r, l, where, "Litter_" + std::to_string(free++), litterFolder, farmRoot);
      litter->BuildingTriggerName = r.Text(l, "BuildingTriggerName", where, true);
      if (!buildings.count(litter->BuildingTriggerName))
        r.Fail(where, "BuildingTriggerName: no building '" + litter->BuildingTriggerName + "'");
    }
  }

  if (auto it = farm.find("blockers"); it != farm.end()) {
    if (!it->is_array()) r.Fail("blockers", "a list expected");
    std::map<std::string, BaseFarmObjectController*> byName;
    std::vector<std::vector<std::string>> unlocks;
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& b = (*it)[i];
      std::string where = "blockers/" + std::to_string(i);
      if (!b.is_object()) r.Fail(where, "an object expected");
      std::string name = r.Text(b, "name", where, true);
      if (byName.count(name) || scene.Find(name)) r.Fail(where, "name '" + name + "' is used twice");
      std::string kind = r.Text(b, "kind", where, false);
      if (!kind.empty() && kind != "fog" && kind != "object") r.Fail(where, "kind: 'fog' or 'object' expected");
      GameObject* obj = scene.CreateObject(name, farmRoot);
      obj->transform().SetLocalPosition(r.Vector(b, "position", where, {}));
      BaseFarmObjectController* o = nullptr;
      GameObject* locked = scene.CreateObject("LockedFolder", obj);
      engine::Model* lockedLook = AddLook(scene, locked, "Look", r.Text(b, "look", where, true));
      if (kind == "fog") {
        auto* fog = obj->AddComponent<FogOfWarController>();
        fog->mesh = lockedLook;
        o = fog;
      } else {
        o = obj->AddComponent<BaseFarmObjectController>();
      }
      o->LockedFolder = locked;
      std::string unlockedLook = r.Text(b, "unlockedLook", where, false);
      if (!unlockedLook.empty()) {
        GameObject* unlocked = scene.CreateObject("UnlockedFolder", obj);
        AddLook(scene, unlocked, "Look", unlockedLook);
        o->UnlockedFolder = unlocked;
      }
      o->UnlockCost = r.Amount(b, "UnlockCost", where, true);
      o->TimerReduceCost_ = r.Amount(b, "TimerReduceCost", where, false);
      o->BaseBlockerDuration = r.Number(b, "BaseBlockerDuration", where, 0);
      if (o->BaseBlockerDuration < 0) r.Fail(where, "BaseBlockerDuration: seconds from 0 expected");
      o->IsTimerBlocked = o->BaseBlockerDuration > 0;
      std::string state = r.Text(b, "ObjectState", where, false);
      if (!state.empty()) {
        auto s = Tillwright::Core::EnumFromString<FarmObjectState>(state);
        if (!s) r.Fail(where, "ObjectState: '" + state + "' is not Inactive, Interactable or Unlocked");
        o->ObjectState = *s;
      }
      o->BoxCollider = AddBox(obj, r.Vector(b, "size", where, {4, 3, 4}));
      GameObject* anchor = scene.CreateObject("PanelAnchor", obj);
      anchor->transform().SetLocalPosition({0, 3, 0});
      o->PanelAnchor = anchor;
      std::vector<std::string> list;
      if (auto u = b.find("UnlockObjectList"); u != b.end()) {
        if (!u->is_array()) r.Fail(where, "UnlockObjectList: a list of blocker names expected");
        for (const auto& n : *u) {
          if (!n.is_string()) r.Fail(where, "UnlockObjectList: names expected");
          list.push_back(n.get<std::string>());
        }
      }
      unlocks.push_back(list);
      byName[name] = o;
      manager.FarmObjects.emplace_back(o);
    }
    for (size_t i = 0; i < unlocks.size(); ++i)
      for (const auto& n : unlocks[i]) {
        auto o = byName.find(n);
        if (o == byName.end()) r.Fail("blockers/" + std::to_string(i), "UnlockObjectList: no blocker '" + n + "'");
        manager.FarmObjects[i]->UnlockObjectList.emplace_back(o->second);
      }
  }
}

}  // namespace Farm
