#pragma once
// The merge recipes. A recipe is ordered: a dragged Ingredient_1 merges into a standing
// Ingredient_2, not the other way round. Descriptions are compared by address.
#include <memory>
#include <vector>

#include "engine/object.h"
#include "engine/single_instance.h"
#include "field/field_data.h"

namespace Field {

class RecipeManager : public engine::Component, public engine::SingleInstance<RecipeManager> {
 public:

  std::vector<std::shared_ptr<RecipeData>> RecipeList;

  bool HasRecipe(const std::shared_ptr<WorkerData>& data_1, const std::shared_ptr<WorkerData>& data_2) const;
  // The outcome of the first matching recipe; null when none matches (callers ask HasRecipe).
  std::shared_ptr<WorkerData> MergeWorker(const std::shared_ptr<WorkerData>& data_1,
                                          const std::shared_ptr<WorkerData>& data_2) const;

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "RecipeManager"; }

 private:
  const RecipeData* Find(const std::shared_ptr<WorkerData>& data_1, const std::shared_ptr<WorkerData>& data_2,
                         bool log) const;
};

}  // namespace Field
