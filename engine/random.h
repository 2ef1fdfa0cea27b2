#pragma once
// Seedable random numbers and Perlin noise. A seed makes a headless run repeatable.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x7117u) : rng_(seed) {}
  void Seed(uint64_t seed) { rng_.seed(seed); }
  // Whole number in [minInclusive, maxExclusive); min when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  float Range(float min, float max);
  float Value() { return Range(0.0f, 1.0f); }
  std::mt19937_64& Engine() { return rng_; }

  // The default instance (the Runtime reseeds it).
  static Random& Default();

 private:
  std::mt19937_64 rng_;
};

// Classic 2D Perlin noise in [0, 1].
float PerlinNoise(float x, float y);

}  // namespace engine
