/*
 * Turns rows of the chapter trigger list into a chapter ID, a script address and a typed trigger,
 * and puts a trigger back into words. A line of text is split by the CSV parser and then takes the
 * same path as a row already split. Bad input comes back as null with a reason, CSV errors
 * included, so callers need not catch those.
 */
#include "story/chapter_data.h"

#include <charconv>

#include "core/helpers.h"
#include "engine/csv.h"

namespace Tillwright::Story {

bool ParseShortInt(std::string_view text, int& out) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // std::from_chars accepts a minus sign but no plus, so a plus is dropped first: " +12" reads as
  // 12.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "12a" stops at the a and is refused. `out` is written only on
  // success.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  if (value < -32768 || value > 32767) return false;
  out = value;
  return true;
}

std::unique_ptr<ChapterTriggerLine> ParseChapterTriggerLine(std::string_view line, std::string* error) {
  try {
    auto records = engine::Csv::Parse(line);
    // Empty text may give no records; one empty field then stands in, and the field count check
    // below refuses it.
    return ParseChapterTrigger(records.empty() ? std::vector<std::string>{""} : records.front().fields, error);
  } catch (const engine::CsvError& e) {
    if (error) *error = e.Reason();
    return nullptr;
  }
}

std::unique_ptr<ChapterTriggerLine> ParseChapterTrigger(const std::vector<std::string>& fields, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (fields.size() < 4) return fail("needs chapter ID, script, trigger kind and parameter");
  auto out = std::make_unique<ChapterTriggerLine>();
  if (!ParseShortInt(fields[0], out->chapterID)) return fail("chapter ID \"" + Core::Helper::CleanString(fields[0]) + "\" is not a number from -32768 to 32767");
  out->scriptAddress = fields[1];
  out->kind = Core::Helper::CleanString(fields[2]);
  if (fields[2] == "LevelTrigger") {
    int level = 0;
    if (!ParseShortInt(fields[3], level)) return fail("level ID \"" + Core::Helper::CleanString(fields[3]) + "\" is not a number from -32768 to 32767");
    out->trigger = std::make_shared<LevelTrigger>(level);
  } else if (out->kind == "BuildingFirstSelectTrigger") {
    out->trigger = std::make_shared<BuildingFirstSelectTrigger>(Core::Helper::CleanString(fields[3]));
  } else if (out->kind == "BuildingSkinSelectedTrigger") {
    out->trigger = std::make_shared<BuildingSkinSelectedTrigger>(Core::Helper::CleanString(fields[3]));
  }
  return out;
}

// A null trigger is allowed: each cast then gives null and the answer is "none".
std::string DescribeTrigger(const BaseChapterTrigger* trigger) {
  if (auto* t = dynamic_cast<const LevelTrigger*>(trigger)) return "LevelTrigger " + std::to_string(t->LevelID);
  if (auto* t = dynamic_cast<const BuildingFirstSelectTrigger*>(trigger)) return "BuildingFirstSelectTrigger " + t->BuildingName;
  if (auto* t = dynamic_cast<const BuildingSkinSelectedTrigger*>(trigger)) return "BuildingSkinSelectedTrigger " + t->BuildingName;
  return "none";
}

}  // namespace Tillwright::Story
