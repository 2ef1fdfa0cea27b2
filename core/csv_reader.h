#pragma once
// Reader of the configured comma-separated tables: splits a text into lines at lineSeperater
// and lines into cells at fieldSeperator. The field's table loaders build on it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace General {

class CSVReader : public engine::Component {
 public:
  static CSVReader* Instance() { return instance_; }

  char lineSeperater = '\n';
  char fieldSeperator = ',';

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
  static inline CSVReader* instance_ = nullptr;
};

}  // namespace General
