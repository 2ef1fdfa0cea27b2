/*
 * Ties the farm's save records to JSON. Each record has one constant table that pairs its members
 * with their names in the file, and its to_json and from_json pass that same table to the shared
 * record writer and reader, so both directions follow one list. Several of the readers then check
 * what came in: an enumeration value without a name goes back to a resting state, so the rest of
 * the farm doesn't meet a number it has no case for.
 */
#include "farm/farm_save_data.h"

#include "core/enum_names.h"
#include "core/save_record.h"

namespace Tillwright::FieldSaveData {

using Save::Json;
using Save::ReadMember;

namespace {
// Its members are set by its constructor only, so it reads into a plain mirror.
struct SkinMembers {
  std::string Addressable;
  Farm::BuildingSkinState State = Farm::BuildingSkinState::Locked;
};
const auto kFarmBuildingSkinSaveData = Save::ListedRecord<SkinMembers>(
    "FarmBuildingSkinSaveData", Save::Member("Addressable", &SkinMembers::Addressable),
    Save::Member("State", &SkinMembers::State));

const auto kLitterSaveData = Save::ListedRecord<LitterSaveData>(
    "LitterSaveData", Save::Member("Identifier", &LitterSaveData::Identifier),
    Save::Member("LitterState", &LitterSaveData::LitterState));
}  // namespace

void to_json(Json& j, const FarmBuildingSkinSaveData& r) {
  Save::WriteRecord(j, SkinMembers{r.Addressable(), r.State()}, kFarmBuildingSkinSaveData);
}

// The mirror is read first and r is assigned last, so an exception during the read leaves r as it
// was. The other readers here fill their record in place.
void from_json(const Json& j, FarmBuildingSkinSaveData& r) {
  SkinMembers m;
  Save::ReadRecord(j, m, kFarmBuildingSkinSaveData);
  // The file holds plain integers, so a number that matches no named state can arrive. It becomes
  // Locked, the same value a new record starts with.
  if (!Core::EnumIsNamed(m.State)) m.State = Farm::BuildingSkinState::Locked;
  r = FarmBuildingSkinSaveData(std::move(m.Addressable), m.State);
}

void to_json(Json& j, const LitterSaveData& r) { Save::WriteRecord(j, r, kLitterSaveData); }

void from_json(const Json& j, LitterSaveData& r) {
  Save::ReadRecord(j, r, kLitterSaveData);
  if (!Core::EnumIsNamed(r.LitterState)) r.LitterState = Farm::LitterState::Locked;
}

}  // namespace Tillwright::FieldSaveData

namespace Farm {

using Tillwright::Save::Json;
namespace Save = Tillwright::Save;

namespace {
// The table puts FarmModelPrefabAddress before BuildingSkinDataAddress, while the record's
// constructor takes the skin address first. Both are strings, so the compiler won't notice a swap.
// UnlockedLitter is nullable because null and an empty list differ: null marks a building that was
// never set up.
const auto kFarmBuildingSaveData = Save::ListedRecord<FarmBuildingSaveData>(
    "FarmBuildingSaveData", Save::Member("FarmBuildingID", &FarmBuildingSaveData::FarmBuildingID),
    Save::Member("FarmModelPrefabAddress", &FarmBuildingSaveData::FarmModelPrefabAddress),
    Save::Member("FarmBuildingState", &FarmBuildingSaveData::FarmBuildingState),
    Save::Member("BuildingSkinDataAddress", &FarmBuildingSaveData::BuildingSkinDataAddress),
    Save::Member("HasProduction", &FarmBuildingSaveData::HasProduction),
    Save::Member("FarmProductionState", &FarmBuildingSaveData::FarmProductionState),
    Save::Member("Countdown", &FarmBuildingSaveData::Countdown),
    Save::Nullable("UnlockedLitter", &FarmBuildingSaveData::UnlockedLitter));

const auto kFarmProductionSaveData = Save::ListedRecord<FarmProductionSaveData>(
    "FarmProductionSaveData", Save::Member("FarmProductionState", &FarmProductionSaveData::FarmProductionState),
    Save::Member("Countdown", &FarmProductionSaveData::Countdown));

const auto kFarmObjectSaveData = Save::ListedRecord<FarmObjectSaveData>(
    "FarmObjectSaveData", Save::Member("Identifier", &FarmObjectSaveData::Identifier),
    Save::Member("ObjectState", &FarmObjectSaveData::ObjectState),
    Save::Member("CurrentBlockerDuration", &FarmObjectSaveData::CurrentBlockerDuration));

// The production list is written as null and never read: a building keeps its own production.
// The blocked objects came later: a save without them starts them from the scene.
const auto kFarmManagerSaveData = Save::ListedRecord<FarmManagerSaveData>(
    "FarmManagerSaveData", Save::Member("FarmBuildingSaveDatas", &FarmManagerSaveData::FarmBuildingSaveDatas),
    Save::Fixed("FarmProductionSaveDatas", nullptr),
    Save::Member("FarmBuildingSkinDatas", &FarmManagerSaveData::FarmBuildingSkinDatas),
    Save::Member("LitterSaveDatas", &FarmManagerSaveData::LitterSaveDatas),
    Save::Optional("FarmObjectSaveDatas", &FarmManagerSaveData::FarmObjectSaveDatas));
}  // namespace

void to_json(Json& j, const FarmBuildingSaveData& r) { Save::WriteRecord(j, r, kFarmBuildingSaveData); }

void from_json(const Json& j, FarmBuildingSaveData& r) {
  Save::ReadRecord(j, r, kFarmBuildingSaveData);
  // The two states fall back separately: a bad building state gives NotAvailable but leaves the
  // production state, the countdown and the addresses as read.
  if (!Tillwright::Core::EnumIsNamed(r.FarmBuildingState)) r.FarmBuildingState = FarmBuildingState::NotAvailable;
  if (!Tillwright::Core::EnumIsNamed(r.FarmProductionState)) r.FarmProductionState = FarmProductionState::Idle;
}

void to_json(Json& j, const FarmProductionSaveData& r) { Save::WriteRecord(j, r, kFarmProductionSaveData); }
void from_json(const Json& j, FarmProductionSaveData& r) { Save::ReadRecord(j, r, kFarmProductionSaveData); }

void to_json(Json& j, const FarmObjectSaveData& r) { Save::WriteRecord(j, r, kFarmObjectSaveData); }

void from_json(const Json& j, FarmObjectSaveData& r) {
  Save::ReadRecord(j, r, kFarmObjectSaveData);
  if (!Tillwright::Core::EnumIsNamed(r.ObjectState)) r.ObjectState = FarmObjectState::Inactive;
  // Written as a negated comparison so that NaN is caught along with negative numbers: -2.5 and
  // NaN become 0, while 3.5 stays.
  if (!(r.CurrentBlockerDuration >= 0)) r.CurrentBlockerDuration = 0;
}

void to_json(Json& j, const FarmManagerSaveData& r) { Save::WriteRecord(j, r, kFarmManagerSaveData); }
// There is nothing to correct at this level, since the manager's record has no enumeration of its
// own; those sit in the element records, which have their own from_json.
void from_json(const Json& j, FarmManagerSaveData& r) { Save::ReadRecord(j, r, kFarmManagerSaveData); }

}  // namespace Farm
