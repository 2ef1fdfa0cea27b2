#pragma once
// A fog sheet that slides over the screen and away again.
#include "engine/math.h"
#include "engine/object.h"

namespace Tillwright::Manager::Canvas {

class UiFogController : public engine::Component {
 public:
  // Configured local positions.
  engine::Vec3 CoverScreenPosition;
  engine::Vec3 RevealScreenPosition;

  // One-second moves.
  void CoverScreen();
  void RevealScreen();
};

}  // namespace Tillwright::Manager::Canvas
