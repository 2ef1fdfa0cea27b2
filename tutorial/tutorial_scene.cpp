/*
 * Builds the tutorial's objects in code: a canvas with the speech bubble and character, a template
 * for the pointer arrow, and the manager with its scene binder. BuildTutorial takes the content,
 * or loads it first, moves it into the manager and binder, then builds the canvas. The canvas
 * starts hidden and the bubble's parts start at scale zero, so nothing appears until a tutorial
 * runs. The returned refs give the caller the manager, binder and canvas.
 */
#include "tutorial/tutorial_scene.h"

#include "engine/animation.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tutorial/tutorial_canvas.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_pointer.h"
#include "tutorial/tutorial_scene_binder.h"
#include "tutorial/tutorial_speech_bubble.h"
#include "ui/ui_builders.h"

namespace Tillwright::Tutorial {

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using UI::Place;
namespace Style = UI::Style;

// Bubble and character share the container's width: 760 + 230 = 990 of 1000. Widening either one
// makes them overlap unless the container grows too.
constexpr Vec2 kContainerSize{1000, 480};
constexpr Vec2 kCharacterSize{230, 230};
constexpr Vec2 kBubbleSize{760, 480};

// The target is a path of object names below the object that carries the animation, such as
// "Container/SpeechBubble".
engine::AnimationClip ScaleClip(const std::string& name, const std::string& target, float from, float to,
                                float duration, engine::Ease ease) {
  engine::AnimationClip clip;
  clip.name = name;
  clip.kind = engine::ClipKind::Scale;
  clip.values = {from, to};
  clip.duration = duration;
  clip.ease = ease;
  clip.target = target;
  return clip;
}

// The clips mirror each other: scale 0 to 1 in 0.3 seconds, then 1 to 0 in 0.2. Automatic play is
// off, so the part stays as it is until code starts a clip. The closing clip takes its name from
// TutorialSpeechBubble, which keeps both sides in step.
engine::Animation* PopAnimation(GameObject* owner, const std::string& target) {
  auto* a = owner->AddComponent<engine::Animation>();
  a->playAutomatically = false;
  a->AddClip(ScaleClip("PopIn", target, 0, 1, 0.3f, engine::Ease::OutBack));
  a->AddClip(ScaleClip(TutorialSpeechBubble::kFadeOutClip, target, 1, 0, 0.2f, engine::Ease::InBack));
  a->defaultClip = "PopIn";
  return a;
}

// Runs as a template builder, so each pointer made from it gets its own arrow image, wired to the
// component here.
GameObject* BuildPointer(Scene& scene, GameObject* parent) {
  GameObject* root = UI::MakeRect(scene, parent, TutorialCanvas::kPointerTemplate, Place::Center({0, 0}, {150, 150}));
  auto* pointer = root->AddComponent<TutorialPointer>();
  engine::Image* arrow = UI::MakeIcon(scene, root, "PointerImage", Place::Fill(), "icon_arrow");
  arrow->transform().SetLocalEulerAngles({0, 0, -90});  // the icon points right; the pointer points down
  pointer->pointerImage = arrow;
  return root;
}

}  // namespace

TutorialCanvas* BuildTutorialCanvas(Scene& scene) {
  // Registered along with the canvas, so the template is known before any step asks for a pointer.
  scene.RegisterTemplate(TutorialCanvas::kPointerTemplate, BuildPointer);

  GameObject* root = scene.CreateObject("TutorialCanvas");
  root->SetLayer(Scene::LayerNameToIndex("UI"));
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = kTutorialCanvasOrder;
  root->AddComponent<engine::GraphicRaycaster>();
  auto* tutorialCanvas = root->AddComponent<TutorialCanvas>();
  tutorialCanvas->rectCanvas = engine::RectTransform::Ensure(*root);

  GameObject* bubbleObj = UI::MakeRect(scene, root, "TutorialSpeechBubble", Place::Fill());
  auto* bubble = bubbleObj->AddComponent<TutorialSpeechBubble>();
  // Fully transparent and not a raycast target: as built, this layer covers the whole area without
  // being seen or catching taps.
  engine::Image* clicker = UI::MakeImage(scene, bubbleObj, "ClickerLayer", Place::Fill(), engine::Color{0, 0, 0, 0}, "");
  clicker->raycastTarget = false;
  bubble->clickerLayer = clicker;

  GameObject* container = UI::MakeRect(scene, bubbleObj, "Container", Place::Center({0, 0}, kContainerSize));
  bubble->containerRect = engine::RectTransform::Ensure(*container);

  engine::Image* panel = UI::MakeImage(scene, container, "SpeechBubble", Place::Right({0, 0}, kBubbleSize),
                                       Style::Cream(), Style::kPanel);
  panel->raycastTarget = false;  // the bubble lets taps through to what it points at
  bubble->speechBubbleRect = panel->rectTransform();
  // Both texts are 760 - 80 = 680 wide, and their heights of 130 and 280 together stay below the
  // panel's 480. They start empty.
  engine::Text* title = UI::MakeText(scene, panel->gameObject(), "Title", Place::Top({0, 24}, {kBubbleSize.x - 80, 130}),
                                     "", Style::kFontLarge, Style::LeafDark(), true);
  engine::Text* description =
      UI::MakeText(scene, panel->gameObject(), "Description", Place::Bottom({0, 30}, {kBubbleSize.x - 80, 280}), "",
                   Style::kFontBody, Style::Ink());
  bubble->titleText = title;
  bubble->descriptionText = description;

  engine::Image* character = UI::MakeImage(scene, container, "CharacterImage", Place::Left({0, 40}, kCharacterSize),
                                           Style::Leaf(), Style::kCircle);
  character->raycastTarget = false;
  UI::MakeIcon(scene, character->gameObject(), "Face", Place::Fill(34), "icon_crop");
  bubble->characterImage = character;
  bubble->characterImageRect = character->rectTransform();

  // Two animations sit on the same object, one for each part, so bubble and character can be
  // played separately. The paths repeat the object names given above; renaming an object means
  // changing its path as well.
  bubble->animation = PopAnimation(bubbleObj, "Container/SpeechBubble");
  bubble->characterAnimation = PopAnimation(bubbleObj, "Container/CharacterImage");
  // Matches the first value of the PopIn clip; at full scale the parts would be visible before the
  // clip starts.
  panel->transform().SetLocalScale({0, 0, 0});
  character->transform().SetLocalScale({0, 0, 0});
  tutorialCanvas->tutorialSpeechBubble = bubble;

  tutorialCanvas->SetShown(false);  // until a tutorial of the shown world runs
  return tutorialCanvas;
}

TutorialSceneRefs BuildTutorial(Scene& scene, GameObject* gameManagerObject) {
  return BuildTutorial(scene, gameManagerObject, LoadTutorialContentLogged());
}

TutorialManager* AddTutorialManager(Scene& scene, GameObject* gameManagerObject, TutorialContent content,
                                   TutorialSceneRefs& refs) {
  // As a child of the game manager's object, the tutorial manager notices when that object is
  // queued for destruction, because IsShuttingDown walks up the parents.
  GameObject* obj = scene.CreateObject("TutorialManager", gameManagerObject);
  refs.manager = obj->AddComponent<TutorialManager>();
  // The manager takes ownership of the tutorials. Triggers and blockers go to the binder, which
  // refers to scene objects by name, so those objects need not be passed in here.
  refs.manager->tutorialTemplates = std::move(content.tutorials);
  refs.binder = obj->AddComponent<TutorialSceneBinder>();
  refs.binder->triggers = std::move(content.triggers);
  refs.binder->blockers = std::move(content.blockers);
  return refs.manager;
}

TutorialContent LoadTutorialContentLogged() {
  TutorialContent content = LoadTutorialContent();
  // Goes through faults alone, since errors lists the same problems as plain text. Faulty entries
  // are already left out, so the remaining content is still returned and used.
  for (const auto& fault : content.faults) engine::ReportContentError(fault, "Tutorial content: ");
  return content;
}

// Takes the content by value, so a caller can pass tutorials built in code instead of the files;
// the tutorials cannot be copied and have to be moved in.
TutorialSceneRefs BuildTutorial(Scene& scene, GameObject* gameManagerObject, TutorialContent content) {
  TutorialSceneRefs refs;
  AddTutorialManager(scene, gameManagerObject, std::move(content), refs);
  refs.canvas = BuildTutorialCanvas(scene);
  return refs;
}

}  // namespace Tillwright::Tutorial
