#pragma once
// A piece of litter on the farm. This is the part the buildings and the farm manager rely on:
// an identifier given by its place in the scene, a state, a click and the cleaned event.
#include <string>

#include "engine/event.h"
#include "engine/object.h"
#include "farm/farm_enums.h"

namespace Farm {

class LitterController : public engine::Component {
 public:
  std::string Identifier;  // numbered by the farm manager at start
  LitterState State() const { return state_; }

  engine::Event<const std::string&> OnClean;

  // Fresh start: locked.
  void Init() { Init(LitterState::Locked); }
  // Cleaned litter is switched off; the others show.
  void Init(LitterState state);
  void Clicked();
  // The litter is cleaned (paid or watched for); fires OnClean with its identifier.
  void Clean();

  std::string Description() const override { return "LitterController"; }

 private:
  LitterState state_ = LitterState::Locked;
};

}  // namespace Farm
