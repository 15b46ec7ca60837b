#include "tutorial/tutorial_panel.h"

#include <cmath>
#include <iterator>

#include "platform/engine/components.h"
#include "platform/services/localization.h"
#include "platform/ui/widgets.h"
#include "state/game_state.h"

namespace wick {

// ---- The stage tables ----

namespace {

constexpr StageObject leave{};
constexpr StageObject on{StageShow::On, std::nullopt};
constexpr StageObject off{StageShow::Off, std::nullopt};
constexpr StageObject onAt(float x, float y) {
  return {StageShow::On, Vec2{x, y}};
}
constexpr StageObject offAt(float x, float y) {
  return {StageShow::Off, Vec2{x, y}};
}

// Where the pointing hand goes: the three tool buttons of the tool bar.
constexpr float kToolY = -650.0f;
constexpr float kBreakerX = -157.0f;
constexpr float kTimerBombX = 117.0f;
constexpr float kPencilX = 420.0f;

// Columns: lesson, stage, term, TutorialOn; then the pointing icon, the collider
// group, the text box, the next button, the hinge picture, the guide with its
// trigger areas and the collider group over the play field (world units).
const TutorialStageRow kStages[] = {
    // Lesson 1 (level 1): the breaker.
    {1, 0, "Tutorial01Stage00", true, leave, onAt(0, -1), onAt(0, 480), on, off, leave, leave},
    {1, 1, "Tutorial01Stage01", true, leave, onAt(0, -1), onAt(0, 480), on, on, leave, leave},
    {1, 2, "Tutorial01Stage02", true, onAt(kBreakerX, kToolY), onAt(-300, -700), onAt(0, -300), off,
     off, leave, leave},
    {1, 3, "Tutorial01Stage03", false, onAt(117, 140), onAt(0, 75), onAt(0, 480), off, off, leave,
     leave},
    // Lesson 2 (level 11): the timer bomb, then the breaker.
    {2, 0, "Tutorial02Stage00", true, onAt(kTimerBombX, kToolY), onAt(0, -700), onAt(0, -300), off,
     off, leave, leave},
    {2, 1, "Tutorial02Stage01", false, onAt(117, -230), onAt(0, -290), onAt(0, 40), off, off, leave,
     onAt(0, -0.4f)},
    {2, 2, "Tutorial02Stage02", true, onAt(kBreakerX, kToolY), onAt(-300, -700), onAt(0, -300), off,
     off, leave, off},
    {2, 3, "Tutorial02Stage03", false, onAt(117, 70), onAt(0, -25), onAt(0, 430), off, off, leave,
     off},
    // Lesson 3 (level 21): drawing along the guide, then the breaker.
    {3, 0, "Tutorial03Stage00", true, off, onAt(0, 280), onAt(0, 280), on, off, off, leave},
    {3, 1, "Tutorial03Stage01", true, onAt(kPencilX, kToolY), onAt(300, -700), onAt(0, -300), off,
     off, off, off},
    {3, 2, "Tutorial03Stage02", true, offAt(420, -750), onAt(0, 0), onAt(0, 280), off, off, on, on},
    {3, 3, "Tutorial03Stage03", true, onAt(kBreakerX, kToolY), onAt(-300, -700), onAt(0, -300), off,
     off, off, off},
    {3, 4, "Tutorial03Stage04", false, onAt(20, 620), onAt(-105, 600), onAt(0, 280), off, off, off,
     off},
    // Lesson 4 (level 41): the engine switch.
    {4, 0, "Tutorial04Stage00", true, offAt(-167, 345), onAt(-105, 600), onAt(0, 560), on, off, off,
     off},
    {4,
     1,
     "Tutorial04Stage01",
     false,
     {StageShow::WhileEngineOff, Vec2{-167, 345}},
     offAt(-105, 600),
     offAt(0, 560),
     off,
     off,
     off,
     off},
};

// The stage places are given for the 1080 x 1920 design screen. On another shape a
// place on the tool bar moves with the bar (it keeps to the screen's bottom edge),
// and any other place keeps to the point of the level it shows.
constexpr float kToolBarTop = -576.0f;
Vec2 onThisScreen(const Camera& cam, Vec2 design) {
  if (design.y <= kToolBarTop) {
    return {design.x, design.y - (cam.uiHeight() - Camera::kUiDesignHeight) * 0.5f};
  }
  return cam.screenToUi(cam.worldToScreen(design * (1.0f / WorldLock::kDesignPixelsPerUnit)));
}

// `onScreen`: the place is one of the overlay's own (UI, on the design screen);
// otherwise it is local to a parent, or in world units, and taken as it is.
void applyTo(GameObject* o, const StageObject& how, bool engineOn, bool onScreen = false) {
  if (!o) return;
  if (how.at) {
    o->setLocalPosition(onScreen ? onThisScreen(o->engine().camera(), *how.at) : *how.at);
  }
  switch (how.show) {
    case StageShow::Leave:
      break;
    case StageShow::On:
      o->setActive(true);
      break;
    case StageShow::Off:
      o->setActive(false);
      break;
    case StageShow::WhileEngineOff:
      o->setActive(!engineOn);
      break;
  }
}

}  // namespace

const TutorialStageRow* tutorialStageRow(int lesson, int stage) {
  for (const TutorialStageRow& row : kStages) {
    if (row.lesson == lesson && row.stage == stage) return &row;
  }
  return nullptr;
}

// ---- TutorialPanel ----

std::string TutorialPanel::textOf(const char* term) {
  return localization().display(term);
}

void TutorialPanel::NextTouch() {
  if (auto* tap = gameObject().getComponent<AudioSource>()) tap->play();
  _Singleton::Instance().TutorialStage += 1;
}

void TutorialPanel::onStart() {
  _Singleton& s = _Singleton::Instance();
  Tutorial = 0;
  s.TutorialStage = 0;
  for (GameObject* o : {Replay, TouchiCon, DrawGuide, TutorialColliders, TutorialText,
                        DrawGuideCollider, gameCamColliders}) {
    if (o) o->setActive(false);
  }
  switch (s.currentLevel) {
    case 1:
      Tutorial = 1;
      break;
    case 11:
      Tutorial = 2;
      break;
    case 21:
      Tutorial = 3;
      break;
    case 41:
      Tutorial = 4;
      break;
    default:
      return;
  }
  s.TutorialStage = 0;
}

void TutorialPanel::onFrame() {
  _Singleton& s = _Singleton::Instance();
  // Lessons 1..3 run until their level has been cleared once; lesson 4 every time.
  const bool runs =
      (Tutorial >= 1 && Tutorial <= 3 && !flagAt(s.TutorialOnce, Tutorial - 1)) || Tutorial == 4;
  if (!runs) {
    if (Replay) Replay->setActive(false);
    return;
  }
  if (Replay) Replay->setActive(true);
  if (const TutorialStageRow* row = tutorialStageRow(Tutorial, s.TutorialStage)) apply(*row);
}

void TutorialPanel::apply(const TutorialStageRow& row) {
  _Singleton& s = _Singleton::Instance();
  s.TutorialOn = row.tutorialOn;
  const bool engineOn = s.EngineSwitch;
  applyTo(TouchiCon, row.touchIcon, engineOn, true);
  applyTo(TutorialColliders, row.colliders, engineOn, true);
  applyTo(TutorialText, row.text, engineOn, true);
  applyTo(NextSprite, row.next, engineOn);
  applyTo(HingeSprite, row.hinge, engineOn);
  applyTo(DrawGuide, row.guide, engineOn);
  applyTo(DrawGuideCollider, row.guide, engineOn);
  applyTo(gameCamColliders, row.gameCam, engineOn);
  if (TutorialLabel) {
    if (auto* label = TutorialLabel->getComponent<Label>()) label->setText(textOf(row.term));
  }
  // Lesson 2, stage 1: on once every bomb has been dropped and has gone off.
  if (row.lesson == 2 && row.stage == 1 && s.TimerBombRemnants + s.BombsInScreen <= 0) {
    s.TutorialStage += 1;
  }
}

// ---- TouchIconBob ----

void TouchIconBob::onStart() {
  home_ = gameObject().localPosition();
  startedAt_ = engine().clock().time;
}

void TouchIconBob::onFrame() {
  constexpr float kTwoPi = 6.2831853f;
  const float t = static_cast<float>(engine().clock().time - startedAt_);
  const float k = 0.5f - 0.5f * std::cos(kTwoPi * t / period);
  gameObject().setLocalPosition(home_ + direction * k);
}

}  // namespace wick
