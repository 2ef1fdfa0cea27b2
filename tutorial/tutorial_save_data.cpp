#include "tutorial/tutorial_save_data.h"

#include "core/save_json.h"

namespace Tillwright::Tutorial {

using Save::Json;
using Save::ReadMember;

void to_json(Json& j, const TutorialSaveData& r) {
  j = Json::object();
  j["AllTutorialFinished"] = r.AllTutorialFinished;
  j["CurrentTutorialTemplateId"] = r.CurrentTutorialTemplateId;
  j["CurrentTutorialStepId"] = r.CurrentTutorialStepId;
}

void from_json(const Json& j, TutorialSaveData& r) {
  r = TutorialSaveData{};
  ReadMember(j, "TutorialSaveData", "AllTutorialFinished", r.AllTutorialFinished);
  ReadMember(j, "TutorialSaveData", "CurrentTutorialTemplateId", r.CurrentTutorialTemplateId);
  ReadMember(j, "TutorialSaveData", "CurrentTutorialStepId", r.CurrentTutorialStepId);
}

}  // namespace Tillwright::Tutorial
