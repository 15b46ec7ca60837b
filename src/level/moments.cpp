/*
 * Gives a level its short-lived feedback: particle bursts, camera shake, a growing flame, a retry
 * hint, a draining ink bar and a result that counts up. The moment functions each describe their
 * bursts in a BurstShape and hand it to burst, which takes objects from the pool; a Particle then
 * moves itself and gives its object back when its life ends. blastMoment also kicks the scene's
 * ScreenShake. The hint, the ink bar and the score read the shared _Singleton record every frame
 * and move their own display towards it, while the flame runs on its own clock from activation.
 */
#include "level/moments.h"

#include <algorithm>
#include <cmath>

#include "level/fracture.h"
#include "platform/engine/physics_components.h"
#include "platform/ui/widgets.h"
#include "scores/result_score.h"
#include "state/game_state.h"

namespace wick {

namespace {

constexpr const char* kPoolName = "GamePool";

Color blend(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Fast at first, slow at the end: 0.5 gives 0.75. The clamp lets callers pass a time that runs on
// past the end, as FlameGrow does.
float ease(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1.0f - (1.0f - t) * (1.0f - t);
}

}  // namespace

// ---- Effect randomness ----

float EffectRandom::value() {
  // A SplitMix64 step: the state only moves on by a fixed odd constant, and the shifts and
  // multiplications mix a copy of it into the result.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result runs from 0 up to 1 - 2^-24 and never
  // reaches 1.
  return static_cast<float>(z >> 40) * 0x1.0p-24f;
}

int EffectRandom::below(int n) {
  if (n < 1) return 0;
  // Above 2^24 a float cannot hold every int and may round n upwards; min keeps n - 1 the highest
  // result.
  return std::min(n - 1, static_cast<int>(value() * static_cast<float>(n)));
}

// One generator serves all effects. It is returned by reference so that GameSystems::onCreate can
// restart the sequence by assigning a fresh one.
EffectRandom& effectRandom() {
  static EffectRandom random;
  return random;
}

// ---- Particles ----

void Particle::onFrame() {
  const float dt = engine().clock().deltaTime;
  age += dt;
  // A life of zero or less counts as over at once, which also avoids the division by zero.
  const float t = life > 0.0f ? age / life : 1.0f;
  if (t >= 1.0f) {
    if (ObjectPool* pool = ObjectPool::find(engine(), kPoolName)) pool->giveBack(gameObject());
    return;
  }
  GameObject& o = gameObject();
  velocity.y -= gravity * dt;
  // The floor at 0 makes a very long frame stop the particle instead of throwing it backwards:
  // with drag 1.8 that takes a frame of over 0.55 seconds.
  velocity = velocity * std::max(0.0f, 1.0f - drag * dt);
  o.setPosition(o.position() + velocity * dt);
  if (spin != 0.0f) o.setRotation(o.rotation() + spin * dt);
  // Size eases while colour runs evenly: at half its life a particle has made 75% of its size
  // change but only 50% of its colour change.
  const float size = startSize + (endSize - startSize) * ease(t);
  o.setLocalScale({size, size});
  Color c = blend(startColor, endColor, t);
  if (twinkle > 0.0f) {
    // The phase taken from the object's id keeps neighbouring flecks from blinking together. The
    // alpha factor swings between 1 - twinkle and 1, so 0.7 dims to 0.3 at the lowest.
    const float phase = static_cast<float>(o.id() % 7u);
    c.a *= 1.0f - twinkle * (0.5f + 0.5f * std::sin(age * 38.0f + phase));
  }
  if (auto* sprite = o.getComponent<SpriteRenderer>()) {
    sprite->color = c;
  } else if (auto* disc = o.getComponent<ShapeRenderer>()) {
    disc->fill = c;
  }
}

int burst(Engine& engine, const std::string& templateName, Vec2 at, const BurstShape& shape) {
  ObjectPool* pool = ObjectPool::find(engine, kPoolName);
  if (!pool) return 0;
  EffectRandom& rnd = effectRandom();
  int made = 0;
  for (int i = 0; i < shape.count; ++i) {
    const float a = rnd.range(shape.angleMin, shape.angleMax);
    const Vec2 dir{std::cos(a), std::sin(a)};
    const Vec2 from = at + dir * (shape.spread * rnd.value());
    // Unturned: the pictures are round, and a turned sprite costs the software renderer a
    // rotation of its pixels.
    GameObject* o = pool->takeIfFree(templateName, from, 0.0f);
    if (!o) break;
    auto* p = o->getComponent<Particle>();
    if (!p) {
      // Without a Particle nothing would ever give this object back, so it is returned here.
      pool->giveBack(*o);
      break;
    }
    // A pooled object still carries the values of its last use, so every field that
    // Particle::onFrame reads has to be set here, age included.
    p->velocity = dir * rnd.range(shape.speedMin, shape.speedMax);
    p->gravity = shape.gravity;
    p->drag = shape.drag;
    p->spin = 0.0f;
    p->life = rnd.range(shape.lifeMin, shape.lifeMax);
    p->startSize = rnd.range(shape.sizeMin, shape.sizeMax);
    // The shape's endSize is a factor, the particle's a size: the blast flash starts at 0.8 and
    // ends at 0.8 * 1.4 = 1.12.
    p->endSize = p->startSize * shape.endSize;
    p->startColor = shape.startColor;
    p->endColor = shape.endColor;
    p->twinkle = shape.twinkle;
    p->age = 0.0f;
    // Scale and colour are set now as well, so that a draw before the particle's first onFrame
    // does not show its previous look.
    o->setLocalScale({p->startSize, p->startSize});
    if (auto* sprite = o->getComponent<SpriteRenderer>()) sprite->color = shape.startColor;
    if (auto* disc = o->getComponent<ShapeRenderer>()) disc->fill = shape.startColor;
    ++made;
  }
  return made;
}

void blastMoment(Engine& engine, Vec2 at) {
  // The fireball: hot, quick, swelling as it fades.
  BurstShape flash;
  flash.count = 1;
  flash.speedMin = flash.speedMax = 0.0f;
  flash.lifeMin = flash.lifeMax = 0.3f;
  flash.sizeMin = flash.sizeMax = 0.8f;
  flash.endSize = 1.4f;
  flash.startColor = {1.0f, 1.0f, 1.0f, 1.0f};
  flash.endColor = {1.0f, 0.7f, 0.4f, 0.0f};
  burst(engine, "BlastFlash", at, flash);
  // Smoke that rolls out slowly and rises while it thins.
  BurstShape smoke;
  smoke.count = 5;
  smoke.speedMin = 0.4f;
  smoke.speedMax = 1.4f;
  smoke.lifeMin = 0.6f;
  smoke.lifeMax = 1.0f;
  smoke.sizeMin = 0.7f;
  smoke.sizeMax = 1.1f;
  smoke.endSize = 1.5f;
  smoke.drag = 1.8f;
  // Particle::onFrame subtracts gravity from the upward speed, so a negative value makes the smoke
  // rise.
  smoke.gravity = -0.5f;
  smoke.spread = 0.3f;
  smoke.startColor = {0.3f, 0.27f, 0.25f, 0.55f};
  smoke.endColor = {0.55f, 0.52f, 0.48f, 0.0f};
  burst(engine, "Smoke", at, smoke);
  // Sparks flung out and falling.
  BurstShape sparks;
  sparks.count = 12;
  sparks.speedMin = 4.0f;
  sparks.speedMax = 8.5f;
  sparks.lifeMin = 0.35f;
  sparks.lifeMax = 0.75f;
  sparks.sizeMin = 0.6f;
  sparks.sizeMax = 1.0f;
  sparks.endSize = 0.3f;
  sparks.gravity = 7.0f;
  sparks.drag = 1.6f;
  sparks.startColor = {1.0f, 0.86f, 0.45f, 1.0f};
  sparks.endColor = {0.85f, 0.25f, 0.08f, 0.0f};
  burst(engine, "Spark", at, sparks);
  // Looked up by name at each blast; a scene without this object gets the particles but no shake.
  if (GameObject* s = engine.find("ScreenShake")) {
    if (auto* shake = s->getComponent<ScreenShake>()) shake->kick(0.12f);
  }
}

void glassMoment(Engine& engine, const std::vector<GameObject*>& shards, Vec2 at) {
  // A glint on each shard, where the light catches its face.
  BurstShape glint;
  glint.count = 1;
  glint.speedMin = 0.0f;
  glint.speedMax = 0.3f;
  glint.lifeMin = 0.45f;
  glint.lifeMax = 0.8f;
  glint.sizeMin = 0.8f;
  glint.sizeMax = 1.2f;
  glint.endSize = 0.1f;
  glint.twinkle = 0.5f;
  glint.startColor = {0.92f, 0.97f, 1.0f, 1.0f};
  glint.endColor = {0.85f, 0.95f, 1.0f, 0.0f};
  // At most four: each glint is a picture, and pictures are what the software window pays for.
  int glints = 0;
  for (GameObject* s : shards) {
    // The count goes up only for shards that exist, so null entries use up none of the four
    // glints.
    if (!s || glints++ >= 4) continue;
    auto* piece = s->getComponent<BreakablePiece>();
    // The glint belongs at the middle of the shard's shape, which need not be the object's own
    // position.
    const Vec2 c = piece ? s->localToWorld(piece->shapeRect().center()) : s->position();
    // No glint could be started, so the remaining shards are skipped; the dust below uses another
    // template and is still tried.
    if (burst(engine, "Glint", c, glint) == 0) break;
  }
  // Glass dust: tiny bright flecks thrown from the tap.
  BurstShape dust;
  dust.count = 6;
  dust.speedMin = 1.2f;
  dust.speedMax = 3.2f;
  dust.lifeMin = 0.3f;
  dust.lifeMax = 0.6f;
  dust.sizeMin = 0.3f;
  dust.sizeMax = 0.5f;
  dust.endSize = 0.4f;
  dust.gravity = 6.0f;
  dust.twinkle = 0.7f;
  dust.startColor = {0.62f, 0.84f, 0.98f, 1.0f};
  dust.endColor = {0.5f, 0.75f, 0.95f, 0.0f};
  burst(engine, "GlassDust", at, dust);
}

void candleMoment(Engine& engine, Vec2 wick) {
  BurstShape flash;
  flash.count = 1;
  flash.speedMin = flash.speedMax = 0.0f;
  flash.lifeMin = flash.lifeMax = 0.6f;
  flash.sizeMin = flash.sizeMax = 0.5f;
  flash.endSize = 4.0f;
  flash.startColor = {1.0f, 0.95f, 0.75f, 1.0f};
  flash.endColor = {1.0f, 0.7f, 0.3f, 0.0f};
  burst(engine, "CandleFlash", wick, flash);
  BurstShape sparks;
  sparks.count = 18;
  sparks.speedMin = 1.5f;
  sparks.speedMax = 4.5f;
  // Radians, about 20 to 160 degrees: the sparks fan upwards from the wick and none start
  // downwards.
  sparks.angleMin = 0.35f;
  sparks.angleMax = 2.8f;
  sparks.lifeMin = 0.5f;
  sparks.lifeMax = 1.0f;
  sparks.sizeMin = 0.5f;
  sparks.sizeMax = 0.9f;
  sparks.endSize = 0.2f;
  sparks.gravity = 4.0f;
  sparks.drag = 1.2f;
  sparks.startColor = {1.0f, 0.9f, 0.5f, 1.0f};
  sparks.endColor = {1.0f, 0.45f, 0.1f, 0.0f};
  burst(engine, "Spark", wick, sparks);
}

// ---- Screen shake ----

void ScreenShake::kick(float units) {
  // What is left of the running shake, falling evenly to 0. A weaker kick must not cut a stronger
  // shake short: halfway through a kick of 0.12 the rest is 0.06, so 0.05 is ignored and 0.12
  // starts over.
  const float left = time < duration ? strength * (1.0f - time / duration) : 0.0f;
  if (units < left) return;
  strength = units;
  time = 0.0f;
}

void ScreenShake::onStart() {
  // A time equal to duration means no shake is running; starting at 0 would count as one in
  // progress.
  time = duration;
  engine().camera().shake = {};
}

void ScreenShake::onFrame() {
  Camera& cam = engine().camera();
  if (time >= duration) {
    if (!(cam.shake == Vec2{})) cam.shake = {};
    return;
  }
  time += engine().clock().deltaTime;
  // Squared below, so the shake dies away softly; in the frame that passes duration k is 0 and the
  // camera lands exactly on no offset.
  const float k = std::max(0.0f, 1.0f - time / duration);
  const float amp = strength * k * k;
  // Two different frequencies keep the camera from sliding to and fro along one line.
  cam.shake = {amp * std::sin(time * 95.0f), amp * 0.8f * std::cos(time * 71.0f)};
}

void ScreenShake::onDestroy() {
  // The camera belongs to the engine, and after this no onFrame is left to clear an offset from a
  // shake cut short.
  engine().camera().shake = {};
}

// ---- The candle catching ----

namespace {
// The flame sprite's root (the wick) lies this share of its height below its centre.
constexpr float kFlameRoot = 104.0f / 128.0f - 0.5f;
}  // namespace

void FlameGrow::onCreate() {
  // The resting size and place are taken once, before any growth; taken at each activation they
  // would include the last run's growth.
  baseScale = gameObject().localScale();
  basePosition = gameObject().localPosition();
}

void FlameGrow::onActivate() {
  time = 0.0f;
}

void FlameGrow::onFrame() {
  // Both growth formulas below give 2.0 at 0.25 seconds (1.33 + 0.67), so the flame does not jump
  // where they meet.
  time += engine().clock().deltaTime;
  // Up to twice its size in a quarter second, then back to a steady third larger.
  const float grow =
      time < 0.25f ? 1.0f + time / 0.25f : 1.33f + 0.67f * std::exp(-(time - 0.25f) / 0.25f);
  const float flicker = 1.0f + 0.04f * std::sin(time * 17.0f);
  GameObject& o = gameObject();
  const Vec2 s{baseScale.x * grow, baseScale.y * grow * flicker};
  o.setLocalScale(s);
  if (auto* sprite = o.getComponent<SpriteRenderer>()) {
    // The root stays on the wick while the flame grows.
    const float lift = (s.y - baseScale.y) * sprite->size.y * kFlameRoot;
    // Scaling works about the centre, so the sprite is raised by as much as its root would sink:
    // at base scale 1 and height 1, doubling gives a lift of 0.3125.
    o.setLocalPosition({basePosition.x, basePosition.y + lift});
  }
  if (auto* light = o.getComponent<Light>()) {
    // The warm glow spreads over the field, then eases back to a steady candle light.
    const float spread = ease(time / 0.6f);
    light->radius = 0.8f + (glowRadius - 0.8f) * spread;
    // Starts at 0.7 and sinks towards 0.25; after 0.9 seconds it is about 0.42.
    light->intensity = 0.25f + 0.45f * std::exp(-time / 0.9f);
  }
}

// ---- Failure hint ----

bool RetryHint::outOfMoves() {
  // Ink below 1 counts as none, the same limit the controller uses for canPencil. A bomb still on
  // screen can yet change the outcome, so it counts as a move.
  const _Singleton& s = _Singleton::Instance();
  return s.BreakerRemnants < 1 && s.TimerBombRemnants < 1 && !(s.PencilRemnants >= 1.0f) &&
         s.BombsInScreen < 1;
}

void RetryHint::onStart() {
  restingFor = 0.0f;
  shown = false;
  fade_ = 0.0f;
  if (auto* label = gameObject().getComponent<Label>()) label->setAlpha(0.0f);
}

void RetryHint::onFrame() {
  const _Singleton& s = _Singleton::Instance();
  const float dt = engine().clock().deltaTime;
  if (s.GameCleared || s.TutorialOn) {
    shown = false;
    restingFor = 0.0f;
  } else if (FireBall) {
    const float y = FireBall->position().y;
    // The same fall-out rule as the controller's.
    const bool fallen = y < -30.0f || y > 30.0f;
    const auto* rb = FireBall->getComponent<RigidBody>();
    const bool resting = rb && rb->velocity().length() < restSpeed;
    // The rest must be unbroken: any movement, tool left or live bomb sets the time back to 0.
    restingFor = resting && outOfMoves() ? restingFor + dt : 0.0f;
    // Once shown, the hint stays even if the ball moves again; only a cleared level or a lesson
    // takes it away.
    if (fallen || restingFor >= restSeconds) shown = true;
  }
  if (shown && Replay) {
    if (auto* tw = Replay->getComponent<ScaleTween>(); tw && !tw->enabled()) tw->setEnabled(true);
  }
  // A full fade takes 0.4 seconds either way, and a change of mind carries on from the present
  // alpha.
  fade_ = std::clamp(fade_ + (shown ? dt : -dt) / 0.4f, 0.0f, 1.0f);
  if (auto* label = gameObject().getComponent<Label>()) label->setAlpha(fade_);
}

// ---- Ink spent ----

void InkSpentTrail::onStart() {
  shown = _Singleton::Instance().PencilRemnants;
}

void InkSpentTrail::onFrame() {
  const _Singleton& s = _Singleton::Instance();
  const float ink = std::clamp(s.PencilRemnants, 0.0f, 100.0f);
  const bool drawing =
      engine().input().touch.held && s.currentMenu == _Singleton::MenuSelect::Pencil;
  // Written as a negation so that a NaN is replaced too. While a stroke is being drawn neither
  // branch runs and the bar holds its value; afterwards it falls by four times the gap per second,
  // but at least 4, so the last bit does not crawl. A gap of 30 starts at 120 per second.
  if (!(shown >= ink)) {
    shown = ink;  // a new allotment
  } else if (!drawing) {
    // The spent share melts away once the finger lifts.
    shown =
        std::max(ink, shown - std::max(4.0f, (shown - ink) * 4.0f) * engine().clock().deltaTime);
  }
  if (auto* bar = gameObject().getComponent<ProgressBar>()) bar->setValue(shown / 100.0f);
}

// ---- Result counting up ----

void ScoreCountUp::onStart() {
  const _Singleton& s = _Singleton::Instance();
  const bool inTable =
      s.currentLevel >= 0 && static_cast<size_t>(s.currentLevel) < s.playerMaxScoreRecord.size();
  // -1 means the old best is unknown, and then no result is marked as a new best.
  previousBest = inTable ? intAt(s.playerMaxScoreRecord, s.currentLevel) : -1;
  // The result was kept as the best when the candle lit: a new best is one over the best
  // that stood before.
  if (const ClearedResult* cleared = clearedResult(); cleared && cleared->level == s.currentLevel)
    previousBest = cleared->bestBefore;
  newBest = false;
  shownValue = 0;
  target_ = from_ = 0;
  time_ = 0.0f;
  lastStep_ = 0;
  if (NewBestMark) NewBestMark->setActive(false);
  if (auto* label = gameObject().getComponent<Label>()) label->setText("");
}

void ScoreCountUp::onFrame() {
  const _Singleton& s = _Singleton::Instance();
  // The result is known once the total has settled (the result label takes it then).
  if (s.lateCount <= 10) return;
  const int64_t target = s.ResultScoreSum;
  if (target != target_) {
    // A total that changes later is counted on from the number on screen, not from 0 again.
    from_ = shownValue;
    target_ = target;
    time_ = 0.0f;
    lastStep_ = 0;
  }
  auto* sound = gameObject().getComponent<AudioSource>();
  if (shownValue != target_) {
    time_ += engine().clock().deltaTime;
    const float k = std::clamp(time_ / seconds, 0.0f, 1.0f);
    // The number moves in whole steps, each with a tick; a long frame that skips several steps
    // plays just one.
    const int step = static_cast<int>(k * static_cast<float>(steps));
    if (step > lastStep_) {
      lastStep_ = step;
      if (sound) sound->playOneShot("score_tick", 0.7f);
    }
    shownValue = from_ + static_cast<int64_t>(static_cast<double>(target_ - from_) *
                                              (static_cast<double>(step) / steps));
    if (k >= 1.0f) shownValue = target_;
    if (auto* label = gameObject().getComponent<Label>()) label->setText(groupedScore(shownValue));
    if (shownValue == target_) {
      const bool wasNew = newBest;
      // Equalling the old best is not enough, but an old best of 0 can be beaten by any positive
      // total.
      newBest = previousBest >= 0 && target_ > previousBest && target_ > 0;
      if (NewBestMark) NewBestMark->setActive(newBest);
      // If the total changes again and is still a new best, the fanfare is not repeated.
      if (newBest && !wasNew && sound) sound->playOneShot("score_up", 0.8f);
    }
  }
}

}  // namespace wick
