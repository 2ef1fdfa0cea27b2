#pragma once
// Reader of the configured comma-separated tables: splits a text into lines at lineSeperater
// and lines into cells at fieldSeperator. The field's table loaders build on it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/single_instance.h"

namespace Field {
class BoxData;
class FieldObjectData;
}  // namespace Field

namespace General {

// A content key of the box tables and the description it stands for.
struct FieldObjectContentData {
  std::string Key;
  std::shared_ptr<Field::FieldObjectData> FieldObjectData;
};

class CSVReader : public engine::Component, public engine::SingleInstance<CSVReader> {
 public:

  char lineSeperater = '\n';
  char fieldSeperator = ',';
  // The keys the box tables name (the field fills it from its shipped list when empty).
  std::vector<FieldObjectContentData> CSVContentDatas;

  // The box table of a level (field/field_data.h has the format). A bad row throws
  // engine::CsvError naming the table and the line.
  std::vector<Field::BoxData> LoadLevelBoxData(int levelID) const;
  // The description of the first entry with exactly this key; an unknown key is an error.
  std::shared_ptr<Field::FieldObjectData> GetCSVContentData(const std::string& key) const;

  // The lines of `text`, carriage returns removed; a final empty line is dropped.
  std::vector<std::string> SplitLines(std::string_view text) const;
  // The cells of one line (an empty line has one empty cell).
  std::vector<std::string> SplitFields(std::string_view line) const;
  // Lines split into cells.
  std::vector<std::vector<std::string>> ReadTable(std::string_view text) const;

  // `s` without carriage returns.
  static std::string CleanString(std::string_view s);

  // Diagnostic: logs the first two cells of every line joined by " ... ".
  void ReadData(std::string_view text) const;
  // The persistent data folder.
  static std::string getPath();
  static std::string GetiPhoneDocumentsPath();

  void Awake() override;
  void OnDestroy() override;

 private:
};

}  // namespace General
