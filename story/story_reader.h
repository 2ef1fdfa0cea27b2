#pragma once
// Turns a chapter script into its messages. A script is a comma-separated table (the engine's
// reader), one message per line after a header line; a text that holds a comma is quoted.
//   Message,<text>,<speaker>,<emotion>
//   Image,<icon>,<caption key of the Story table>
// Lines of any other kind produce nothing; a short "Message" or "Image" line is skipped with a
// warning naming the file and the line.
#include <string>
#include <string_view>
#include <vector>

#include "story/story_messages.h"

namespace Tillwright::Story {

// Something in a script that an author would want to know about.
struct ScriptProblem {
  int line = 0;  // 1-based
  std::string message;
};

class StoryReader {
 public:
  static constexpr char lineSeperater = '\n';
  static constexpr char fieldSeperator = ',';

  // The characters outlive the reader (the story manager owns both).
  explicit StoryReader(const CharacterList& characters) : characters_(characters) {}

  // `file` names the script in warnings. Problems are logged, and also collected when asked.
  MessageList LoadChapter(std::string_view script, const std::string& file = "",
                          std::vector<ScriptProblem>* problems = nullptr) const;
  std::shared_ptr<TextMessageData> ParseTextMessage(const std::string& text, const std::string& characterName,
                                                    const std::string& emotion) const;
  // The first character with exactly this name; null when there is none.
  std::shared_ptr<const StoryCharacter> GetCharacter(const std::string& name) const;

 private:
  const CharacterList& characters_;
};

}  // namespace Tillwright::Story
