#pragma once
// The tutorial's save record, under "TutorialSaveData".
#include "engine/json.h"

namespace Tillwright::Tutorial {

struct TutorialSaveData {
  bool AllTutorialFinished = false;
  int CurrentTutorialTemplateId = -1;  // the tutorial to resume; -1 when all are finished
  int CurrentTutorialStepId = -1;      // its first step not yet done; -1 when all are finished
  bool operator==(const TutorialSaveData&) const = default;
};

void to_json(engine::Json& j, const TutorialSaveData& r);
void from_json(const engine::Json& j, TutorialSaveData& r);

}  // namespace Tillwright::Tutorial
