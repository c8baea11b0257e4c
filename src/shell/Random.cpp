/*
 * Expands one 64-bit seed into four state words and draws numbers from them. Random and Randomize
 * act on the single generator behind GameRandom, so each draw shifts what later callers get.
 */
#include "shell/Random.h"

#include <chrono>

namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void TRandom::Seed(uint64_t seed) {
  uint64_t x = seed;
  // Each call advances x, so a and b differ although they come from one seed.
  uint64_t a = SplitMix64(x), b = SplitMix64(x);
  S[0] = static_cast<uint32_t>(a);
  S[1] = static_cast<uint32_t>(a >> 32);
  S[2] = static_cast<uint32_t>(b);
  S[3] = static_cast<uint32_t>(b >> 32);
  if ((S[0] | S[1] | S[2] | S[3]) == 0) S[0] = 1;  // the all-zero state is a fixed point
}

uint32_t TRandom::Next() {
  uint32_t result = Rotl(S[1] * 5, 7) * 9;
  // Taken before S[1] changes; the order of the updates below determines the sequence a seed
  // gives.
  uint32_t t = S[1] << 9;
  S[2] ^= S[0];
  S[3] ^= S[1];
  S[1] ^= S[2];
  S[0] ^= S[3];
  S[2] ^= t;
  S[3] = Rotl(S[3], 11);
  return result;
}

int32_t TRandom::Below(int32_t n) {
  // No number is drawn here, so the state stays as it was. Otherwise, with n = 6, a draw of
  // 0x80000000 gives 3 and the largest draw gives 5.
  if (n <= 0) return 0;
  // Multiply-shift reduction: the high half of a 32 x 32 bit product.
  return static_cast<int32_t>((static_cast<uint64_t>(Next()) * static_cast<uint32_t>(n)) >> 32);
}

TRandom& GameRandom() {
  static TRandom generator;
  return generator;
}

void Randomize(uint64_t seed) { GameRandom().Seed(seed); }

uint64_t ClockSeed() {
  return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
         static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

int32_t Random(int32_t n) { return GameRandom().Below(n); }
