/*
 * Translates the field's save records to and from JSON. A constant table per record type pairs the
 * keys in the file with the struct's members, and the to_json and from_json overloads at the end
 * hand that table to the shared record writer and reader. The outermost record holds the level and
 * seven lists of the other records. kFieldRules is not read anywhere here: it exists for its
 * initialiser, which registers the load rules during static initialisation.
 */
#include "field/field_save_data.h"

#include "core/save_record.h"
#include "core/save_text.h"

namespace Tillwright::FieldSaveData {

using Save::Json;
using Save::Member;

// Without its level a field record would send the player back to the first level: damage, and
// the previous file is read instead. The lists may be missing (a level started afresh, an older
// build); a level left with nothing to win starts afresh (the field manager).
[[maybe_unused]] const bool kFieldRules = Save::AddRecordRules(
    "FieldSaveData", {{"LevelSaveData", Save::MemberKind::Object},
                      {"LevelSaveData/LevelID", Save::MemberKind::Count}});

namespace {
// Records inside lists are ListedRecords: something that is not an object is no record, and a
// list drops it rather than keeping a record of defaults (which would name the cell (0, 0)).
const auto kLevelSaveData = Save::ListedRecord<LevelSaveData>(
    "LevelSaveData", Member("LevelID", &LevelSaveData::LevelID),
    Member("CurrentBoxID", &LevelSaveData::CurrentBoxID), Save::Optional("Fresh", &LevelSaveData::Fresh));

// The quoted names are the keys in the file and are independent of the C++ names: a member can be
// renamed without harm to old saves, a string cannot. A new member needs an entry here, or it is
// not saved.
const auto kResourceSaveData = Save::ListedRecord<ResourceSaveData>(
    "ResourceSaveData", Member("Position_X", &ResourceSaveData::Position_X),
    Member("Position_Y", &ResourceSaveData::Position_Y),
    Member("CurrentHealth", &ResourceSaveData::CurrentHealth));

// The five entries after the address are told apart by their member pointers alone. Reading and
// writing share the table, so two swapped coordinates would survive a save and reload unnoticed
// and show up just with files saved earlier.
const auto kWorkerSaveData = Save::ListedRecord<WorkerSaveData>(
    "WorkerSaveData", Member("Address", &WorkerSaveData::Address),
    Member("Position_X", &WorkerSaveData::Position_X), Member("Position_Y", &WorkerSaveData::Position_Y),
    Member("HasTargetResource", &WorkerSaveData::HasTargetResource),
    Member("TargetPosition_X", &WorkerSaveData::TargetPosition_X),
    Member("TargetPosition_Y", &WorkerSaveData::TargetPosition_Y));

// State comes before health here and the other way round in the constructor; entries are bound by
// member pointer, so the two orders do not affect each other. The chest data is private in the
// struct and has a constant entry in place of a member pointer.
const auto kChestSaveData = Save::ListedRecord<ChestSaveData>(
    "ChestSaveData", Member("Position_X", &ChestSaveData::Position_X),
    Member("Position_Y", &ChestSaveData::Position_Y), Member("ChestState", &ChestSaveData::ChestState),
    Member("Health", &ChestSaveData::Health), Save::Fixed("ChestData", nullptr));

// CurrencyType and FieldResourceType reach the file as integers, so giving an enumerator another
// value changes what existing saves mean.
const auto kFieldResourceSaveData = Save::ListedRecord<FieldResourceSaveData>(
    "FieldResourceSaveData", Member("Position_X", &FieldResourceSaveData::Position_X),
    Member("Position_Y", &FieldResourceSaveData::Position_Y),
    Member("CurrencyType", &FieldResourceSaveData::CurrencyType),
    Member("CurrencyAmount", &FieldResourceSaveData::CurrencyAmount),
    Member("FieldResourceType", &FieldResourceSaveData::FieldResourceType));

// Has no position keys: an addon is found again by its address, and the record's position getters
// answer 0.
const auto kAddonSaveData = Save::ListedRecord<AddonSaveData>(
    "AddonSaveData", Member("Address", &AddonSaveData::Address),
    Member("AddonState", &AddonSaveData::AddonState), Member("Level", &AddonSaveData::Level));

// The address comes last here but first in the worker and addon tables; the order belongs to the
// format, so it is not to be evened out.
const auto kFieldDroppableSaveData = Save::ListedRecord<FieldDroppableSaveData>(
    "FieldDroppableSaveData", Member("Position_X", &FieldDroppableSaveData::Position_X),
    Member("Position_Y", &FieldDroppableSaveData::Position_Y),
    Member("Address", &FieldDroppableSaveData::Address));

// All three members are ints, so the compiler accepts any mix-up: with the two positions swapped,
// a box saved earlier at (2, 5) would come back at (5, 2).
const auto kBoxSaveData = Save::ListedRecord<BoxSaveData>(
    "BoxSaveData", Member("ID", &BoxSaveData::ID), Member("Position_X", &BoxSaveData::Position_X),
    Member("Position_Y", &BoxSaveData::Position_Y));

// The extra "s" in "ResourcesSaveDatas", which the other list keys lack, is part of the format
// too. The records nested here use the conversions declared in the header, so it does not matter
// that their definitions follow further down.
const auto kFieldSaveData = Save::ListedRecord<FieldSaveData>(
    "FieldSaveData", Member("LevelSaveData", &FieldSaveData::LevelSaveData),
    Member("ResourcesSaveDatas", &FieldSaveData::ResourcesSaveDatas),
    Member("WorkerSaveDatas", &FieldSaveData::WorkerSaveDatas),
    Member("ChestSaveDatas", &FieldSaveData::ChestSaveDatas),
    Member("FieldResourceSaveDatas", &FieldSaveData::FieldResourceSaveDatas),
    Member("AddonSaveDatas", &FieldSaveData::AddonSaveDatas),
    Member("FieldDroppableSaveDatas", &FieldSaveData::FieldDroppableSaveDatas),
    Member("BoxSaveDatas", &FieldSaveData::BoxSaveDatas));
}  // namespace

// The overloads stand in the records' own namespace, where argument-dependent lookup finds them.
// Both directions of a pair name the same table, so a key cannot be written under one name and
// read under another. A new record type needs its own pair, declared in the header as well.
void to_json(Json& j, const LevelSaveData& r) { Save::WriteRecord(j, r, kLevelSaveData); }
void from_json(const Json& j, LevelSaveData& r) { Save::ReadRecord(j, r, kLevelSaveData); }
void to_json(Json& j, const ResourceSaveData& r) { Save::WriteRecord(j, r, kResourceSaveData); }
void from_json(const Json& j, ResourceSaveData& r) { Save::ReadRecord(j, r, kResourceSaveData); }
void to_json(Json& j, const WorkerSaveData& r) { Save::WriteRecord(j, r, kWorkerSaveData); }
void from_json(const Json& j, WorkerSaveData& r) { Save::ReadRecord(j, r, kWorkerSaveData); }
void to_json(Json& j, const ChestSaveData& r) { Save::WriteRecord(j, r, kChestSaveData); }
void from_json(const Json& j, ChestSaveData& r) { Save::ReadRecord(j, r, kChestSaveData); }
void to_json(Json& j, const FieldResourceSaveData& r) { Save::WriteRecord(j, r, kFieldResourceSaveData); }
void from_json(const Json& j, FieldResourceSaveData& r) { Save::ReadRecord(j, r, kFieldResourceSaveData); }
void to_json(Json& j, const AddonSaveData& r) { Save::WriteRecord(j, r, kAddonSaveData); }
void from_json(const Json& j, AddonSaveData& r) { Save::ReadRecord(j, r, kAddonSaveData); }
void to_json(Json& j, const FieldDroppableSaveData& r) { Save::WriteRecord(j, r, kFieldDroppableSaveData); }
void from_json(const Json& j, FieldDroppableSaveData& r) { Save::ReadRecord(j, r, kFieldDroppableSaveData); }
void to_json(Json& j, const BoxSaveData& r) { Save::WriteRecord(j, r, kBoxSaveData); }
void from_json(const Json& j, BoxSaveData& r) { Save::ReadRecord(j, r, kBoxSaveData); }
// The entry point for a whole field: the level record and the lists are written as members of this
// one.
void to_json(Json& j, const FieldSaveData& r) { Save::WriteRecord(j, r, kFieldSaveData); }
void from_json(const Json& j, FieldSaveData& r) { Save::ReadRecord(j, r, kFieldSaveData); }

}  // namespace Tillwright::FieldSaveData
