#pragma once

namespace Tillwright {

// Which world is shown. Only Field and Farm are ever current; the others are start choices.
enum class GameState { Field = 0, Farm = 1, Story = 2, FarmStory = 3 };

inline const char* GameStateName(GameState s) {
  switch (s) {
    case GameState::Field: return "Field";
    case GameState::Farm: return "Farm";
    case GameState::Story: return "Story";
    case GameState::FarmStory: return "FarmStory";
  }
  return "Field";
}

}  // namespace Tillwright
