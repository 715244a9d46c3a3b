// The random-number generator of the transport: xoshiro256** (Blackman and
// Vigna, 2018) seeded through splitmix64. Each chunk of histories owns one
// state, derived from the run seed and the chunk's index, and passes it
// explicitly to every sampler, so results do not depend on the thread count.
#pragma once

#include <cstdint>

namespace talmero::lbrf {

struct RandomState {
  std::uint64_t s[4] = {0, 0, 0, 0};
};

// splitmix64 step: advances x and returns the next output.
inline std::uint64_t SplitMix64(std::uint64_t& x) {
  x += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The state of stream `stream` of run seed `seed` (streams are chunks).
inline RandomState SeedRandomState(std::uint64_t seed, std::uint64_t stream) {
  std::uint64_t x = seed ^ (0xD1B54A32D192ED03ULL * (stream + 1));
  RandomState state;
  for (std::uint64_t& word : state.s) {
    word = SplitMix64(x);
  }
  return state;
}

inline std::uint64_t Rotl(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

inline std::uint64_t NextRandomBits(RandomState& r) {
  const std::uint64_t result = Rotl(r.s[1] * 5, 7) * 9;
  const std::uint64_t t = r.s[1] << 17;
  r.s[2] ^= r.s[0];
  r.s[3] ^= r.s[1];
  r.s[1] ^= r.s[2];
  r.s[0] ^= r.s[3];
  r.s[2] ^= t;
  r.s[3] = Rotl(r.s[3], 45);
  return result;
}

// Uniform on (0, 1): the top 53 bits, offset by half a step so 0 never occurs.
inline double UniformRandom(RandomState& r) {
  return (static_cast<double>(NextRandomBits(r) >> 11) + 0.5) * 0x1.0p-53;
}

}  // namespace talmero::lbrf
