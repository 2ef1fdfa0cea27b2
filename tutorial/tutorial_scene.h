#pragma once
// Scene set-up of the tutorial: one call makes the tutorial manager (below the game manager's
// object, so the boot registers it with the others), the binder that puts the authored
// triggers and blockers on their objects, the tutorial canvas with its speech bubble, and the
// pointer template.
#include "engine/object.h"
#include "tutorial/tutorial_content.h"

namespace engine {
class Scene;
}

namespace Tillwright::Tutorial {

class TutorialCanvas;
class TutorialManager;
class TutorialSceneBinder;

// Drawn above the popups and below the loading screens.
inline constexpr int kTutorialCanvasOrder = 35;

struct TutorialSceneRefs {
  TutorialManager* manager = nullptr;
  TutorialSceneBinder* binder = nullptr;
  TutorialCanvas* canvas = nullptr;
};

// With the tutorials of content/tutorial/ (problems in them are logged and those entries
// left out).
TutorialSceneRefs BuildTutorial(engine::Scene& scene, engine::GameObject* gameManagerObject);
// With the given tutorials (tests, tools).
TutorialSceneRefs BuildTutorial(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                TutorialContent content);

// The pieces, so the game's scene list makes the manager itself: the content of
// content/tutorial/ (problems logged, those entries left out); the manager with the binder on
// its object; the canvas.
TutorialContent LoadTutorialContentLogged();
TutorialManager* AddTutorialManager(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                    TutorialContent content, TutorialSceneRefs& refs);

// The canvas alone (a fresh "TutorialCanvas" object) and the pointer template.
TutorialCanvas* BuildTutorialCanvas(engine::Scene& scene);

}  // namespace Tillwright::Tutorial
