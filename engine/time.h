#pragma once

namespace engine {

// Frame time of the running game; the frame loop advances it, a new Runtime resets it.
struct Time {
  static inline float deltaTime = 0;        // game seconds of this frame (scaled)
  static inline float unscaledDeltaTime = 0;
  static inline double time = 0;            // game seconds since start
  static inline double realtimeSinceStartup = 0;
  static inline long long frameCount = 0;
  static inline float timeScale = 1;
  static void Reset() {
    deltaTime = unscaledDeltaTime = 0;
    time = realtimeSinceStartup = 0;
    frameCount = 0;
    timeScale = 1;
  }
};

}  // namespace engine
