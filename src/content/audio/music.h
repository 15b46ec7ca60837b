#pragma once

// The three background tracks. Private to the audio area.

#include <cstdint>
#include <vector>

namespace wick::synth {

// Lengths in seconds; each track renders exactly this long.
inline constexpr double kWaltzSeconds = 58.0;
inline constexpr double kArpeggioSeconds = 57.0;
inline constexpr double kPluckSeconds = 62.0;

// Music-box waltz in F major, 3/4.
std::vector<int16_t> renderWaltz();
// Soft piano arpeggios in A minor.
std::vector<int16_t> renderArpeggios();
// Warm pad under guitar-like plucks in D major.
std::vector<int16_t> renderPlucks();

}  // namespace wick::synth
