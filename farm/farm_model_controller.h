#pragma once
// A building's model: the visible parts of one skin, made from the skin's model template and
// replaced whenever the skin changes. It may carry a production.
#include <memory>
#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace Farm {

class BuildingSkinData;
class FarmBuildingController;
class FarmProductionController;

// The asset label of model templates.
inline constexpr const char* kFarmModelLabel = "FarmModel";

// What a model template address loads as (through the assets): the template and the skin it
// shows. The scene builds the model from the address.
struct FarmModelTemplate {
  std::string Address;
  std::shared_ptr<Farm::BuildingSkinData> BuildingSkinData;
};

class FarmModelController : public engine::Component {
 public:
  std::string Address;  // the template this model was made from (saved)
  std::shared_ptr<Farm::BuildingSkinData> BuildingSkinData;
  engine::Ref<engine::GameObject> Folder;  // the visible parts
  engine::Vec3 BuildingEffectSize{1, 1, 1};

  void Init(FarmBuildingController& building);
  void ShowPreview(FarmBuildingController& building) { Init(building); }
  FarmProductionController* GetFarmProduction() const;
  void Remove();
  float BaseScale() const { return _baseScale; }

  std::string Description() const override { return "FarmModelController"; }

 private:
  float _baseScale = 1;
};

}  // namespace Farm
