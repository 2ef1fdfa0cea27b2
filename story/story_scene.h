#pragma once
// Scene set-up of the story: the story manager (below the game manager's object, so the boot
// registers it with the others), the story canvas above the popups and the tutorial, and the
// templates of the screen and its boxes.
#include "story/story_content.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Tillwright::Story {

class StoryManager;

// Above the popups and the tutorial, below the loading screens.
inline constexpr int kStoryCanvasOrder = 38;

struct StorySceneRefs {
  StoryManager* manager = nullptr;
  engine::GameObject* canvas = nullptr;
};

// With the story of content/story/ (problems are logged and those entries left out).
StorySceneRefs BuildStory(engine::Scene& scene, engine::GameObject* gameManagerObject);
// With the given characters and settings (tests); the caller registers the text assets.
StorySceneRefs BuildStory(engine::Scene& scene, engine::GameObject* gameManagerObject, StoryContent content);

// The screen and box templates alone.
void RegisterStoryTemplates(engine::Scene& scene);

}  // namespace Tillwright::Story
