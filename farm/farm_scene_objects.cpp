/*
 * Turns the "litter" and "blockers" lists of the parsed farm description into scene objects. Each
 * entry is checked while its object is being built, and a bad one stops the build with an error
 * that names its place. Litter with an owner goes into that building's own list, while free litter
 * keeps only the name of the building it waits for. Blockers go to the farm manager and are linked
 * to one another in a second pass, once all their names are known. The buildings must exist before
 * this runs, because litter of both kinds looks one up by name.
 */
#include "farm/farm_scene_objects.h"

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/enum_names.h"
#include "engine/animation.h"
#include "engine/model.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_manager.h"
#include "farm/farm_object_controller.h"
#include "farm/farm_reader.h"
#include "farm/litter_controller.h"

namespace Farm {

engine::Model* AddLook(engine::Scene& scene, engine::GameObject* parent, const std::string& name, const std::string& look) {
  engine::GameObject* obj = scene.CreateObject(name, parent);
  auto* model = obj->AddComponent<engine::Model>();
  model->look = look;
  return model;
}

namespace {

using engine::Json;
using engine::GameObject;
using engine::Vec3;

// The centre is raised by half the height so that the box stands on the object's origin instead of
// sinking halfway into the ground: size {4, 3, 4} gives a centre at y = 1.5 and a box from 0 to 3.
engine::BoxCollider* AddBox(GameObject* obj, Vec3 size) {
  auto* box = obj->AddComponent<engine::BoxCollider>();
  box->size = size;
  box->center = {0, size.y * 0.5f, 0};
  return box;
}

// Shared by free and building litter. What differs between them, the owner or the trigger name, is
// left to the caller, and so is starting the litter's state.
LitterController* BuildLitter(engine::Scene& scene, const FarmReader& r, const Json& l, const FarmPlace& where,
                              const std::string& name, GameObject* parent, GameObject* farmRoot) {
  if (!l.is_object()) r.Fail(where, "an object expected");
  GameObject* obj = scene.CreateObject(name, parent);
  // The file gives positions relative to the farm root, but the parent is a litter folder, so the
  // point is converted to world space before it is set.
  obj->transform().SetPosition(farmRoot->transform().TransformPoint(r.Vector(l, "position", where, {})));
  obj->transform().SetLocalEulerAngles({0, static_cast<float>(r.Number(l, "rotation", where, 0)), 0});
  Vec3 size = r.Vector(l, "size", where, {1.6f, 1.0f, 1.6f});
  auto* litter = obj->AddComponent<LitterController>();
  litter->UnlockCost = r.Amount(l, "UnlockCost", where, true);
  litter->sparkleScale = r.Vector(l, "sparkleScale", where, {1, 1, 1});
  // The pile hangs below a folder of its own, so cleaning can hide the look and drop its pieces
  // while the litter object itself stays.
  GameObject* folder = scene.CreateObject("Folder", obj);
  litter->Folder = folder;
  AddLook(scene, folder, "Pile", r.Text(l, "look", where, true));
  litter->BoxCollider = AddBox(obj, size);
  GameObject* selection = scene.CreateObject("SelectionBox", obj);
  selection->AddComponent<engine::Model>()->look = "farm_selection";
  // The marker covers the same ground as the collider, with its height left at 1: size {2, 3, 1}
  // gives scale {2, 1, 1}.
  selection->transform().SetLocalScale({size.x, 1, size.z});
  selection->SetActive(false);
  litter->selectionBox = selection;
  auto* animation = obj->AddComponent<engine::Animation>();
  // The clip is played by name when the litter is tapped; its name must stay "Click" to match
  // LitterController::Clicked.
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
  // Litter and blockers may stand on the ground ([x, z]) and cost nothing, never less.
  FarmReader r{source, "[x, z] or [x, y, z]", true};
  if (auto it = farm.find("litter"); it != farm.end()) {
    if (!it->is_array()) r.Fail(FarmPlace::Top("litter"), "a list expected");
    // Two counters keep each family numbered from 0 without gaps: entries free, owned, free become
    // Litter_0, BuildingLitter_0, Litter_1.
    int free = 0, owned = 0;
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& l = (*it)[i];
      FarmPlace where = FarmPlace::Top("litter") / i;
      // An entry that is no object gets an empty owner here, so it falls through to BuildLitter,
      // which reports it with its place in the list.
      std::string owner = l.is_object() ? r.Text(l, "building", where, false) : "";
      if (!owner.empty()) {
        auto b = buildings.find(owner);
        if (b == buildings.end()) r.Fail(where.Member("building"), "building: no building '" + owner + "'");
        LitterController* litter =
            BuildLitter(scene, r, l, where, "BuildingLitter_" + std::to_string(owned++), buildingLitterFolder, farmRoot);
        b->second->litter.emplace_back(litter);
        continue;
      }
      LitterController* litter = BuildLitter(scene, r, l, where, "Litter_" + std::to_string(free++), litterFolder, farmRoot);
      litter->BuildingTriggerName = r.Text(l, "BuildingTriggerName", where, true);
      // Free litter stays locked until a building of this name gets a skin, so a misspelt name is
      // refused at load instead of leaving it locked.
      if (!buildings.count(litter->BuildingTriggerName))
        r.Fail(where.Member("BuildingTriggerName"), "BuildingTriggerName: no building '" + litter->BuildingTriggerName + "'");
    }
  }

  if (auto it = farm.find("blockers"); it != farm.end()) {
    if (!it->is_array()) r.Fail(FarmPlace::Top("blockers"), "a list expected");
    // byName serves both the duplicate check and the links below; unlocks[i] keeps the names that
    // entry i wants to unlock.
    std::map<std::string, BaseFarmObjectController*> byName;
    std::vector<std::vector<std::string>> unlocks;
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& b = (*it)[i];
      FarmPlace where = FarmPlace::Top("blockers") / i;
      if (!b.is_object()) r.Fail(where, "an object expected");
      std::string name = r.Text(b, "name", where, true);
      // The scene is searched too, because the name becomes the object's name and must not clash
      // with something built earlier.
      if (byName.count(name) || scene.Find(name)) r.Fail(where.Member("name"), "name '" + name + "' is used twice");
      std::string kind = r.Text(b, "kind", where, false);
      if (!kind.empty() && kind != "fog" && kind != "object") r.Fail(where.Member("kind"), "kind: 'fog' or 'object' expected");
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
      if (o->BaseBlockerDuration < 0) r.Fail(where.Member("BaseBlockerDuration"), "BaseBlockerDuration: seconds from 0 expected");
      // Derived from the duration, not read from the file: 0 or a missing value means no timer, 60
      // means blocked by one.
      o->IsTimerBlocked = o->BaseBlockerDuration > 0;
      std::string state = r.Text(b, "ObjectState", where, false);
      if (!state.empty()) {
        auto s = Tillwright::Core::EnumFromString<FarmObjectState>(state);
        if (!s) r.Fail(where.Member("ObjectState"), "ObjectState: '" + state + "' is not Inactive, Interactable or Unlocked");
        o->ObjectState = *s;
      }
      o->BoxCollider = AddBox(obj, r.Vector(b, "size", where, {4, 3, 4}));
      GameObject* anchor = scene.CreateObject("PanelAnchor", obj);
      anchor->transform().SetLocalPosition({0, 3, 0});
      o->PanelAnchor = anchor;
      std::vector<std::string> list;
      if (auto u = b.find("UnlockObjectList"); u != b.end()) {
        if (!u->is_array()) r.Fail(where.Member("UnlockObjectList"), "UnlockObjectList: a list of blocker names expected");
        for (const auto& n : *u) {
          if (!n.is_string()) r.Fail(where.Member("UnlockObjectList"), "UnlockObjectList: names expected");
          list.push_back(n.get<std::string>());
        }
      }
      // Added even when empty, so that index i keeps meaning entry i.
      unlocks.push_back(list);
      byName[name] = o;
      manager.FarmObjects.emplace_back(o);
    }
    // Links wait until every blocker exists, so entry 0 may name entry 2. The index is also used
    // on manager.FarmObjects, which matches only if that list was empty before the loop above.
    for (size_t i = 0; i < unlocks.size(); ++i)
      for (const auto& n : unlocks[i]) {
        auto o = byName.find(n);
        if (o == byName.end())
          r.Fail((FarmPlace::Top("blockers") / i).Member("UnlockObjectList"), "UnlockObjectList: no blocker '" + n + "'");
        manager.FarmObjects[i]->UnlockObjectList.emplace_back(o->second);
      }
  }
}

}  // namespace Farm
