#pragma once
// Alpha and interaction of a whole UI subtree. The effective values of an object multiply
// (alpha) or AND (interactable, blocksRaycasts) over the enabled groups on it and above it,
// up to and including the first group that ignores its parents.
#include "engine/object.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static float EffectiveAlpha(const GameObject* go);
  static bool EffectiveInteractable(const GameObject* go);
  static bool EffectiveBlocksRaycasts(const GameObject* go);
};

}  // namespace engine
