#pragma once
// Small helpers the pencil and heap benchmarks share: timing, medians and a box piece.

#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/engine/components.h"
#include "platform/engine/engine.h"
#include "platform/engine/physics_components.h"

namespace wick::bench {

using Clock = std::chrono::steady_clock;

inline double microseconds(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// Time this thread has run, in microseconds (not the slices other processes took).
inline double threadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// A solid box on the level pieces' layer.
inline void addBox(Engine& e, Vec2 centre, Vec2 size) {
  GameObject& o = e.createObject("Piece");
  o.setLayer(e.layerIndex("Pieces"));
  o.setPosition(centre);
  o.addComponent<BoxCollider>(size);
}

}  // namespace wick::bench
