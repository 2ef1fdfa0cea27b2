#pragma once
// The text of the save file: what the store accepts when it reads and what it writes. A file the
// reader refuses is damage (set aside, the backup tried); the writer never writes a table its
// own reader would refuse, so a bad record cannot poison every later save.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace Tillwright::Save {

// Far more than any real game writes (a long game's file is a few tens of kilobytes).
inline constexpr std::size_t kMaxSaveBytes = 8u << 20;
// The game's records need fewer than 10 levels of arrays and objects.
inline constexpr int kMaxSaveDepth = 16;

// Reads a save file's text as an object of label -> record object. Refused (false, the reason
// in *reason): too large, nested too deeply, not JSON (invalid UTF-8 included), a member name
// twice in one object, a number too large for a double, a top level or record that is not an
// object, a broken rule of a record.
bool ParseSaveText(std::string_view bytes, engine::Json& table, std::string* reason);

// The record labels of a save text in the order written, found without reading the records
// (a check against another file needs no more). False when the text does not show them plainly:
// not an object, cut short, a label written with an escape. On a text ParseSaveText accepts,
// true gives exactly the labels of its table.
bool SaveTextLabels(std::string_view bytes, std::vector<std::string_view>& labels);

// The compact text of a table. False (and *out untouched) when it is too deep or too large for
// ParseSaveText to read it back.
bool WriteSaveText(const engine::Json& table, std::string* out, std::string* reason);

// Damage rules: the members a record cannot do without. Reading a record leniently (a member
// missing or of the wrong type keeps its default) suits what is merely absent; a record whose
// required member is broken is damage, and the file is treated as unreadable. Each owner of a
// record adds its rules once, before the first file is read (a static registration next to the
// record). A path names members from the record down; "*" stands for every element of a list.
enum class MemberKind {
  Object,
  List,
  Items,  // a list with at least one element
  Whole,  // an integer that fits 32 bits
  Count,  // a whole number, 0 or more
  Text,
};
struct RequiredMember {
  const char* path;  // "LevelSaveData/LevelID", "BankSaveDatas/*/Amount"
  MemberKind kind;
};
bool AddRecordRules(const std::string& label, std::initializer_list<RequiredMember> members);
// Why the table breaks a rule of one of its records, or empty when it keeps them all.
std::string BrokenRecordRule(const engine::Json& table);

// The deepest nesting of arrays and objects in a JSON text, counted without parsing it, and
// stopping as soon as it passes `limit`.
int JsonDepth(std::string_view text, int limit);

}  // namespace Tillwright::Save
