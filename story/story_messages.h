#pragma once
// What a chapter is made of: the speakers and the messages a script turns into.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/sprite.h"

namespace Tillwright::Story {

enum class EmotionType { Happy = 0, Angry = 1 };
enum class MessageType { Text = 0, Image = 1 };

// One speaker, configured in content/story/characters.json.
struct StoryCharacter {
  std::string CharacterName;     // as scripts name the speaker, and as shown above the bubble
  engine::Sprite Portrait;       // an icon of the UI atlas
  engine::Sprite SpeechBubbleImage;
  std::string BubbleColor;       // palette name of the bubble
  std::string NameColor;         // palette name of the name above the text
};

class BaseMessageData {
 public:
  virtual ~BaseMessageData() = default;
};

class TextMessageData : public BaseMessageData {
 public:
  TextMessageData(std::string text, std::shared_ptr<const StoryCharacter> character)
      : text_(std::move(text)), character_(std::move(character)) {}
  const std::string& Text() const { return text_; }
  // Null when no configured character has the name the script gives: a narrator's line.
  const StoryCharacter* Character() const { return character_.get(); }

 private:
  std::string text_;
  std::shared_ptr<const StoryCharacter> character_;
};

class ImageMessageData : public BaseMessageData {
 public:
  ImageMessageData(engine::Sprite boxImage, std::string subTitle)
      : boxImage_(std::move(boxImage)), subTitle_(std::move(subTitle)) {}
  const engine::Sprite& BoxImage() const { return boxImage_; }
  // A key of the Story string table.
  const std::string& SubTitle() const { return subTitle_; }

 private:
  engine::Sprite boxImage_;
  std::string subTitle_;
};

using CharacterList = std::vector<std::shared_ptr<const StoryCharacter>>;
using MessageList = std::vector<std::shared_ptr<const BaseMessageData>>;

}  // namespace Tillwright::Story
