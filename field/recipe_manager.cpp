/*
 * Looks up merge outcomes by walking the recipe list in order and matching both ingredient
 * addresses, with one search behind both HasRecipe and MergeWorker so that the two agree.
 */
#include "field/recipe_manager.h"

#include "engine/log.h"
#include "engine/scene.h"

namespace Field {

void RecipeManager::Awake() {
  if (!ClaimInstance()) return;
}

void RecipeManager::OnDestroy() {
  ReleaseInstance();
}

// Returns the first full match, so list order decides between recipes with the same pair. Entries
// that are null or lack an ingredient are skipped, and a null argument matches nothing. The
// pointer belongs to RecipeList and holds only while that entry stays.
const RecipeData* RecipeManager::Find(const std::shared_ptr<WorkerData>& data_1,
                                      const std::shared_ptr<WorkerData>& data_2, bool log) const {
  if (!data_1 || !data_2) return nullptr;
  for (const auto& recipe : RecipeList) {
    if (!recipe || !recipe->Ingredient_1 || !recipe->Ingredient_2) continue;
    if (recipe->Ingredient_1->Addressable != data_1->Addressable) {
      if (log) engine::Log::Debug("I1 NOT DATA1: " + recipe->Ingredient_1->Addressable + " | " + data_1->Addressable);
      continue;
    }
    if (recipe->Ingredient_2->Addressable != data_2->Addressable) {
      if (log) engine::Log::Debug("I2 NOT DATA2: " + recipe->Ingredient_2->Addressable + " | " + data_2->Addressable);
      continue;
    }
    return recipe.get();
  }
  return nullptr;
}

bool RecipeManager::HasRecipe(const std::shared_ptr<WorkerData>& data_1,
                              const std::shared_ptr<WorkerData>& data_2) const {
  return Find(data_1, data_2, true) != nullptr;
}

std::shared_ptr<WorkerData> RecipeManager::MergeWorker(const std::shared_ptr<WorkerData>& data_1,
                                                       const std::shared_ptr<WorkerData>& data_2) const {
  const RecipeData* r = Find(data_1, data_2, false);
  return r ? r->Outcome : nullptr;
}

}  // namespace Field
