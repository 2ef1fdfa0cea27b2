#pragma once
// The farm file's litter and blocked objects (fog, ...): built into the farm scene after the
// buildings, handed to the farm manager and to the buildings that own litter.
#include <map>
#include <string>

#include "engine/json.h"

namespace engine {
class GameObject;
class Model;
class Scene;
}  // namespace engine

namespace Farm {

class FarmBuildingController;
class FarmManager;

// A child of `parent` named `name` that shows `look`.
engine::Model* AddLook(engine::Scene& scene, engine::GameObject* parent, const std::string& name, const std::string& look);

// Throws engine::ContentError naming the source and the member (its JSON pointer) on a bad description.
void BuildFarmLitterAndBlockers(engine::Scene& scene, const engine::Json& farm, const std::string& source,
                                engine::GameObject* farmRoot, engine::GameObject* litterFolder,
                                engine::GameObject* buildingLitterFolder,
                                const std::map<std::string, FarmBuildingController*>& buildings, FarmManager& manager);

}  // namespace Farm
