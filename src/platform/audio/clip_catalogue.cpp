// The clips both backends play from, as the game registered them.

#include <algorithm>

#include "platform/audio/audio.h"

namespace wick {

namespace {

std::vector<ClipRecipe>& recipes() {
  // Built on the first call, so the table is ready even if registration runs during another source
  // file's static initialisation.
  static std::vector<ClipRecipe> table;
  return table;
}

std::vector<Clip>& catalogue() {
  static std::vector<Clip> clips;
  return clips;
}

const ClipRecipe* recipeOf(const std::string& clip) {
  for (const ClipRecipe& r : recipes()) {
    if (clip == r.name) return &r;
  }
  return nullptr;
}

}  // namespace

void registerClips(std::span<const ClipRecipe> added) {
  std::vector<ClipRecipe>& table = recipes();
  for (const ClipRecipe& r : added) {
    // The names are C strings, so one side is wrapped in a string_view to compare the text and not
    // the addresses.
    auto same = std::find_if(table.begin(), table.end(), [&](const ClipRecipe& t) {
      return std::string_view(t.name) == r.name;
    });
    if (same != table.end())
      *same = r;
    else
      table.push_back(r);
  }
  std::vector<Clip>& clips = catalogue();
  // Rebuilt from the whole table, so a replaced recipe also updates its length here and the clip
  // keeps its place in the order.
  clips.clear();
  for (const ClipRecipe& r : table) clips.push_back({r.name, static_cast<float>(r.seconds)});
}

const std::vector<Clip>& clipCatalogue() {
  return catalogue();
}

std::vector<std::string> clipNames() {
  std::vector<std::string> names;
  for (const ClipRecipe& r : recipes()) names.emplace_back(r.name);
  return names;
}

float clipSeconds(const std::string& clip) {
  const ClipRecipe* r = recipeOf(clip);
  return r ? static_cast<float>(r->seconds) : 0.0f;
}

bool isLongClip(const std::string& clip) {
  const ClipRecipe* r = recipeOf(clip);
  return r && r->longClip;
}

// Renders afresh on every call. The device backend runs this on worker threads, which read the
// recipe table without a lock, so no clip may be registered meanwhile.
std::vector<int16_t> synthesize(const std::string& clip) {
  const ClipRecipe* r = recipeOf(clip);
  return r ? r->render() : std::vector<int16_t>{};
}

}  // namespace wick
