/*
 * Builds the whole farm from a JSON description. Productions are read first, then the models that
 * refer to them, then decor, buildings, camera, canvas and manager, and at the end the links into
 * the rest of the game. Later steps look up what earlier ones stored, by address or ID in local
 * maps or as scene templates, so the order of the sections matters. A mistake in the description
 * ends the build with a content error naming the place, and BuildFarm answers that by logging it
 * and building a farm without buildings.
 */
#include "farm/farm_scene.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/enum_names.h"
#include "core/game_manager.h"
#include "engine/animation.h"
#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/content.h"
#include "engine/content_error.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/model.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "farm/ambient_controllers.h"
#include "farm/bucket_popup.h"
#include "farm/confirm_purchase_popup.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_canvas.h"
#include "farm/farm_data.h"
#include "farm/farm_manager.h"
#include "farm/farm_model_controller.h"
#include "farm/farm_panels.h"
#include "farm/farm_production_controller.h"
#include "farm/farm_reader.h"
#include "farm/farm_scene_objects.h"
#include "farm/litter_panel.h"
#include "farm/skin_select_popup.h"
#include "farm/upgrade_pointer_controller.h"
#include "field/building_skin_data.h"
#include "field/field_data_assets.h"
#include "ui/canvas_manager.h"
#include "ui/drag_camera.h"
#include "ui/input_manager.h"
#include "ui/panel_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_canvas_controller.h"
#include "ui/ui_panel_component.h"

namespace Farm {

namespace {

using engine::Json;
using engine::GameObject;
using engine::Vec3;

// One crop's place on a model: the offset is local to the model's folder and the rotation is in
// degrees about the vertical axis.
struct GrowableDef {
  std::string look;
  Vec3 offset{};
  float rotation = 0;
};

// Everything BuildModel needs to make one model. The template keeps its own copy, and the shared
// pointers in it keep the skin and production data alive for as long as the template exists. A
// null production means a model that only stands there, and an empty readyIcon means no sign for
// finished goods.
struct ModelDef {
  std::string address;
  std::string look;
  std::shared_ptr<BuildingSkinData> skin;
  std::shared_ptr<BuildingProductionData> production;
  std::vector<GrowableDef> growables;
  std::string readyIcon;
  float readyHeight = 2.5f;
  Vec3 effect{0, 1.5f, 0};
};

// Runs each time the model's template is used, so it must only read def. The look goes under
// Folder, while the effect position and the ready sign hang on the root beside it.
GameObject* BuildModel(engine::Scene& scene, GameObject* parent, const ModelDef& def) {
  GameObject* root = scene.CreateObject(def.address, parent);
  auto* controller = root->AddComponent<FarmModelController>();
  controller->Address = def.address;
  controller->BuildingSkinData = def.skin;
  GameObject* folder = scene.CreateObject("Folder", root);
  controller->Folder = folder;
  AddLook(scene, folder, "Body", def.look);
  // Growables, effect position and ready icon are only built with a production; a description that
  // gives them without one has them ignored here.
  if (!def.production) return root;
  auto* production = root->AddComponent<FarmProductionController>();
  production->ProductionData = def.production;
  for (size_t i = 0; i < def.growables.size(); ++i) {
    const GrowableDef& g = def.growables[i];
    // The holder keeps the place; the crop inside grows from its foot.
    GameObject* holder = scene.CreateObject("Growable_" + std::to_string(i), folder);
    // The place is set in the parent's space, so scaling the holder later leaves its position
    // alone.
    holder->transform().SetLocalPosition(g.offset);
    holder->transform().SetLocalEulerAngles({0, g.rotation, 0});
    auto* growable = holder->AddComponent<GrowableController>();
    auto* model = holder->AddComponent<engine::Model>();
    model->look = g.look;
    // Shifts each crop's animation so that neighbours don't move in step: crop 0 gets 0, crop 1
    // gets 0.37, crop 2 gets 0.74.
    model->animationOffset = static_cast<float>(i) * 0.37f;
    growable->GrowableAnimation = holder;
    production->Growables.emplace_back(growable);
    // Crops start at a twentieth of their full size. The scale is on the holder, which is also the
    // object handed over as GrowableAnimation.
    holder->transform().SetLocalScale({0.05f, 0.05f, 0.05f});
  }
  GameObject* effect = scene.CreateObject("EffectPosition", root);
  effect->transform().SetLocalPosition(def.effect);
  production->EffectPosition = effect;
  if (!def.readyIcon.empty()) {
    GameObject* ready = scene.CreateObject("ProductReady", root);
    ready->transform().SetLocalPosition({0, def.readyHeight, 0});
    auto* model = ready->AddComponent<engine::Model>();
    model->look = "farm_product_ready";
    engine::ModelPart icon;
    icon.name = "product";
    icon.shape = engine::ModelShape::Billboard;
    icon.size = {0.9f, 0.9f, 1};
    icon.offset = {0, 0, 0};
    icon.sprite = def.readyIcon;
    icon.animation.bob = 0.25f;
    icon.animation.bobSpeed = 0.8f;
    model->parts.push_back(icon);
    // The sign starts hidden and is handed to the production controller through its list of
    // finished animations.
    ready->SetActive(false);
    production->productionFinishedAnimation.emplace_back(ready);
  }
  return root;
}

// Adds the short punch that answers a click. Automatic play is off, as the clip would otherwise
// run without one.
void AddClickClip(GameObject* obj) {
  auto* animation = obj->AddComponent<engine::Animation>();
  animation->playAutomatically = false;
  engine::AnimationClip clip;
  clip.name = "Click";
  clip.kind = engine::ClipKind::PunchScale;
  clip.duration = 0.25f;
  clip.values = {0.08f};
  animation->AddClip(clip);
}

// Template for the upgrade pointer. Only the model component is switched off, not the object, so
// the controller beside it stays active and can switch the picture on through its Pointer.
GameObject* BuildUpgradePointer(engine::Scene& scene, GameObject* parent) {
  GameObject* root = scene.CreateObject(kUpgradePointer, parent);
  auto* model = root->AddComponent<engine::Model>();
  engine::ModelPart part;
  part.name = "pointer";
  part.shape = engine::ModelShape::Billboard;
  part.size = {1.1f, 1.1f, 1};
  part.sprite = "pointer_main";
  model->parts.push_back(part);
  auto* pointer = root->AddComponent<UpgradePointerController>();
  pointer->Pointer = model;
  model->SetEnabled(false);
  return root;
}

// The farm button's mark: a small red badge on the HUD's farm button.
void BuildFarmButtonMark(engine::Scene& scene) {
  auto* hud = scene.FindObjectOfType<Tillwright::Manager::Canvas::UICanvasController>(true);
  // A scene without the HUD or its farm button simply gets no mark, and the rest of the farm is
  // still built.
  if (!hud || !hud->FarmOpenButton) return;
  GameObject* button = hud->FarmOpenButton->gameObject();
  namespace UI = Tillwright::UI;
  namespace Style = Tillwright::UI::Style;
  GameObject* holder = UI::MakeRect(scene, button, "NotificationIcon", UI::Place::TopRight({-6, -6}, {76, 76}));
  GameObject* folder = UI::MakeRect(scene, holder, "Folder", UI::Place::Fill(0));
  engine::Image* badge = UI::MakeImage(scene, folder, "Badge", UI::Place::Fill(0), Style::PaletteColor("alert_red", "#d9483b"),
                                       Style::kCircle);
  // The badge lies over the button, so it must not catch the press meant for the button.
  badge->raycastTarget = false;
  UI::MakeText(scene, badge->gameObject(), "Mark", UI::Place::Fill(0), "!", Style::kFontLarge, Style::White(), true);
  auto* mark = holder->AddComponent<FarmButtonNotificationIcon>();
  mark->Folder = folder;
  // Only the inner folder is hidden. The notification component sits on the holder outside it, so
  // it stays active and can show the folder again.
  folder->SetActive(false);
}

}  // namespace

// Creates the farm in the scene and returns pointers to its main parts. The source is used for
// error messages only. The code after a call to r.Fail counts on that call not returning: several
// places go on to use the very pointer or iterator that was just tested.
FarmRefs BuildFarmFromJson(engine::Scene& scene, GameObject* gameManagerObject, const std::string& jsonText,
                           const std::string& source) {
  FarmReader r{source};
  const FarmPlace farm = FarmPlace::File();
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const Json::parse_error& e) {
    // The parser's message as it is, at the line of the byte it stopped at.
    std::string reason = std::string("not valid JSON: ") + e.what();
    // The parser counts bytes from 1 while LineAt takes an offset from 0, so byte 1 becomes offset
    // 0. A count of 0 is kept at 0, because subtracting from it would wrap round to a huge
    // unsigned number.
    throw engine::ContentError(source, engine::LineAt(jsonText, e.byte > 0 ? e.byte - 1 : 0), "", reason,
                               source + ": " + reason);
  } catch (const std::exception& e) {
    throw engine::ContentError(source, 0, "", std::string("not valid JSON: ") + e.what());
  }
  if (!j.is_object()) r.Fail(farm, "an object expected");
  engine::Assets& assets = Field::FieldAssets();  // the skins are field descriptions too
  FarmRefs refs;

  // Decor and buildings are children of the farm root and take their places relative to it. The
  // camera is not under the root, so its code further down adds this origin by hand.
  Vec3 origin = r.Vector(j, "origin", farm, {200, 0, 0});
  refs.farmRoot = scene.CreateObject("Farm");
  refs.farmRoot->transform().SetPosition(origin);

  // Production data by address.
  std::map<std::string, std::shared_ptr<BuildingProductionData>> productions;
  // Read before the models, which look their production up in this map. The section may be left
  // out, but if present it must be an object.
  if (auto it = j.find("productions"); it != j.end()) {
    if (!it->is_object()) r.Fail(FarmPlace::Top("productions"), "an object of address: production expected");
    for (auto p = it->begin(); p != it->end(); ++p) {
      FarmPlace where = FarmPlace::Top("productions") / p.key();
      auto d = std::make_shared<BuildingProductionData>();
      d->Address = p.key();
      d->ProductionTime = r.Float(*p, "ProductionTime", where, 60);
      // Zero is refused as well as negative times. A production that gives no time gets 60 and
      // passes.
      if (!(d->ProductionTime > 0)) r.Fail(where.Member("ProductionTime"), "ProductionTime must be above 0");
      d->ProductionAmount = r.Amount(*p, "ProductionAmount", where);
      d->FinishProductionCost = r.Amount(*p, "FinishProductionCost", where);
      productions[p.key()] = d;
      // An address that is already registered keeps its registered value, while the models below
      // still take the object just read, from the local map.
      if (!assets.Has(p.key())) assets.RegisterValue<BuildingProductionData>(p.key(), d, {"BuildingProductionData"});
    }
  }

  // Loads a skin or ends the build with the loader's reason, so callers can use the result without
  // a null test.
  auto loadSkin = [&](const std::string& address, const FarmPlace& where) {
    std::string error;
    auto skin = Field::LoadBuildingSkinData(address, &error);
    if (!skin) r.Fail(where, "no skin at '" + address + "': " + error);
    return skin;
  };

  // Model templates by address.
  std::map<std::string, ModelDef> models;
  // Must come before the buildings, which check that the templates registered here exist.
  if (auto it = j.find("models"); it != j.end()) {
    if (!it->is_object()) r.Fail(FarmPlace::Top("models"), "an object of address: model expected");
    for (auto m = it->begin(); m != it->end(); ++m) {
      FarmPlace where = FarmPlace::Top("models") / m.key();
      ModelDef def;
      def.address = m.key();
      def.look = r.Text(*m, "look", where);
      def.skin = loadSkin(r.Text(*m, "skin", where), where / "skin");
      std::string production = r.Text(*m, "production", where, false);
      // A model may go without a production, but one that names a production missing from the
      // section above is an error.
      if (!production.empty()) {
        auto p = productions.find(production);
        if (p == productions.end()) r.Fail(where.Member("production"), "production: no production '" + production + "'");
        def.production = p->second;
      }
      if (auto g = m->find("growables"); g != m->end()) {
        if (!g->is_object()) r.Fail(where.Member("growables"), "growables: {\"look\": name, \"at\": [[x, z], ...]} expected");
        std::string look = r.Text(*g, "look", where / "growables");
        const Json& at = r.Member(*g, "at", where / "growables");
        if (!at.is_array()) r.Fail(where.Member("growables").Member("at"), "growables/at: a list of places expected");
        int i = 0;
        for (const auto& place : at) {
          // The reader's Vector takes a named member of an object, so the bare place from the list
          // is wrapped in a small object under the name p.
          Json holder = {{"p", place}};
          FarmPlace placeAt = (where / "growables" / "at").Member(std::to_string(i));
          // Turns each crop by a further 47 degrees so that a row doesn't look copied, yet comes
          // out the same on every load: crop 1 gets 47, crop 7 gets 329, and crop 8 gets 376 - 360
          // = 16.
          GrowableDef gd{look, r.Vector(holder, "p", placeAt, {}), static_cast<float>((i * 47) % 360)};
          def.growables.push_back(gd);
          ++i;
        }
      }
      def.readyIcon = r.Text(*m, "ready", where, false);
      // The struct's own initial values serve as defaults, here and for the effect position, so
      // they are stated in one place only.
      def.readyHeight = r.Float(*m, "readyHeight", where, def.readyHeight);
      def.effect = r.Vector(*m, "effect", where, def.effect);
      models[m.key()] = def;
      // The definition is captured by copy because def ends with this turn of the loop, while the
      // template is used later, first by the buildings below.
      scene.RegisterTemplate(m.key(), [def](engine::Scene& s, GameObject* parent) { return BuildModel(s, parent, def); });
      if (!assets.Has(m.key()))
        assets.RegisterValue<FarmModelTemplate>(m.key(), std::make_shared<FarmModelTemplate>(FarmModelTemplate{m.key(), def.skin}),
                                                {kFarmModelLabel});
    }
  }

  // The ground and everything that only looks nice.
  if (auto it = j.find("decor"); it != j.end()) {
    if (!it->is_array()) r.Fail(FarmPlace::Top("decor"), "a list expected");
    int i = 0;
    for (const auto& d : *it) {
      // The index in the error place is the one before the increment, so the first entry is
      // reported as 0.
      FarmPlace where = FarmPlace::Top("decor") / static_cast<size_t>(i++);
      std::string name = r.Text(d, "name", where, false);
      engine::Model* m = AddLook(scene, refs.farmRoot, name.empty() ? "Decor" : name, r.Text(d, "look", where));
      m->transform().SetLocalPosition(r.Vector(d, "position", where, {}));
      m->transform().SetLocalEulerAngles({0, r.Float(d, "rotation", where, 0), 0});
      m->transform().SetLocalScale(r.Vector(d, "scale", where, {1, 1, 1}));
      // The counter has already moved on here, so the first piece gets 0.61 and the second 1.22.
      m->animationOffset = static_cast<float>(i) * 0.61f;
      // An absent value leaves the piece still, and an unknown word is an error, so a misspelling
      // doesn't pass unnoticed. For a windmill the whole piece is handed over as the fan.
      std::string ambient = r.Text(d, "ambient", where, false);
      if (ambient == "car") m->gameObject()->AddComponent<CarShakingController>();
      else if (ambient == "fish") m->gameObject()->AddComponent<FishMovementController>();
      else if (ambient == "windmill") m->gameObject()->AddComponent<WindmillRotationController>()->Fan = m->gameObject();
      else if (!ambient.empty()) r.Fail(where.Member("ambient"), "ambient: '" + ambient + "' is not car, fish or windmill");
    }
  }

  // Both folders are made ahead of the buildings and are later given to the litter builder and to
  // the manager.
  GameObject* litter = scene.CreateObject("Litter", refs.farmRoot);
  GameObject* buildingLitter = scene.CreateObject("BuildingLitter", refs.farmRoot);

  // Buildings, in the save order.
  std::vector<std::vector<std::string>> connections;
  // Connections are first collected as plain IDs and resolved through this map once all buildings
  // exist, because a building may name one that stands later in the list.
  std::map<std::string, FarmBuildingController*> byID;
  const Json& buildings = r.Member(j, "buildings", farm);
  if (!buildings.is_array()) r.Fail(FarmPlace::Top("buildings"), "a list expected");
  std::vector<std::shared_ptr<BuildingSkinData>> allSkins;
  for (size_t i = 0; i < buildings.size(); ++i) {
    const Json& b = buildings[i];
    FarmPlace where = FarmPlace::Top("buildings") / i;
    auto data = std::make_shared<BuildingData>();
    data->BuildingID = r.Text(b, "BuildingID", where);
    // The ID is the key in byID and part of the asset address, so a second building with the same
    // ID would replace the first in the map.
    if (byID.count(data->BuildingID)) r.Fail(where.Member("BuildingID"), "BuildingID '" + data->BuildingID + "' is used twice");
    data->BuildingName = r.Text(b, "BuildingName", where, false);
    if (data->BuildingName.empty()) data->BuildingName = data->BuildingID;
    data->TargetResource = r.Amount(b, "TargetResource", where);
    data->Address = "farm/buildings/" + data->BuildingID;
    const Json& skins = r.Member(b, "skins", where);
    // At least one skin is required because the first in the list is taken as the locked skin
    // below.
    if (!skins.is_array() || skins.empty()) r.Fail(where.Member("skins"), "skins: a list of skin addresses expected");
    for (const auto& s : skins) {
      if (!s.is_string()) r.Fail(where.Member("skins"), "skins: addresses expected");
      auto skin = loadSkin(s.get<std::string>(), where / "skins");
      // The skin's BuildingName is compared with the building's ID, not with the BuildingName
      // shown for the building. This stops a skin made for one building from being listed under
      // another.
      if (skin->BuildingName != data->BuildingID)
        r.Fail(where.Member("skins"), "skins: '" + skin->Addressable + "' belongs to '" + skin->BuildingName + "'");
      // Checked while loading, so that a skin without a model is reported with its place in the
      // file and not when somebody picks the skin.
      if (!scene.HasTemplate(skin->modelPrefab))
        r.Fail(where.Member("skins"), "skins: the model '" + skin->modelPrefab + "' of '" + skin->Addressable + "' is not in models");
      data->BuildingSkinDatas.push_back(skin);
      allSkins.push_back(skin);
    }
    // The order of the skins in the file has a meaning: moving another one to the front changes
    // how the locked building is described.
    data->LockedSkinData = data->BuildingSkinDatas.front();
    if (!assets.Has(data->Address)) assets.RegisterValue<BuildingData>(data->Address, data, {"BuildingData"});

    GameObject* obj = scene.CreateObject(data->BuildingID, refs.farmRoot);
    obj->transform().SetLocalPosition(r.Vector(b, "position", where, {}));
    obj->transform().SetLocalEulerAngles({0, r.Float(b, "rotation", where, 0), 0});
    // This one size drives the collider, the selection ring and the helper positions below.
    // Without it the building counts as 3 wide, 2.5 high and 3 deep.
    Vec3 size = r.Vector(b, "size", where, {3, 2.5f, 3});
    auto* building = obj->AddComponent<FarmBuildingController>();
    building->BuildingData = data;
    std::string type = r.Text(b, "type", where, false);
    if (!type.empty()) {
      auto t = Tillwright::Core::EnumFromString<FarmBuildingType>(type);
      if (!t) r.Fail(where.Member("type"), "type: '" + type + "' is not Main or Side");
      building->FarmBuildingType = *t;
    }
    auto* collider = obj->AddComponent<engine::BoxCollider>();
    collider->size = size;
    // Raised by half the height so that the box stands on the building's origin: at a height of
    // 2.5 the centre is at 1.25 and the box reaches from 0 to 2.5.
    collider->center = {0, size.y * 0.5f, 0};
    AddClickClip(obj);
    building->animation = obj->GetComponent<engine::Animation>();
    GameObject* folder = scene.CreateObject("Folder", obj);
    building->Folder = folder;
    GameObject* selection = scene.CreateObject("SelectionBox", obj);
    auto* ring = selection->AddComponent<engine::Model>();
    ring->look = "farm_selection";
    // The ring is stretched to the footprint only; its own height stays unscaled.
    selection->transform().SetLocalScale({size.x, 1, size.z});
    selection->SetActive(false);
    building->selectionBox = selection;
    // Makes an empty child that marks a spot relative to the building, so the spot moves and turns
    // with it.
    auto place = [&](const char* name, Vec3 at) {
      GameObject* o = scene.CreateObject(name, obj);
      o->transform().SetLocalPosition(at);
      return o;
    };
    // For a building 2.5 high the panel stands at 2.8, the click pointer at 5.1 and the effect at
    // 1.5.
    building->PanelPosition = place("PanelPosition", {0, size.y + 0.3f, 0});
    // Above the status panel, which stands on the panel position.
    building->ClickMePointerPosition = place("ClickMePointerPosition", {0, size.y + 2.6f, 0});
    building->BuildingEffectPosition = place("BuildingEffectPosition", {0, size.y * 0.6f, 0});
    building->CameraFocusPosition = obj;
    std::string locked = r.Text(b, "lockedModel", where);
    // The locked model is a template address of its own and need not belong to one of the
    // building's skins, so it gets its own test.
    if (!scene.HasTemplate(locked)) r.Fail(where.Member("lockedModel"), "lockedModel: '" + locked + "' is not in models");
    FarmModelController* model = CreateModel(obj, locked);
    if (model) {
      // The model is created under the building and then moved into the folder. The position is
      // set afterwards, so the model ends on the building's origin whatever place it had before.
      model->gameObject()->SetParent(folder, false);
      model->transform().SetPosition(obj->transform().position());
    }
    building->MainModel = model;
    std::vector<std::string> connected;
    if (auto c = b.find("ConnectedBuildings"); c != b.end()) {
      if (!c->is_array()) r.Fail(where.Member("ConnectedBuildings"), "ConnectedBuildings: a list of BuildingIDs expected");
      for (const auto& id : *c) {
        if (!id.is_string()) r.Fail(where.Member("ConnectedBuildings"), "ConnectedBuildings: BuildingIDs expected");
        connected.push_back(id.get<std::string>());
      }
    }
    // Added for every building, even with an empty list, so that index i means the same building
    // here and in refs.buildings.
    connections.push_back(connected);
    byID[data->BuildingID] = building;
    refs.buildings.push_back(building);
  }
  for (size_t i = 0; i < refs.buildings.size(); ++i)
    for (const auto& id : connections[i]) {
      auto it = byID.find(id);
      if (it == byID.end())
        r.Fail((FarmPlace::Top("buildings") / i).Member("ConnectedBuildings"), "ConnectedBuildings: no building '" + id + "'");
      // The link goes one way: the named building gets none back unless its own entry names this
      // one.
      refs.buildings[i]->ConnectedBuildings.emplace_back(it->second);
    }

  // The farm camera: looking down as the field's does, framed by the file.
  GameObject* camObject = scene.CreateObject("FarmCamera");
  camObject->SetTag("FarmCamera");
  refs.farmCamera = camObject->AddComponent<engine::Camera>();
  // The camera section is optional. Without it the view centres on the farm's origin, and the
  // camera keeps the field of view and background it was created with.
  const Json* cam = j.contains("camera") ? &j["camera"] : nullptr;
  Vec3 euler = Tillwright::Manager::InputManager::kDefaultCameraEuler;
  Vec3 look = origin;
  if (cam) {
    refs.farmCamera->fieldOfView = r.Float(*cam, "fieldOfView", FarmPlace::Top("camera"), 50);
    look = origin + r.Vector(*cam, "lookAt", FarmPlace::Top("camera"), {});
    refs.farmCamera->backgroundColor = engine::Color{0.55f, 0.78f, 0.92f, 1};
  }
  auto* drag = camObject->AddComponent<Tillwright::Manager::FarmDragCamera>();
  drag->FarmCamera = refs.farmCamera;
  // The distance from a point on the ground to a camera that looks at it from the default height
  // and angle. The start position and the drag limits both use it, so they stay in agreement.
  Vec3 offset = Tillwright::Manager::InputManager::FocusOffsetFor(euler, Tillwright::Manager::InputManager::kDefaultCameraHeight);
  // Limits for the point looked at, relative to the origin. A missing section is read as an empty
  // object, which gives the defaults of 8 units to each side.
  Vec3 lo = r.Vector(cam ? *cam : Json::object(), "min", FarmPlace::Top("camera"), {-8, 0, -8});
  Vec3 hi = r.Vector(cam ? *cam : Json::object(), "max", FarmPlace::Top("camera"), {8, 0, 8});
  // Turns the ground limit into one for the camera itself: with the default origin and limits, x
  // runs from 192 to 208, each plus offset.x.
  drag->MinXPosition = origin.x + lo.x + offset.x;
  drag->MaxXPosition = origin.x + hi.x + offset.x;
  drag->MinZPosition = origin.z + lo.z + offset.z;
  drag->MaxZPosition = origin.z + hi.z + offset.z;
  // The whole camera object is off at first, so neither the camera nor its drag component acts
  // yet.
  camObject->SetActive(false);

  // The farm canvas.
  GameObject* canvasObject = scene.CreateObject("FarmCanvas");
  engine::RectTransform::Ensure(*canvasObject);
  refs.farmCanvas = canvasObject->AddComponent<engine::Canvas>();
  auto* farmCanvas = canvasObject->AddComponent<FarmCanvas>();
  // Only the drawing component is disabled; the object stays active, and with it the FarmCanvas
  // component.
  refs.farmCanvas->SetEnabled(false);

  // The manager.
  GameObject* managerObject = scene.CreateObject("FarmManager", gameManagerObject);
  refs.farmManager = managerObject->AddComponent<FarmManager>();
  refs.farmManager->FarmCamera = refs.farmCamera;
  refs.farmManager->CameraStartPosition = look + offset;
  refs.farmManager->CameraStartAngle = euler;
  refs.farmCamera->transform().SetPosition(look + offset);
  refs.farmCamera->transform().SetEulerAngles(euler);
  refs.farmManager->LitterFolder = litter;
  refs.farmManager->UnlockablesLitterFolder = buildingLitter;
  refs.farmManager->FarmCanvas = refs.farmCanvas;
  // Holds the skins of all the buildings, building after building, each in its listed order.
  refs.farmManager->BuildingSkinDatas = allSkins;
  // Keeps the file's order, which is also the save order, so reordering buildings in the file
  // reorders them here.
  for (auto* b : refs.buildings) refs.farmManager->FarmBuildings.emplace_back(b);
  // Comes after the buildings and the manager's folders because it is given the finished ID map
  // and the manager itself.
  BuildFarmLitterAndBlockers(scene, j, source, refs.farmRoot, litter, buildingLitter, byID, *refs.farmManager);
  // Required only when there are buildings. That lets the empty description used by BuildFarm pass
  // without naming one.
  std::string start = r.Text(j, "StartBuilding", farm, !refs.buildings.empty());
  if (!refs.buildings.empty()) {
    auto startIt = byID.find(start);
    if (startIt == byID.end()) r.Fail(FarmPlace::Top("StartBuilding"), "no building '" + start + "'");
    refs.farmManager->StartBuilding = startIt->second;
  }

  // Templates and the links to the rest of the game.
  scene.RegisterTemplate(kUpgradePointer, BuildUpgradePointer);
  // The popups and panels register with the runtime's assets, whereas the productions, models and
  // buildings above went to the field's.
  engine::Assets& runtimeAssets = engine::Runtime::Current().GetAssets();
  RegisterFarmPanelTemplates(scene, runtimeAssets);
  RegisterSkinSelectPopup(scene, runtimeAssets);
  RegisterConfirmPurchasePopup(scene, runtimeAssets);
  RegisterLitterPanel(scene, runtimeAssets);
  RegisterBucket(scene, runtimeAssets);
  BuildFarmButtonMark(scene);
  // Building without a game manager is allowed, and so is an object that lacks the component; only
  // these two links are then left out.
  if (gameManagerObject)
    if (auto* game = gameManagerObject->GetComponent<Tillwright::Manager::Games::GameManager>()) {
      game->FarmManager = refs.farmManager;
      // This is the FarmCanvas component, while the farm manager's member of the same name was
      // given the engine canvas on that object.
      game->FarmCanvas = farmCanvas;
    }
  // The shell is built before the farm and its managers take their instances only later.
  for (auto* input : scene.FindObjectsOfType<Tillwright::Manager::InputManager>(true)) input->farmCamera = refs.farmCamera;
  for (auto* panels : scene.FindObjectsOfType<Tillwright::Manager::Panel::PanelManager>(true))
    panels->_farmCamera = refs.farmCamera;
  for (auto* canvases : scene.FindObjectsOfType<Tillwright::Manager::Canvas::CanvasManager>(true))
    canvases->farmCamera = refs.farmCamera;
  return refs;
}

// Entry point that reads the farm's file and builds from it. The fallback at the end stands
// outside the try block, so an exception from it would reach the caller.
FarmRefs BuildFarm(engine::Scene& scene, GameObject* gameManagerObject) {
  std::string path = engine::Content::Path(kFarmScenePath);
  // Binary mode keeps the bytes as they are in the file, so the parser's byte count fits the text
  // when the line is worked out.
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) {
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  try {
    // Thrown inside the try block so that an unreadable file takes the same path as a malformed
    // one. An empty file gets past this test, because copying nothing marks the string stream as
    // failed and not the file; it is then reported as invalid JSON.
    if (!in) throw engine::ContentError(path, 0, "", "cannot be read");
    return BuildFarmFromJson(scene, gameManagerObject, text, kFarmScenePath);
  } catch (const std::exception& e) {
    engine::LogError(e, "Farm: ", "; the farm stays empty");
  }
  // An empty farm still starts, so the boot never waits for it.
  return BuildFarmFromJson(scene, gameManagerObject,
                           R"({"buildings": []})", "empty farm");
}

}  // namespace Farm
