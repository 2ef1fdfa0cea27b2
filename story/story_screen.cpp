/*
 * Turns a list of messages into boxes and drives them until the screen object is destroyed. Init
 * sorts the speakers into columns and hands the first message to PushMessage, which creates and
 * fills a box; the MoveBoxes routine then shifts the earlier ones at the end of the frame. Taps
 * take the same path for the next message, and pendingMoves_ and the boxes' isScrolling_ hold
 * further taps back until the shift is over. After the last message, or on skip, the chapter ends
 * through the manager or directly in Remove, whose routine fades the parts and destroys the
 * object.
 */
#include "story/story_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/animation.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "story/story_manager.h"
#include "ui/ui_style.h"

namespace Tillwright::Story {

namespace {

// Read anew for each move, so a changed manager value counts from the next one. A negative value
// becomes 0, which MoveUp treats as an immediate jump.
float MoveDuration() {
  auto* manager = StoryManager::Instance();
  return manager ? std::max(0.0f, manager->MessageBoxMovementDuration) : StoryManager::kDefaultBoxMovementDuration;
}

void SetScale(engine::RectTransform* rect, float s) {
  if (rect) rect->transform().SetLocalScale({s, s, s});
}

// Alpha of a graphic's colour, for fades.
void FadeGraphic(engine::Graphic* g, float to, float duration, const engine::Object* link) {
  if (!g) return;
  auto tw = engine::tween::Fade(*g, [g] { return g->color.a; }, [g](float a) { g->color.a = a; }, to, duration);
  if (link) tw.SetLink(link);
}

}  // namespace

// Fills lines word by word. With fontSize 20 and width 120 the advance is 10.8, so 11 glyphs fit:
// "hello brave world" puts 5 + 1 + 5 = 11 on the first line and "world" on a second, giving 2.
// Empty text counts as one line, and a trailing newline adds one.
int EstimateLineCount(const std::string& text, float fontSize, float width) {
  // A wide average advance of the UI font, so the estimate errs towards a roomy bubble.
  const float advance = fontSize * 0.54f;
  // At least one glyph per line, because the loop that breaks long words subtracts perLine and
  // would not end with 0.
  const int perLine = std::max(1, static_cast<int>(width / advance));
  int lines = 1, column = 0;
  size_t i = 0;
  auto glyphs = [](std::string_view s) {
    int n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so a two-byte letter
    // counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
  };
  while (i < text.size()) {
    if (text[i] == '\n') {
      ++lines;
      column = 0;
      ++i;
      continue;
    }
    size_t end = text.find_first_of(" \n", i);
    if (end == std::string::npos) end = text.size();
    int word = glyphs(std::string_view(text).substr(i, end - i));
    int needed = column == 0 ? word : column + 1 + word;
    if (needed > perLine && column > 0) {
      ++lines;
      column = word;
    } else {
      column = needed;
    }
    // With 11 glyphs per line, a 25-glyph word goes 25, 14, 3 and so takes three lines.
    while (column > perLine) {  // a word longer than a line is broken
      ++lines;
      column -= perLine;
    }
    i = end;
    if (i < text.size() && text[i] == ' ') ++i;
  }
  return lines;
}

// ---- boxes --------------------------------------------------------------------------------

void BaseMessageBox::MoveUp(float distance) {
  engine::RectTransform* rect = RectTransform.Get();
  if (!rect) return;
  isScrolling_ = true;
  // Measured from where the box is now, so a call during a running move would start half-way and
  // end too low. The screen's refusal of taps while a box scrolls keeps moves from overlapping.
  engine::Vec2 to = rect->anchoredPosition() + engine::Vec2{0, distance};
  float duration = MoveDuration();
  engine::tween::MoveAnchored(
      *rect, [rect] { return rect->anchoredPosition(); }, [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); }, to,
      duration)
      .SetEase(engine::Ease::OutCubic)
      .SetLink(gameObject())
      .OnComplete([self = engine::Ref<BaseMessageBox>(this)] {
        if (auto* box = self.Get()) box->isScrolling_ = false;
      });
  // Without a duration the box is placed and released within this call, so nothing waits on the
  // tween's completion.
  if (duration <= 0) {
    rect->SetAnchoredPosition(to);
    isScrolling_ = false;
  }
}

// Only the alpha changes: the object stays alive and listed in the screen's _messageBoxes, so
// later messages still shift it.
void BaseMessageBox::FadeAway(float duration) {
  auto* group = GetComponent<engine::CanvasGroup>();
  if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
  engine::tween::Fade(*group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0, duration)
      .SetLink(gameObject());
}

void TextBox::Init(const BaseMessageData& data) {
  auto* text = dynamic_cast<const TextMessageData*>(&data);
  if (!text) return;
  _textData = std::make_shared<TextMessageData>(*text);
  const StoryCharacter* speaker = text->Character();

  if (auto* portrait = characterImage.Get(); portrait && speaker) portrait->SetSprite(speaker->Portrait);
  if (auto* bubble = speechBubbleImage.Get(); bubble && speaker) {
    if (!speaker->SpeechBubbleImage.name.empty()) bubble->SetSprite(speaker->SpeechBubbleImage);
    if (!speaker->BubbleColor.empty()) bubble->color = UI::Style::PaletteColor(speaker->BubbleColor, "#fff8e7");
  }
  if (auto* name = nameText.Get(); name && speaker) {
    name->text = speaker->CharacterName;
    if (!speaker->NameColor.empty()) name->color = UI::Style::PaletteColor(speaker->NameColor, "#5b3a1e");
  }

  // The bubble grows with its text; the box is as tall as the bubble (the portrait sits at its
  // foot, beside the last line).
  if (auto* message = messageText.Get(); message) {
    message->text = text->Text();
    engine::RectTransform* messageRect = message->rectTransform();
    engine::RectTransform* bubbleRect = speechBubbleRect.Get();
    if (messageRect && bubbleRect) {
      // At the size the texts are drawn (the player's text size), so a larger text gets a taller box.
      const float size = message->DisplayFontSize();
      float nameHeight = nameText.Get() ? size * kLineHeight : 0;
      float width = messageRect->size().x;
      float textHeight = EstimateLineCount(text->Text(), size, width) * size * kLineHeight;
      constexpr float kPadTop = 28, kPadBottom = 32;
      float minimum = speechBubbleImageRect.Get() ? speechBubbleImageRect.Get()->size().y : 0;
      // At size 20 a line is 26 high, so a name and two lines of text need 28 + 26 + 52 + 32 =
      // 138; a portrait frame 160 high would raise that to 160.
      float height = std::max(minimum, kPadTop + nameHeight + textHeight + kPadBottom);
      bubbleRect->SetSize({bubbleRect->size().x, height});
      messageRect->SetSize({width, textHeight + 4});
      messageRect->SetAnchoredPosition({messageRect->anchoredPosition().x, -(kPadTop + nameHeight)});
      if (RectTransform.Get()) RectTransform.Get()->SetSize({RectTransform.Get()->size().x, height});
    }
  }

  // Both parts start at scale 0. The portrait frame is tweened back to 1 here, while the bubble
  // relies on the animation's default clip to bring it up.
  SetScale(speechBubbleRect.Get(), 0);
  SetScale(speechBubbleImageRect.Get(), 0);
  if (auto* a = animation.Get()) a->Play();
  if (auto* portrait = speechBubbleImageRect.Get())
    engine::tween::Scale(portrait->transform(), 1.0f, 0.25f).SetEase(engine::Ease::OutBack).SetLink(gameObject());
}

void TextBox::MoveOut() {
  if (auto* a = animation.Get()) a->Play(kFadeOutClip);
}

float TextBox::GetHeight() const {
  engine::RectTransform* bubble = speechBubbleRect.Get();
  // The 50 is the gap between boxes: a bubble 138 high makes the earlier ones rise by 188.
  return (bubble ? bubble->size().y : 0) + 50;
}

void ImageBox::Init(const BaseMessageData& data) {
  auto* image = dynamic_cast<const ImageMessageData*>(&data);
  if (!image) return;
  _imageData = std::make_shared<ImageMessageData>(*image);
  if (auto* b = BoxImage.Get()) b->SetSprite(image->BoxImage());
  if (auto* t = SubTitle.Get())
    t->text = image->SubTitle().empty()
                  ? std::string()
                  : Manager::LocalizationManager::Get(Manager::LocalizationTableNames::Story, image->SubTitle());
  if (auto* frame = frameRect.Get()) {
    SetScale(frame, 0);
    engine::tween::Scale(frame->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetLink(gameObject());
  }
}

void ImageBox::MoveOut() { FadeAway(0.3f); }

float ImageBox::GetHeight() const {
  engine::RectTransform* rect = RectTransform.Get();
  return (rect ? rect->size().y : 0) + 50;
}

void StorySpeechBubble::Start() {
  if (auto* b = Background.Get()) b->SetEnabled(false);
  if (auto* t = SpeechText.Get()) t->SetEnabled(false);
}

// ---- the screen ---------------------------------------------------------------------------

void StoryScreen::Init(MessageList messages, const std::string& title) {
  if (auto* bg = Background.Get()) {
    bg->color.a = 0;
    FadeGraphic(bg, BackgroundAlpha, 0.5f, gameObject());
  }
  if (auto* t = TitleText.Get()) t->text = title;

  _messages = std::move(messages);
  _rightList.clear();
  // Columns are settled before the first box is made, because PushMessage reads _rightList.
  // Speakers count in order of first appearance and every second one goes right: A, B, A, C gives
  // the order A, B, C, so B is on the right and A and C on the left.
  std::vector<const StoryCharacter*> order;
  for (const auto& m : _messages)
    if (auto* text = dynamic_cast<const TextMessageData*>(m.get()))
      if (text->Character() && std::find(order.begin(), order.end(), text->Character()) == order.end())
        order.push_back(text->Character());
  for (size_t i = 1; i < order.size(); i += 2) _rightList.insert(order[i]);

  _messageBoxes.clear();
  if (_currentMessageID < static_cast<int>(_messages.size())) PushMessage(_messages[_currentMessageID]);
}

void StoryScreen::PushMessage(const std::shared_ptr<const BaseMessageData>& message) {
  std::string prefab = ImageBoxPrefab;
  if (auto* text = dynamic_cast<const TextMessageData*>(message.get())) {
    if (!text->Character()) prefab = TextBoxPrefab_Narrator;
    else prefab = _rightList.count(text->Character()) ? TextBoxPrefab_Right : TextBoxPrefab_Left;
  }
  engine::GameObject* folder = MessageFolder.Get();
  engine::GameObject* obj = gameObject()->scene()->Instantiate(prefab, folder ? folder : gameObject());
  // Advanced before the box is checked, so a failing template costs its one message and the next
  // tap goes on to the following one.
  ++_currentMessageID;
  BaseMessageBox* box = obj ? obj->GetComponent<BaseMessageBox>() : nullptr;
  if (!box) {
    engine::Log::Error("Story: the box template \"" + prefab + "\" makes no message box");
    if (obj) obj->scene()->Destroy(obj);
    return;
  }
  box->Init(*message);
  if (auto* rect = box->RectTransform.Get(); rect && MessageStartPosition.Get())
    rect->SetAnchoredPosition(MessageStartPosition.Get()->anchoredPosition());
  // Counted at once, because the move begins only at the end of the frame and no box need be
  // scrolling until then; a second tap in the same frame would otherwise slip through.
  ++pendingMoves_;
  StartRoutine(MoveBoxes(box));
}

engine::Routine StoryScreen::MoveBoxes(engine::Ref<BaseMessageBox> box) {
  co_await engine::EndOfFrame{};
  // Released before the check below, so a box destroyed in the meantime doesn't block taps for
  // good.
  --pendingMoves_;
  BaseMessageBox* added = box.Get();
  if (!added) co_return;
  float height = added->GetHeight();
  float top = 0;
  if (auto* folder = MessageFolder.Get())
    if (auto* rect = folder->GetComponent<engine::RectTransform>()) top = rect->size().y;
  for (auto& ref : _messageBoxes) {
    BaseMessageBox* shown = ref.Get();
    if (!shown) continue;
    shown->MoveUp(height);
    // A box pushed past the top of the message area leaves.
    engine::RectTransform* rect = shown->RectTransform.Get();
    if (rect && top > 0 && rect->anchoredPosition().y + height + rect->size().y > top) shown->FadeAway(MoveDuration());
  }
  // Added last, so the loop has moved only the earlier boxes and the new one stays at the start
  // position.
  _messageBoxes.push_back(box);
}

std::vector<BaseMessageBox*> StoryScreen::MessageBoxes() const {
  std::vector<BaseMessageBox*> out;
  for (const auto& ref : _messageBoxes)
    if (auto* b = ref.Get()) out.push_back(b);
  return out;
}

bool StoryScreen::IsAnyBoxScrolling() const {
  if (pendingMoves_ > 0) return true;
  for (const auto& ref : _messageBoxes)
    if (auto* b = ref.Get(); b && b->IsScrolling()) return true;
  return false;
}

void StoryScreen::OnContinueClick() {
  if (closing_ || IsAnyBoxScrolling()) return;
  if (_currentMessageID < static_cast<int>(_messages.size())) {
    PushMessage(_messages[_currentMessageID]);
    return;
  }
  // With three messages, Init shows the first, two taps show the rest, and a third tap arrives
  // here.
  EndThroughManager();
}

void StoryScreen::OnSkipClick() {
  if (closing_ || IsAnyBoxScrolling()) return;
  EndThroughManager();
}

void StoryScreen::EndThroughManager() {
  auto* manager = StoryManager::Instance();
  // A screen that isn't the manager's current one closes itself and leaves the manager's chapter
  // alone.
  if (manager && manager->CurrentScreen() == this) manager->EndChapter();
  else Remove();
}

void StoryScreen::Remove() {
  if (closing_) return;
  closing_ = true;
  StartRoutine(RemoveCoroutine());
}

engine::Routine StoryScreen::RemoveCoroutine() {
  // A copy, because the loop suspends between boxes and a MoveBoxes still waiting for the frame's
  // end may add to the member, which would invalidate the iterators.
  std::vector<engine::Ref<BaseMessageBox>> boxes = _messageBoxes;
  size_t faded = 0;
  // With 8 boxes, indices 7 down to 3 move out 0.05 seconds apart, and the next loop then fades 0
  // to 2.
  for (auto it = boxes.rbegin(); it != boxes.rend() && faded < kBoxesFadedAtClose; ++it, ++faded) {
    if (auto* b = it->Get()) b->MoveOut();
    co_await engine::Seconds{kBoxFadeInterval};
  }
  // Older boxes still in view go with the background.
  for (size_t i = 0; i + faded < boxes.size(); ++i)
    if (auto* b = boxes[i].Get()) b->FadeAway(0.5f);
  FadeGraphic(SkipButton.Get(), 0, 0.4f, gameObject());
  FadeGraphic(SkipButtonText.Get(), 0, 0.4f, gameObject());
  FadeGraphic(TitleText.Get(), 0, 0.4f, gameObject());
  FadeGraphic(ContinueText.Get(), 0, 0.4f, gameObject());
  engine::Image* bg = Background.Get();
  engine::GameObject* self = gameObject();
  // The end of the background fade normally destroys the object, so without a background it has to
  // happen here.
  if (!bg) {
    self->scene()->Destroy(self);
    co_return;
  }
  engine::tween::Fade(*bg, [bg] { return bg->color.a; }, [bg](float a) { bg->color.a = a; }, 0, 0.5f)
      .SetLink(self)
      .OnComplete([self] { self->scene()->Destroy(self); });
}

}  // namespace Tillwright::Story
