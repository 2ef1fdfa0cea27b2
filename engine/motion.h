#pragma once
// Reduced motion, the player's choice for the running game: the tweening library then plays no
// shakes, no endless back-and-forth loops and no overshooting eases, and looks play no bob,
// pulse or wiggle. Game code asks Reduced() where it moves things on its own (idle wiggles,
// flying icons, camera flights) and shows a short fade or a jump instead.
namespace engine::motion {

// False when no game runs.
bool Reduced();
// For the current Runtime (nothing when none runs).
void SetReduced(bool reduced);

}  // namespace engine::motion
