#pragma once
// A visual effect the front end draws (a poof, a burst, sparkles): what it looks like and how
// far along it is. It only keeps time; an effect with a lifetime finishes when the lifetime is
// used up and, if asked, takes its object with it.
#include <cstdint>
#include <string>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Effect : public Component {
 public:
  std::string kind;             // what to draw: "Poof", "GoldBurst", "Fireworks_1", ...
  Color color = Color::White();
  float lifetime = 1;           // seconds; negative: runs until removed
  float scale = 1;              // size of the effect, on top of its transform's scale
  float elapsed = 0;            // seconds since it started
  bool destroyOnFinish = false;
  bool useUnscaledTime = false;
  uint32_t seed = 0;            // varies the particle layout between effects of one kind

  bool Finished() const { return lifetime >= 0 && elapsed >= lifetime; }
  // 0..1 through the lifetime; 0 for an effect without one.
  float Progress() const;
  // Starts over; a finished effect shows again.
  void Restart();

  // Raised once when the lifetime is used up (before the object is destroyed).
  Event<> OnFinished;

  void Update(float dt) override;
  std::string Description() const override { return "Effect"; }

 private:
  bool finishedReported_ = false;
};

}  // namespace engine
