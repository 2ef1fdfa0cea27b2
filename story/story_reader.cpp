/*
 * Turns the text of a chapter script into a list of messages, in script order. LoadChapter parses
 * the table and builds one message per usable line, looking speakers up by name through
 * ParseTextMessage and GetCharacter. A faulty line costs only itself, while text that cannot be
 * parsed as a table gives an empty list.
 */
#include "story/story_reader.h"

#include "engine/csv.h"
#include "engine/log.h"

namespace Tillwright::Story {

MessageList StoryReader::LoadChapter(std::string_view script, const std::string& file,
                                     std::vector<ScriptProblem>* problems) const {
  MessageList messages;
  // Problems go to the log in any case; `problems` may be null.
  auto problem = [&](int line, const std::string& message) {
    engine::Log::Warning("Story: " + (file.empty() ? std::string("script") : file) + ":" + std::to_string(line) +
                         ": " + message);
    if (problems) problems->push_back({line, message});
  };
  std::vector<engine::CsvRecord> records;
  try {
    records = engine::Csv::Parse(script, file);
  } catch (const engine::CsvError& e) {
    problem(e.Line(), e.Reason() + "; the script is not read");
    return messages;
  }
  for (size_t i = 1; i < records.size(); ++i) {
    // The parser's line number is used rather than the index, since a quoted text with line breaks
    // makes one record span several lines.
    int lineNumber = records[i].line;
    const std::vector<std::string>& fields = records[i].fields;
    const std::string& kind = fields[0];
    if (kind == "Message") {
      if (fields.size() < 4) {
        problem(lineNumber, "a Message line needs text, speaker and emotion; skipped");
        continue;
      }
      // The fields are text, speaker and emotion, in that order, after the kind.
      messages.push_back(ParseTextMessage(fields[1], fields[2], fields[3]));
    } else if (kind == "Image") {
      if (fields.size() < 3) {
        problem(lineNumber, "an Image line needs an icon and a caption key; skipped");
        continue;
      }
      // A stray carriage return would end up in the key.
      std::string caption = fields[2];
      while (!caption.empty() && caption.back() == '\r') caption.pop_back();
      messages.push_back(std::make_shared<ImageMessageData>(engine::Sprite{fields[1], std::nullopt}, caption));
    }
  }
  return messages;
}

std::shared_ptr<TextMessageData> StoryReader::ParseTextMessage(const std::string& text,
                                                               const std::string& characterName,
                                                               const std::string&) const {
  return std::make_shared<TextMessageData>(text, GetCharacter(characterName));
}

// The match is exact, including case and spaces. The result shares ownership, so a message keeps
// its speaker alive.
std::shared_ptr<const StoryCharacter> StoryReader::GetCharacter(const std::string& name) const {
  for (const auto& c : characters_)
    if (c && c->CharacterName == name) return c;
  return nullptr;
}

}  // namespace Tillwright::Story
