/*
 * Builds the story's part of the scene in code: the canvas, the manager and the templates for the
 * chapter screen and its message boxes. BuildStory loads the content, registers the scripts as
 * assets and then hands the settings to a new StoryManager. The templates are only registered
 * here; the builder functions run when something instantiates them by name. Each builder creates
 * its objects and stores pointers to the parts in the TextBox, ImageBox or StoryScreen component,
 * which works with them from then on.
 */
#include "story/story_scene.h"

#include "engine/animation.h"
#include "engine/content.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/string_tables.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "story/story_manager.h"
#include "story/story_screen.h"
#include "ui/ui_builders.h"

namespace Tillwright::Story {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using UI::Place;
namespace Style = UI::Style;

// The message area, in reference canvas units.
constexpr float kAreaWidth = 1000;
// Bottom and top margins together take 570 units off the canvas height; BuildScreen sizes the
// message folder from them.
constexpr float kAreaBottom = 250;
constexpr float kAreaTop = 320;  // room for the skip button and the title below it
constexpr float kPortrait = 190;
constexpr float kBubbleGap = 26;
// 1000 - 190 - 26 = 784, so portrait, gap and bubble fill the area's width exactly.
constexpr float kBubbleWidth = kAreaWidth - kPortrait - kBubbleGap;
constexpr float kBubblePad = 36;
constexpr float kNarratorWidth = 900;

engine::AnimationClip Clip(const std::string& name, engine::ClipKind kind, std::vector<float> values, float duration,
                           engine::Ease ease, const std::string& target) {
  engine::AnimationClip clip;
  clip.name = name;
  clip.kind = kind;
  clip.values = std::move(values);
  clip.duration = duration;
  clip.ease = ease;
  clip.target = target;
  return clip;
}

// The box needs its CanvasGroup before this is called, which BoxRoot sees to; without one the fade
// clip gets no access to the alpha.
engine::Animation* BoxAnimation(GameObject* box, const std::string& bubblePath) {
  auto* a = box->AddComponent<engine::Animation>();
  // Nothing moves until code plays a clip.
  a->playAutomatically = false;
  // Only the child at `bubblePath` is scaled, so a portrait beside the bubble keeps its size.
  a->AddClip(Clip("PopIn", engine::ClipKind::Scale, {0, 1}, 0.28f, engine::Ease::OutBack, bubblePath));
  // From where it is: a box already faded at the top stays gone.
  a->AddClip(Clip(TextBox::kFadeOutClip, engine::ClipKind::Fade, {0}, 0.3f, engine::Ease::InQuad, ""));
  a->defaultClip = "PopIn";
  // The fade works on the whole box, through its group (both live and die with the box).
  if (auto* group = box->GetComponent<engine::CanvasGroup>())
    a->SetAlphaAccess({[group] { return group->alpha; }, [group](float v) { group->alpha = v; }});
  return a;
}

// The common base of the boxes: full area width, anchored at the bottom, with the group that lets
// a box fade as a whole.
GameObject* BoxRoot(Scene& scene, GameObject* parent, const std::string& name, float height) {
  GameObject* root = UI::MakeRect(scene, parent, name, Place::Bottom({0, 0}, {kAreaWidth, height}));
  root->AddComponent<engine::CanvasGroup>();
  return root;
}

// A speaker's box: the portrait at the foot of one side, the bubble beside it with the name
// on top and the words below.
GameObject* BuildTextBox(Scene& scene, GameObject* parent, bool right) {
  GameObject* root = BoxRoot(scene, parent, right ? "StoryTextBoxRight" : "StoryTextBoxLeft", kPortrait);
  auto* box = root->AddComponent<TextBox>();
  box->RectTransform = engine::RectTransform::Ensure(*root);

  Place portraitPlace = right ? Place::BottomRight({0, 0}, {kPortrait, kPortrait}) : Place::BottomLeft({0, 0}, {kPortrait, kPortrait});
  engine::Image* frame = UI::MakeImage(scene, root, "Portrait", portraitPlace, Style::Cream(), Style::kCircle);
  // Taps on the box must fall through to the background's button, which continues the chapter. The
  // bubbles below do the same.
  frame->raycastTarget = false;
  engine::Image* face = UI::MakeIcon(scene, frame->gameObject(), "Face", Place::Fill(8), "default");
  box->characterImage = face;
  // This is the rect of the portrait's frame; the bubble's own rect goes into speechBubbleRect.
  box->speechBubbleImageRect = frame->rectTransform();

  // The bubble starts 190 + 26 = 216 units in from the portrait's side.
  Place bubblePlace = right ? Place::BottomRight({kPortrait + kBubbleGap, 0}, {kBubbleWidth, kPortrait})
                            : Place::BottomLeft({kPortrait + kBubbleGap, 0}, {kBubbleWidth, kPortrait});
  engine::Image* bubble = UI::MakeImage(scene, root, "Bubble", bubblePlace, Style::Cream(), "panel_44");
  bubble->raycastTarget = false;
  box->speechBubbleImage = bubble;
  box->speechBubbleRect = bubble->rectTransform();

  // 784 - 2 * 36 = 712 units are left for the name and the words.
  const float inner = kBubbleWidth - 2 * kBubblePad;
  Place namePlace = right ? Place::TopRight({kBubblePad, 26}, {inner, 56}) : Place::TopLeft({kBubblePad, 26}, {inner, 56});
  engine::Text* name = UI::MakeText(scene, bubble->gameObject(), "Name", namePlace, "", Style::kFontBody,
                                    Style::LeafDark(), true);
  // The name leans towards the portrait, while the words below read from the left on both sides.
  name->horizontalAlignment = right ? engine::HorizontalAlignment::Right : engine::HorizontalAlignment::Left;
  box->nameText = name;
  engine::Text* text = UI::MakeText(scene, bubble->gameObject(), "Text", Place::Top({0, 84}, {inner, 60}), "",
                                    Style::kFontBody, Style::Ink());
  text->horizontalAlignment = engine::HorizontalAlignment::Left;
  text->verticalAlignment = engine::VerticalAlignment::Top;
  box->messageText = text;

  box->animation = BoxAnimation(root, "Bubble");
  return root;
}

// A narrator's line: across the screen, no portrait, no name.
GameObject* BuildNarratorBox(Scene& scene, GameObject* parent) {
  // Uses the same TextBox component as a speaker's box but leaves characterImage, nameText,
  // speechBubbleImage and speechBubbleImageRect unset, so code working on a TextBox must allow for
  // these being empty.
  GameObject* root = BoxRoot(scene, parent, "StoryTextBoxNarrator", 120);
  auto* box = root->AddComponent<TextBox>();
  box->RectTransform = engine::RectTransform::Ensure(*root);
  engine::Image* bubble = UI::MakeImage(scene, root, "Bubble", Place::Bottom({0, 0}, {kNarratorWidth, 120}),
                                        Style::WithAlpha(Style::WoodDark(), 0.92f), "rounded_36");
  bubble->raycastTarget = false;
  box->speechBubbleRect = bubble->rectTransform();
  engine::Text* text = UI::MakeText(scene, bubble->gameObject(), "Text",
                                    Place::Top({0, 0}, {kNarratorWidth - 2 * kBubblePad, 60}), "", Style::kFontBody,
                                    Style::Cream());
  text->verticalAlignment = engine::VerticalAlignment::Top;
  box->messageText = text;
  box->animation = BoxAnimation(root, "Bubble");
  return root;
}

// The height is 380 + 16 + 70 = 466: the picture's frame at the top, the caption at the bottom and
// 16 units between them. No animation is added here, unlike in the text boxes.
GameObject* BuildImageBox(Scene& scene, GameObject* parent) {
  constexpr float kFrame = 380, kCaption = 70;
  GameObject* root = BoxRoot(scene, parent, "StoryImageBox", kFrame + 16 + kCaption);
  auto* box = root->AddComponent<ImageBox>();
  box->RectTransform = engine::RectTransform::Ensure(*root);
  engine::Image* frame = UI::MakeImage(scene, root, "Frame", Place::Top({0, 0}, {kFrame, kFrame}), Style::Cream(),
                                       "panel_48");
  frame->raycastTarget = false;
  box->frameRect = frame->rectTransform();
  box->BoxImage = UI::MakeIcon(scene, frame->gameObject(), "Picture", Place::Fill(44), "default");
  engine::Text* caption = UI::MakeText(scene, root, "Caption", Place::Bottom({0, 0}, {kAreaWidth - 80, kCaption}), "",
                                       Style::kFontBody, Style::Cream());
  box->SubTitle = caption;
  return root;
}

GameObject* BuildScreen(Scene& scene, GameObject* parent) {
  GameObject* root = UI::MakeRect(scene, parent, "StoryScreen", Place::Fill());
  auto* screen = root->AddComponent<StoryScreen>();

  // The background takes every tap: the world below gets none while a chapter shows.
  engine::Image* bg = UI::MakeImage(scene, root, "Background", Place::Fill(), UI::Style::PaletteColor("story_veil", "#1b291bf5"), "");
  // The palette colour's own alpha is noted as the full value before anything changes the image's
  // colour.
  screen->BackgroundAlpha = bg->color.a;
  auto* tap = bg->gameObject()->AddComponent<engine::Button>();
  // The raw pointer is good for as long as the button, since the button sits below the screen's
  // own object.
  tap->Bind([screen] { screen->OnContinueClick(); });
  screen->Background = bg;

  engine::Text* title = UI::MakeText(scene, root, "Title", Place::Top({0, 186}, {1000, 100}), "", 64,
                                     Style::SunYellow(), true);
  screen->TitleText = title;

  engine::Button* skip = UI::MakeButton(scene, root, "SkipButton", Place::TopRight({40, 56}, {320, 100}),
                                        Style::Wood(), Style::kPill);
  skip->Bind([screen] { screen->OnSkipClick(); });
  // Null if the button's target graphic is not an Image.
  screen->SkipButton = dynamic_cast<engine::Image*>(skip->targetGraphic.Get());
  screen->SkipButtonText = UI::AddButtonLocalizedLabel(skip, "button_story_skip", 40);

  GameObject* folder = UI::MakeRect(scene, root, "MessageFolder", Place::Fill());
  auto* folderRect = engine::RectTransform::Ensure(*folder);
  // Anchored to the full height but to a single point across, so the width is fixed and the height
  // follows the canvas. On a canvas 1920 high the folder is 1920 - 570 = 1350 high and runs from
  // 250 to 1600, leaving 320 at the top.
  folderRect->SetAnchors({0.5f, 0}, {0.5f, 1});
  // With the pivot at the bottom, the anchored position below is simply the height of the folder's
  // lower edge.
  folderRect->SetPivot({0.5f, 0});
  folderRect->SetSizeDelta({kAreaWidth, -(kAreaBottom + kAreaTop)});
  folderRect->SetAnchoredPosition({0, kAreaBottom});
  screen->MessageFolder = folder;
  // A marker of no height at the foot of the folder.
  GameObject* start = UI::MakeRect(scene, folder, "MessageStartPosition", Place::Bottom({0, 0}, {kAreaWidth, 0}));
  screen->MessageStartPosition = engine::RectTransform::Ensure(*start);

  engine::Text* hint = UI::MakeLocalizedText(scene, root, "ContinueHint", Place::Bottom({0, 120}, {900, 70}),
                                             Manager::LocalizationTableNames::General, "label_story_continue",
                                             Style::kFontSmall, Style::WithAlpha(Style::Cream(), 0.8f));
  screen->ContinueText = hint;
  return root;
}

}  // namespace

// The names are how the templates are found: "StoryScreen" is the default of
// StoryManager::StoryScreenPrefab, so renaming it here means changing it there.
void RegisterStoryTemplates(Scene& scene) {
  scene.RegisterTemplate("StoryScreen", BuildScreen);
  // One builder serves both sides; the lambda fixes which side the portrait is on.
  scene.RegisterTemplate("StoryTextBoxLeft", [](Scene& s, GameObject* p) { return BuildTextBox(s, p, false); });
  scene.RegisterTemplate("StoryTextBoxRight", [](Scene& s, GameObject* p) { return BuildTextBox(s, p, true); });
  scene.RegisterTemplate("StoryTextBoxNarrator", BuildNarratorBox);
  scene.RegisterTemplate("StoryImageBox", BuildImageBox);
}

StorySceneRefs BuildStory(Scene& scene, GameObject* gameManagerObject) {
  StoryContent content = LoadStoryContent(engine::Content::Root());
  // Faults are reported without stopping, and the game goes on with the content that did load.
  for (const auto& fault : content.faults) engine::ReportContentError(fault, "Story content: ");
  // Must come before the manager's Init, which asks for the trigger list and the scripts by
  // address.
  RegisterStoryAssets(engine::Runtime::Current().GetAssets(), engine::Content::Root(),
                      engine::StringTables::CurrentLanguage());
  return BuildStory(scene, gameManagerObject, std::move(content));
}

// Takes content that is already loaded and registers no assets, so a caller using this overload
// directly has to make the trigger list and scripts available itself.
StorySceneRefs BuildStory(Scene& scene, GameObject* gameManagerObject, StoryContent content) {
  RegisterStoryTemplates(scene);
  StorySceneRefs refs;

  GameObject* canvasObj = scene.CreateObject("StoryCanvas");
  canvasObj->SetLayer(Scene::LayerNameToIndex("UI"));
  auto* canvas = canvasObj->AddComponent<engine::Canvas>();
  canvas->sortingOrder = kStoryCanvasOrder;
  canvasObj->AddComponent<engine::GraphicRaycaster>();
  engine::RectTransform::Ensure(*canvasObj);
  refs.canvas = canvasObj;

  GameObject* obj = scene.CreateObject("StoryManager", gameManagerObject);
  refs.manager = obj->AddComponent<StoryManager>();
  // These settings must be in place before the manager's Register, as Init reads IsActive right
  // away and does nothing more when it is false.
  refs.manager->IsActive = content.isActive;
  refs.manager->Characters = std::move(content.characters);
  refs.manager->MessageBoxMovementDuration = content.messageBoxMovementDuration;
  refs.manager->ShowBoxDelay = content.showBoxDelay;
  refs.manager->Canvas = canvasObj;
  return refs;
}

}  // namespace Tillwright::Story
