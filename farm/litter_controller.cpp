#include "farm/litter_controller.h"

namespace Farm {

void LitterController::Init(LitterState state) {
  state_ = state;
  gameObject()->SetActive(state != LitterState::Cleaned);
}

void LitterController::Clicked() {
  // The litter panel comes with the litter itself; until then a tap changes nothing.
}

void LitterController::Clean() {
  if (state_ == LitterState::Cleaned) return;
  Init(LitterState::Cleaned);
  OnClean.Invoke(Identifier);
}

}  // namespace Farm
