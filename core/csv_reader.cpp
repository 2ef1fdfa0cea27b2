/*
 * Cuts configured text into lines and cells at the two separator characters, without any quoting
 * rules. ReadTable and ReadData build on SplitLines and SplitFields, while LoadLevelBoxData reads
 * a level's file and hands its text, the separators and a key lookup to the field's own parser.
 */
#include "core/csv_reader.h"

#include <fstream>
#include <sstream>

#include "core/helpers.h"
#include "engine/csv.h"
#include "field/field_data.h"
#include "engine/content.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace General {

void CSVReader::Awake() {
  if (!ClaimInstance()) return;
}

void CSVReader::OnDestroy() {
  ReleaseInstance();
}

std::string CSVReader::CleanString(std::string_view s) {
  return Tillwright::Core::Helper::CleanString(s);
}

std::vector<std::string> CSVReader::SplitLines(std::string_view text) const {
  std::vector<std::string> lines;
  size_t from = 0;
  // The bound includes the end of the text, so whatever follows the last separator becomes a line
  // too, even when it is empty.
  while (from <= text.size()) {
    size_t at = text.find(lineSeperater, from);
    if (at == std::string_view::npos) at = text.size();
    lines.push_back(CleanString(text.substr(from, at - from)));
    from = at + 1;
  }
  // Drops one empty line at most: "a", a separator, "b" and a separator give two lines, and an
  // empty text gives none.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> CSVReader::SplitFields(std::string_view line) const {
  std::vector<std::string> cells;
  size_t from = 0;
  for (;;) {
    size_t at = line.find(fieldSeperator, from);
    if (at == std::string_view::npos) {
      // The rest of the line is a cell even when empty, so "a,," gives three cells and the result
      // has at least one.
      cells.emplace_back(line.substr(from));
      return cells;
    }
    cells.emplace_back(line.substr(from, at - from));
    from = at + 1;
  }
}

std::vector<std::vector<std::string>> CSVReader::ReadTable(std::string_view text) const {
  std::vector<std::vector<std::string>> table;
  for (const auto& line : SplitLines(text)) table.push_back(SplitFields(line));
  return table;
}

void CSVReader::ReadData(std::string_view text) const {
  for (const auto& line : SplitLines(text)) {
    auto cells = SplitFields(line);
    // The first cell needs no check, as SplitFields returns one even for an empty line.
    engine::Log::Debug(cells[0] + " ... " + (cells.size() > 1 ? cells[1] : std::string()));
  }
}

std::vector<Field::BoxData> CSVReader::LoadLevelBoxData(int levelID) const {
  std::string relative = Field::BoxTablePath(levelID) + ".csv";
  std::ifstream in(engine::Content::Path(relative), std::ios::binary);
  if (!in) throw engine::CsvError(relative, 0, "the box table cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return Field::ParseBoxTable(
      text.str(), relative,
      [this](const std::string& key) {
        for (const auto& c : CSVContentDatas)
          if (c.Key == key) return c.FieldObjectData;
        // An unknown key gives the parser a null pointer here, where GetCSVContentData throws.
        return std::shared_ptr<Field::FieldObjectData>();
      },
      lineSeperater, fieldSeperator);
}

std::shared_ptr<Field::FieldObjectData> CSVReader::GetCSVContentData(const std::string& key) const {
  for (const auto& c : CSVContentDatas)
    if (c.Key == key) return c.FieldObjectData;
  throw engine::Error("No content data with the key '" + key + "'");
}

std::string CSVReader::getPath() {
  auto* rt = engine::Runtime::CurrentOrNull();
  return rt ? rt->GetStorage().DataPath() : engine::Storage::DefaultDataPath();
}

std::string CSVReader::GetiPhoneDocumentsPath() {
  std::string path = engine::Content::Root();
  // Cuts five characters and then the last path part: "/apps/game/Data" becomes "/apps/game", then
  // "/apps", and the result is "/apps/Documents".
  path = path.size() > 5 ? path.substr(0, path.size() - 5) : std::string();
  size_t slash = path.rfind('/');
  path = slash == std::string::npos ? std::string() : path.substr(0, slash);
  return path + "/Documents";
}

}  // namespace General
