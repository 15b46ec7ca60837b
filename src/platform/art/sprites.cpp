#include "platform/art/sprites.h"

#include <SDL2/SDL_log.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>

#include "platform/art/sprite_paint.h"

namespace wick {

namespace {

using namespace paint;

// Every sprite: name, nominal width and height, resolution painted at, generator, variant.
// A new skin is one more line here.
constexpr SpriteEntry kSprites[] = {
    // ---- Tool bar ----
    {"Breaker_UI", 256, 256, 1.f, paintToolIcon, 0},
    {"Breaker_UI_deselected", 256, 256, 1.f, paintToolIcon, 1},
    {"TimerBomb_UI", 256, 256, 1.f, paintToolIcon, 2},
    {"TimerBomb_UI_deselected", 256, 256, 1.f, paintToolIcon, 3},
    {"Pencil_UI", 256, 256, 1.f, paintToolIcon, 4},
    {"Pencil_UI_deselected", 256, 256, 1.f, paintToolIcon, 5},
    {"Switch_In", 256, 256, 1.f, paintSwitch, 1},
    {"Switch_Out", 256, 256, 1.f, paintSwitch, 0},
    // ---- Prizes ----
    {"BronzeMedal", 420, 747, 0.5f, paintMedal, 0},
    {"SilverMedal", 420, 747, 0.5f, paintMedal, 1},
    {"Trophy 1", 700, 700, 0.5f, paintTrophy, 0},
    {"Papyrus_BackGround02", 800, 800, 0.5f, paintPapyrusPreview, 2},
    {"Papyrus_BackGround03", 800, 800, 0.5f, paintPapyrusPreview, 3},
    {"Papyrus_BackGround04", 800, 800, 0.5f, paintPapyrusPreview, 4},
    {"Slate", 650, 924, 0.5f, paintSlate, 0},
    {"Marble_PrizePanel", 512, 512, 0.5f, paintMarblePanel, 0},
    {"BombSmile", 512, 512, 0.5f, paintBombSmile, 0},
    {"TreasureBox UI", 512, 512, 0.5f, paintTreasureBox, 0},
    {"TreasureBoxOpen UI", 512, 512, 0.5f, paintTreasureBox, 1},
    // ---- Level backgrounds ----
    {"BGSkin01", 540, 960, 1.f, paintBackground, 1},
    {"BGSkin02", 540, 960, 1.f, paintBackground, 2},
    {"BGSkin03", 540, 960, 1.f, paintBackground, 3},
    {"BGSkin04", 540, 960, 1.f, paintBackground, 4},
    // ---- Menu frames ----
    {"Window", 512, 512, 1.f, paintWindow, 0},
    {"MenuBG", 512, 512, 1.f, paintMenuBG, 0},
    // ---- Timer bomb faces ----
    {"TimerBomb_Skin01", 256, 256, 1.f, paintTimerBomb, 1},
    {"TimerBomb_Skin02", 256, 256, 1.f, paintTimerBomb, 2},
    {"TimerBomb_Skin03", 256, 256, 1.f, paintTimerBomb, 3},
    // ---- Level objects ----
    {"FireBall_0", 256, 256, 1.f, paintFireBall, 0},
    {"FireBall_1", 256, 256, 1.f, paintFireBall, 1},
    {"FireBall_2", 256, 256, 1.f, paintFireBall, 2},
    {"FireBall_3", 256, 256, 1.f, paintFireBall, 3},
    {"FireBall_4", 256, 256, 1.f, paintFireBall, 4},
    {"FireBall_5", 256, 256, 1.f, paintFireBall, 5},
    {"Candle", 128, 256, 1.f, paintCandle, 0},
    {"CandleFlame_0", 64, 128, 1.f, paintCandleFlame, 0},
    {"CandleFlame_1", 64, 128, 1.f, paintCandleFlame, 1},
    {"CandleFlame_2", 64, 128, 1.f, paintCandleFlame, 2},
    {"CandleFlame_3", 64, 128, 1.f, paintCandleFlame, 3},
    {"Glass", 256, 256, 1.f, paintGlass, 0},
    {"Solid", 256, 256, 1.f, paintSolid, 0},
    {"WhiteFlash", 256, 256, 1.f, paintWhiteFlash, 0},
    {"ImpactBurst", 256, 256, 1.f, paintImpactBurst, 0},
    {"Hinge", 96, 96, 1.f, paintHinge, 0},
    {"Padlock", 128, 128, 1.f, paintPadlock, 0},
    {"Badge", 64, 64, 1.f, paintBadge, 0},
    {"Arrow_Left", 128, 128, 1.f, paintArrow, 0},
    {"Arrow_Right", 128, 128, 1.f, paintArrow, 1},
    {"Button", 256, 96, 1.f, paintButton, 0},
    {"Panel", 512, 512, 1.f, paintPanel, 0},
    {"Star", 128, 128, 1.f, paintStar, 0},
    {"Tree", 450, 580, 0.5f, paintTree, 0},
    {"Gear", 128, 128, 1.f, paintGear, 0},
    {"Pointer_Hand", 128, 128, 1.f, paintPointerHand, 0},
    {"Logo", 512, 256, 1.f, paintLogo, 0},
    // ---- Desktop ----
    {"AppIcon", 256, 256, 1.f, paintAppIcon, 0},
};

// Fixed so that every run paints the same pictures.
constexpr uint32_t kNoiseSeed = 0x57494b;

Image paintEntry(const SpriteEntry& e, const Noise& noise, std::vector<float>* scratch) {
  Painter pt(e.w, e.h, e.resolution, noise, scratch);
  e.paint(pt, e.variant);
  return pt.toImage();
}

}  // namespace

std::span<const SpriteEntry> spriteTable() {
  return kSprites;
}

SpriteRegistry::SpriteRegistry() : noise_(std::make_unique<Noise>(kNoiseSeed)) {}
SpriteRegistry::~SpriteRegistry() = default;

const SpriteEntry* SpriteRegistry::entry(std::string_view name) const {
  for (const SpriteEntry& e : kSprites)
    if (e.name == name) return &e;
  return nullptr;
}

const Image* SpriteRegistry::find(const std::string& name) {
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
  if (!e || !(scale > 0)) return {};
  Painter pt(e->w, e->h, scale, *noise_);
  e->paint(pt, e->variant);
  return pt.toImage();
}

std::vector<std::string> SpriteRegistry::names() const {
  std::vector<std::string> out;
  out.reserve(std::size(kSprites));
  for (const SpriteEntry& e : kSprites) out.emplace_back(e.name);
  return out;
}

void SpriteRegistry::generateAll() {
  std::vector<const SpriteEntry*> todo;
  for (const SpriteEntry& e : kSprites)
    if (!cache_.count(std::string(e.name))) todo.push_back(&e);
  // Sprites are independent and the noise table is read-only, so they paint in parallel;
  // the cache itself is filled on this thread afterwards.
  std::vector<std::optional<Image>> done(todo.size());
  std::atomic<size_t> next{0};
  auto worker = [&] {
    std::vector<float> scratch;
    for (size_t i = next++; i < todo.size(); i = next++)
      done[i] = paintEntry(*todo[i], *noise_, &scratch);
  };
  const size_t threads =
      std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::min<size_t>(8, todo.size()));
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  for (size_t i = 0; i < todo.size(); ++i)
    cache_.emplace(std::string(todo[i]->name), std::move(*done[i]));
}

}  // namespace wick
