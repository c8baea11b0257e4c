// The one random generator of the program. A fixed algorithm (xoshiro128**
// seeded through splitmix64) with its own reduction to a range, so that the
// same seed and the same input give the same run on every machine.
#pragma once

#include <cstdint>

class TRandom {
 public:
  explicit TRandom(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t Next();
  // A value in 0 .. n - 1; 0 when n <= 0.
  int32_t Below(int32_t n);

 private:
  uint32_t S[4] = {};
};

// The process-wide generator.
TRandom& GameRandom();
// Seeds the process-wide generator.
void Randomize(uint64_t seed);
// A seed taken from the clock, for runs without --seed.
uint64_t ClockSeed();
// Random(n) of the process-wide generator: 0 .. n - 1, 0 when n <= 0.
int32_t Random(int32_t n);
