/*
 * Keeps one process-wide table of sprite generators and turns its entries into images.
 * Registration fills the table, and lookups scan it by name. A registry paints an entry on first
 * request or in a parallel batch and caches the result, while scaled pictures bypass the cache.
 * Registration has to finish before painting, since lookups and the batch hold pointers into the
 * table.
 */
#include "platform/art/sprites.h"

#include <SDL2/SDL_log.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "platform/art/paint.h"

namespace wick {

namespace {

using namespace paint;

// The registered table. Filled once at start-up, before any registry paints.
std::vector<SpriteEntry>& registered() {
  static std::vector<SpriteEntry> table;
  return table;
}

// Fixed so that every run paints the same pictures.
constexpr uint32_t kNoiseSeed = 0x57494b;

Image paintEntry(const SpriteEntry& e, const Noise& noise, std::vector<float>* scratch) {
  Painter pt(e.w, e.h, e.resolution, noise, scratch);
  e.paint(pt, e.variant);
  return pt.toImage();
}

}  // namespace

void registerSprites(std::span<const SpriteEntry> entries) {
  std::vector<SpriteEntry>& table = registered();
  for (const SpriteEntry& e : entries) {
    // Replacing in place keeps the entry's position in the table. An image a registry has already
    // cached under that name stays as it was.
    auto same = std::find_if(table.begin(), table.end(),
                             [&](const SpriteEntry& t) { return t.name == e.name; });
    if (same != table.end())
      *same = e;
    else
      table.push_back(e);
  }
}

std::span<const SpriteEntry> spriteTable() {
  return registered();
}

SpriteRegistry::SpriteRegistry() : noise_(std::make_unique<Noise>(kNoiseSeed)) {}
SpriteRegistry::~SpriteRegistry() = default;

const SpriteEntry* SpriteRegistry::entry(std::string_view name) const {
  for (const SpriteEntry& e : registered())
    if (e.name == name) return &e;
  return nullptr;
}

const Image* SpriteRegistry::find(const std::string& name) {
  // Map nodes don't move on a rehash, so pointers handed out earlier stay valid as more sprites
  // are added.
  if (auto it = cache_.find(name); it != cache_.end()) return &it->second;
  const SpriteEntry* e = entry(name);
  if (!e) {
    if (!reportedMissing_[name]) {
      reportedMissing_[name] = true;
      SDL_Log("art: no sprite named \"%s\"", name.c_str());
    }
    return nullptr;
  }
  return &cache_.emplace(name, paintEntry(*e, *noise_, &scratch_)).first->second;
}

Image SpriteRegistry::paintScaled(std::string_view name, float scale) const {
  const SpriteEntry* e = entry(name);
  // Written as a negation so that a NaN scale is rejected along with zero and negatives.
  if (!e || !(scale > 0)) return {};
  Painter pt(e->w, e->h, scale, *noise_);
  e->paint(pt, e->variant);
  return pt.toImage();
}

std::vector<std::string> SpriteRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(registered().size());
  for (const SpriteEntry& e : registered()) out.emplace_back(e.name);
  return out;
}

void SpriteRegistry::generateAll() {
  std::vector<const SpriteEntry*> todo;
  for (const SpriteEntry& e : registered())
    if (!cache_.count(std::string(e.name))) todo.push_back(&e);
  // Sprites are independent and the noise table is read-only, so they paint in parallel;
  // the cache itself is filled on this thread afterwards.
  std::vector<std::optional<Image>> done(todo.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    std::vector<float> scratch;
    // The atomic increment gives each index to one worker, so no two write the same slot of
    // `done`.
    for (size_t i = next++; i < todo.size(); i = next++)
      done[i] = paintEntry(*todo[i], *noise_, &scratch);
  };
#if defined(__EMSCRIPTEN__)
  const size_t threads = 1;  // the browser page runs without threads
#else
  const size_t threads =
      std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::min<size_t>(8, todo.size()));
#endif
  std::vector<std::thread> pool;
  // Counts from 1 because the calling thread works too: with 4 threads, 3 are spawned.
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  // The joins make every slot complete and visible before the loop below moves the images out.
  for (std::thread& t : pool) t.join();
  for (size_t i = 0; i < todo.size(); ++i)
    cache_.emplace(std::string(todo[i]->name), std::move(*done[i]));
}

}  // namespace wick
