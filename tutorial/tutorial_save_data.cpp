/*
 * Maps the tutorial's save record to JSON and back through one shared table of fields.
 */
#include "tutorial/tutorial_save_data.h"

#include "core/save_record.h"

namespace Tillwright::Tutorial {

using Save::Json;

namespace {
// The strings are the keys in the save file; after renaming one, older saves would no longer
// supply that field.
const auto kTutorialSaveData = Save::Record<TutorialSaveData>(
    "TutorialSaveData", Save::Member("AllTutorialFinished", &TutorialSaveData::AllTutorialFinished),
    Save::Member("CurrentTutorialTemplateId", &TutorialSaveData::CurrentTutorialTemplateId),
    Save::Member("CurrentTutorialStepId", &TutorialSaveData::CurrentTutorialStepId));
}  // namespace

void to_json(Json& j, const TutorialSaveData& r) { Save::WriteRecord(j, r, kTutorialSaveData); }
void from_json(const Json& j, TutorialSaveData& r) { Save::ReadRecord(j, r, kTutorialSaveData); }

}  // namespace Tillwright::Tutorial
