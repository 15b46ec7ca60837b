// Warm contacts across a type switch: the physics library drops every contact of a body that
// turns static or dynamic, and the contacts it makes again start from nothing, so a big heap
// that the pencil holds still and lets go again (every stroke drawn) sinks into itself and
// springs back each time. The memory keeps the impulses of the dropped contacts and hands
// them to the same contacts when the library makes them again. Internal to the physics layer.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace wick::physics {

class ContactMemory {
 public:
  // Keeps the touching contacts of a body that is about to change type.
  void save(b2Body& body);
  // Hands the kept impulses to contacts made again (call after the library found new
  // contacts, before it updates them). A kept contact whose bodies move again without it is
  // forgotten.
  void restore(b2World& world);
  // The fixture is about to be destroyed.
  void forget(const b2Fixture* fixture);
  // Every fixture of the body is about to be destroyed or moved away.
  void forget(const b2Body& body);
  bool empty() const { return kept_.empty(); }
  void clear() { kept_.clear(); }

 private:
  struct Key {
    const b2Fixture* a = nullptr;
    const b2Fixture* b = nullptr;
    int childA = 0;
    int childB = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      const auto x = reinterpret_cast<std::uintptr_t>(k.a) * 0x9E3779B97F4A7C15ull;
      const auto y = reinterpret_cast<std::uintptr_t>(k.b) * 0xC2B2AE3D27D4EB4Full;
      return static_cast<std::size_t>(x ^ (y >> 1) ^ (static_cast<std::uint64_t>(k.childA) << 7) ^
                                      static_cast<std::uint64_t>(k.childB));
    }
  };
  std::unordered_map<Key, b2Manifold, KeyHash> kept_;
};

}  // namespace wick::physics
