#pragma once
// The lessons of levels 1, 11, 21 and 41: one behaviour on the lesson overlay that
// applies the current stage of its level's lesson every frame. It keeps no timer:
// a stage lasts exactly as long as the record's TutorialStage stays the same, and
// whatever raises the stage (the next button, a tool button, the last bomb going
// off, a stroke traced along the guide) is seen at the next frame.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace wick {

// How a stage treats one object of the overlay.
enum class StageShow : uint8_t {
  Leave,           // left as the last stage had it
  On,              // shown
  Off,             // hidden
  WhileEngineOff,  // shown exactly while the record's EngineSwitch is false
};

// One object's part of a stage: its visibility and, when given, its local position
// (set whether the object is shown or not).
struct StageObject {
  StageShow show = StageShow::Leave;
  std::optional<Vec2> at;
};

// One row of a lesson's stage table.
struct TutorialStageRow {
  int lesson;
  int stage;
  const char* term;
  bool tutorialOn;
  StageObject touchIcon, colliders, text, next, hinge, guide, gameCam;
};

// The stage `stage` of lesson `lesson` (1..4), or null when the lesson has none.
const TutorialStageRow* tutorialStageRow(int lesson, int stage);

class TutorialPanel : public Behaviour {
 public:
  WICK_CLONEABLE(TutorialPanel)
  int32_t Tutorial = 0;  // 0 none, 1..4 the lessons of levels 1, 11, 21 and 41
  GameObject* Replay = nullptr;
  GameObject* TouchiCon = nullptr;
  GameObject* DrawGuide = nullptr;
  GameObject* TutorialColliders = nullptr;
  GameObject* gameCamColliders = nullptr;
  GameObject* DrawGuideCollider = nullptr;
  GameObject* TutorialText = nullptr;
  GameObject* TutorialLabel = nullptr;
  GameObject* NextSprite = nullptr;
  GameObject* HingeSprite = nullptr;

  // The texts of the lessons in the current language, turned for display where the
  // language reads right to left.
  std::string Tutorial01Stage00() const { return textOf("Tutorial01Stage00"); }
  std::string Tutorial01Stage01() const { return textOf("Tutorial01Stage01"); }
  std::string Tutorial01Stage02() const { return textOf("Tutorial01Stage02"); }
  std::string Tutorial01Stage03() const { return textOf("Tutorial01Stage03"); }
  std::string Tutorial02Stage00() const { return textOf("Tutorial02Stage00"); }
  std::string Tutorial02Stage01() const { return textOf("Tutorial02Stage01"); }
  std::string Tutorial02Stage02() const { return textOf("Tutorial02Stage02"); }
  std::string Tutorial02Stage03() const { return textOf("Tutorial02Stage03"); }
  std::string Tutorial03Stage00() const { return textOf("Tutorial03Stage00"); }
  std::string Tutorial03Stage01() const { return textOf("Tutorial03Stage01"); }
  std::string Tutorial03Stage02() const { return textOf("Tutorial03Stage02"); }
  std::string Tutorial03Stage03() const { return textOf("Tutorial03Stage03"); }
  std::string Tutorial03Stage04() const { return textOf("Tutorial03Stage04"); }
  std::string Tutorial04Stage00() const { return textOf("Tutorial04Stage00"); }
  std::string Tutorial04Stage01() const { return textOf("Tutorial04Stage01"); }

  // Bound to the next button: the tap sound, then the next stage.
  void NextTouch();

  void onStart() override;
  void onFrame() override;

 private:
  static std::string textOf(const char* term);
  void apply(const TutorialStageRow& row);
};

// Moves its object gently back and forth along `direction` (UI units), around the
// place it was given when it first ran: the pointing hand's beckoning.
class TouchIconBob : public Behaviour {
 public:
  WICK_CLONEABLE(TouchIconBob)
  Vec2 direction{0.0f, 14.0f};
  float period = 1.1f;  // seconds for one beckon

  void onStart() override;
  void onFrame() override;

 private:
  Vec2 home_;
  double startedAt_ = 0.0;
};

}  // namespace wick
