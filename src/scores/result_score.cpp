#include "scores/result_score.h"

#include <optional>

#include "platform/services/localization.h"
#include "platform/ui/widgets.h"
#include "state/game_state.h"
#include "state/saved_progress.h"

namespace wick {

int32_t wholeInk(float ink) {
  // The ink bar never holds more than 100; the bound only keeps a broken value
  // from overflowing the conversion.
  if (!(ink > 0.0f)) return 0;
  if (ink > 1.0e6f) return 1000000;
  return static_cast<int32_t>(ink);
}

int32_t pointsFor(int32_t left, int32_t level) {
  return left * level * 10;
}

namespace {
std::optional<ClearedResult> lastCleared;
}  // namespace

const ClearedResult* clearedResult() {
  return lastCleared ? &*lastCleared : nullptr;
}

void forgetClearedResult() {
  lastCleared.reset();
}

void countResultAtClear() {
  _Singleton& s = _Singleton::Instance();
  s.BreakerSum = pointsFor(s.BreakerRemnants, s.currentLevel);
  s.TimerBombSum = pointsFor(s.TimerBombRemnants, s.currentLevel);
  s.PencilSum = pointsFor(wholeInk(s.PencilRemnants), s.currentLevel);
  s.TotalSum = s.BreakerSum + s.TimerBombSum + s.PencilSum;
  s.ResultScoreSum = s.TotalSum;
  const int level = s.currentLevel;
  lastCleared = ClearedResult{level, -1};
  // Levels past the best-result table (61..80) keep no best result.
  if (level < 0 || static_cast<size_t>(level) >= s.playerMaxScoreRecord.size()) return;
  lastCleared->bestBefore = intAt(s.playerMaxScoreRecord, level);
  if (lastCleared->bestBefore < s.ResultScoreSum) {
    setIntAt(s.playerMaxScoreRecord, level, s.ResultScoreSum);
    progressStore().saveIntArray("playerMaxScoreRecord", s.playerMaxScoreRecord);
  }
  int64_t sum = 0;
  for (int32_t best : s.playerMaxScoreRecord) sum += best;
  // The record holds a 32-bit sum; a damaged save wraps instead of overflowing.
  s.playerMaxScoreSUMRecord = static_cast<int32_t>(sum);
}

std::string groupedScore(int64_t value) {
  return formatGrouped(value, localization().groupSeparator());
}

void ScoreLabels::showText(const std::string& text) {
  if (auto* label = gameObject().getComponent<Label>()) label->setText(text);
}

void ScoreLabels::onStart() {
  _Singleton& s = _Singleton::Instance();
  s.ADWatchedOn = false;
  s.lateCount = 0;
  oneTimeMaxScore = true;
  oneTimeResult = true;
  oneTimeADs = true;
  oneTimeMaxSUMscore = true;
}

void ScoreLabels::onFrame() {
  _Singleton& s = _Singleton::Instance();
  const std::string& job = gameObject().name;
  const int32_t v = s.currentLevel * 10;

  // ---- First part: the sums follow the leftovers every frame ----
  if (job == "CurrentLevelLabel") {
    showText(std::to_string(v));
  } else if (job == "BreakerSumLabel") {
    s.BreakerSum = pointsFor(s.BreakerRemnants, s.currentLevel);
    showText(std::to_string(s.BreakerSum));
  } else if (job == "TimerBombSumLabel") {
    s.TimerBombSum = pointsFor(s.TimerBombRemnants, s.currentLevel);
    showText(std::to_string(s.TimerBombSum));
  } else if (job == "PencilSumLabel") {
    TempPencilRemnants = wholeInk(s.PencilRemnants);
    s.PencilSum = pointsFor(TempPencilRemnants, s.currentLevel);
    showText(std::to_string(s.PencilSum));
  } else if (job == "TotalScore") {
    s.TotalSum = s.BreakerSum + s.TimerBombSum + s.PencilSum;
    showText(std::to_string(s.TotalSum));
    s.lateCount += 1;
  }

  // ---- Second part: once the total has settled for ten frames ----
  if (s.lateCount <= 10) return;

  if (job == "ResultScore") {
    if (oneTimeResult) {
      s.ResultScoreSum = s.TotalSum;
      showText(groupedScore(s.ResultScoreSum));
      oneTimeResult = false;
      return;
    }
    // A rewarded video raises the result later: show it while one was watched.
    if (s.ADWatchedOn) showText(groupedScore(s.ResultScoreSum));
  } else if (job == "MaxScore Label") {
    // The comparison needs this level's result, which the result label takes on
    // its first settled frame; wait for it when it has not run yet.
    if (GameObject* r = engine().find("ResultScore")) {
      auto* result = r->getComponent<ScoreLabels>();
      if (result && result->isActiveAndEnabled() && result->oneTimeResult) return;
    }
    if (oneTimeMaxScore) {
      bestResultUpdate();
      oneTimeMaxScore = false;
    }
    if (s.ADWatchedOn && oneTimeADs) {
      const bool inTable = s.currentLevel >= 0 &&
                           static_cast<size_t>(s.currentLevel) < s.playerMaxScoreRecord.size();
      if (!inTable || intAt(s.playerMaxScoreRecord, s.currentLevel) < s.ResultScoreSum) {
        bestResultUpdate();
        oneTimeADs = false;
      }
    }
  } else if (job == "MaxScoreSUM Label") {
    if (oneTimeMaxSUMscore) {
      int64_t sum = 0;
      for (int32_t best : s.playerMaxScoreRecord) sum += best;
      // The record holds a 32-bit sum; a damaged save wraps instead of overflowing.
      s.playerMaxScoreSUMRecord = static_cast<int32_t>(sum);
      oneTimeMaxSUMscore = false;
    }
    showText(groupedScore(s.playerMaxScoreSUMRecord));
  }
}

void ScoreLabels::bestResultUpdate() {
  _Singleton& s = _Singleton::Instance();
  const int level = s.currentLevel;
  if (level < 0 || static_cast<size_t>(level) >= s.playerMaxScoreRecord.size()) {
    // Levels past the best-result table (61..80, reached from level 60) have no
    // entry: the label shows this result and nothing is stored.
    showText(groupedScore(s.ResultScoreSum));
  } else {
    if (intAt(s.playerMaxScoreRecord, level) < s.ResultScoreSum) {
      setIntAt(s.playerMaxScoreRecord, level, s.ResultScoreSum);
      progressStore().saveIntArray("playerMaxScoreRecord", s.playerMaxScoreRecord);
    }
    showText(groupedScore(intAt(s.playerMaxScoreRecord, level)));
  }
  oneTimeMaxSUMscore = true;
}

}  // namespace wick
