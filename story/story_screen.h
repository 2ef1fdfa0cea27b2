#pragma once
// The story screen: plays one chapter like a chat. Each message appears at the bottom and
// pushes the earlier ones up; speakers alternate between the left and the right column. A tap
// shows the next message, the skip button ends the chapter, and at the end the newest boxes
// fade out one after another before the screen fades away.
#include <set>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"
#include "story/story_messages.h"

namespace engine {
class Animation;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Tillwright::Story {

class BaseMessageBox : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> RectTransform;
  bool IsScrolling() const { return isScrolling_; }

  virtual void Init(const BaseMessageData& data) {}
  virtual void MoveOut() {}
  virtual float GetHeight() const { return 0; }
  // Moves the box up by `distance` canvas units over the story's box movement time.
  void MoveUp(float distance);
  // Fades the whole box away (used for boxes pushed off the top).
  void FadeAway(float duration);

  std::string Description() const override { return "BaseMessageBox"; }

 protected:
  bool isScrolling_ = false;
};

class TextBox : public BaseMessageBox {
 public:
  static constexpr const char* kFadeOutClip = "FadeOut";
  // Canvas units; the text's line height is this times its font size.
  static constexpr float kLineHeight = 1.3f;

  engine::Ref<engine::Image> characterImage;     // the portrait
  engine::Ref<engine::Image> speechBubbleImage;  // the bubble's background
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Text> messageText;
  engine::Ref<engine::RectTransform> speechBubbleImageRect;  // the portrait's frame
  engine::Ref<engine::RectTransform> speechBubbleRect;       // the bubble, name and text inside
  engine::Ref<engine::Animation> animation;                  // default clip: pop in; "FadeOut"

  void Init(const BaseMessageData& data) override;
  void MoveOut() override;
  float GetHeight() const override;
  const TextMessageData* Data() const { return _textData.get(); }

  std::string Description() const override { return "TextBox"; }

 private:
  std::shared_ptr<const TextMessageData> _textData;
};

class ImageBox : public BaseMessageBox {
 public:
  engine::Ref<engine::Image> BoxImage;
  engine::Ref<engine::Text> SubTitle;
  engine::Ref<engine::RectTransform> frameRect;

  void Init(const BaseMessageData& data) override;
  void MoveOut() override;
  // The picture and its caption take room in the flow like any other box.
  float GetHeight() const override;

  std::string Description() const override { return "ImageBox"; }

 private:
  std::shared_ptr<const ImageMessageData> _imageData;
};

// A plain speech bubble for story scenes; it starts hidden.
class StorySpeechBubble : public engine::Component {
 public:
  engine::Ref<engine::Image> Background;
  engine::Ref<engine::Text> SpeechText;
  void Start() override;
  std::string Description() const override { return "StorySpeechBubble"; }
};

// The lines a text takes in a box `width` wide (an estimate a little on the safe side; the
// front end wraps at words as well).
int EstimateLineCount(const std::string& text, float fontSize, float width);

class StoryScreen : public engine::Component {
 public:
  static constexpr int kBoxesFadedAtClose = 5;
  static constexpr float kBoxFadeInterval = 0.05f;

  // Configured parts (set by the template).
  engine::Ref<engine::Image> Background;
  std::string ImageBoxPrefab = "StoryImageBox";
  std::string TextBoxPrefab_Left = "StoryTextBoxLeft";
  std::string TextBoxPrefab_Right = "StoryTextBoxRight";
  std::string TextBoxPrefab_Narrator = "StoryTextBoxNarrator";
  engine::Ref<engine::GameObject> MessageFolder;
  engine::Ref<engine::RectTransform> MessageStartPosition;
  engine::Ref<engine::Image> SkipButton;
  engine::Ref<engine::Text> SkipButtonText;
  engine::Ref<engine::Text> TitleText;
  engine::Ref<engine::Text> ContinueText;
  float BackgroundAlpha = 0.9f;  // the background's opacity once faded in

  // Starts playing; `title` may be empty.
  void Init(MessageList messages, const std::string& title = "");
  void PushMessage(const std::shared_ptr<const BaseMessageData>& message);
  void OnContinueClick();
  void OnSkipClick();
  void Remove();

  // What the driver and the tests look at.
  int CurrentMessageID() const { return _currentMessageID; }
  const MessageList& Messages() const { return _messages; }
  std::vector<BaseMessageBox*> MessageBoxes() const;
  bool IsRightSpeaker(const StoryCharacter* c) const { return _rightList.count(c) > 0; }
  bool IsAnyBoxScrolling() const;
  bool IsClosing() const { return closing_; }

  std::string Description() const override { return "StoryScreen"; }

 private:
  engine::Routine MoveBoxes(engine::Ref<BaseMessageBox> box);
  engine::Routine RemoveCoroutine();
  void EndThroughManager();

  MessageList _messages;
  int _currentMessageID = 0;
  std::vector<engine::Ref<BaseMessageBox>> _messageBoxes;
  std::set<const StoryCharacter*> _rightList;
  int pendingMoves_ = 0;  // boxes created whose move has not begun (they wait for the frame's end)
  bool closing_ = false;
};

}  // namespace Tillwright::Story
