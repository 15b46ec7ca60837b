/*
 * Puts the nine tree prizes on screen by polling shared state in _Singleton, so no behaviour here
 * calls another. RankingTreeScore sets treeBranchDones and PrizeState; a won prize's button sets
 * PrizeState too, and the panel's picture and text follow whichever prize it names. The badge does
 * not use those flags: it compares the growth with kTreeThresholds itself and keeps its own saved
 * one-time flags.
 */
#include "scores/prizes.h"

#include "platform/ui/widgets.h"
#include "scores/ranking_tree.h"
#include "state/game_state.h"
#include "state/saved_progress.h"
#include "title/localized_text.h"

namespace wick {

// The order is fixed by other code: an entry's index is also its place in treeBranchDones and
// kTreeThresholds. MedalTitle relies on 0, 4 and 8 being the medals and the trophy, and
// PrizeButton on 8 being the box.
const std::array<PrizeInfo, 9> kPrizes = {{
    {"Prize BronzeMedal", "BronzeMedal", 420.0f, 747.0f, "Reward01"},
    {"Prize Papyrus1", "Papyrus_BackGround02", 800.0f, 800.0f, "Reward02"},
    {"Prize Slate", "Slate", 650.0f, 924.0f, "Reward03"},
    {"Prize TransparentMarble", "Marble_PrizePanel", 512.0f, 512.0f, "Reward04"},
    {"Prize SilverMedal", "SilverMedal", 420.0f, 747.0f, "Reward05"},
    {"Prize Papyrus2", "Papyrus_BackGround03", 800.0f, 800.0f, "Reward06"},
    {"Prize BombSmile", "BombSmile", 512.0f, 512.0f, "Reward07"},
    {"Prize Papyrus3", "Papyrus_BackGround04", 800.0f, 800.0f, "Reward08"},
    {"Prize TreasureBox", "Trophy 1", 700.0f, 700.0f, "Reward09"},
}};

std::optional<int> prizeBranchOfButton(const std::string& objectName) {
  for (size_t k = 0; k < kPrizes.size(); ++k) {
    if (objectName == kPrizes[k].buttonName) return static_cast<int>(k);
  }
  return std::nullopt;
}

namespace {

// The prize PrizeState names (1..9), or null for any other value.
const PrizeInfo* currentPrize() {
  const int32_t p = _Singleton::Instance().PrizeState;
  return p >= 1 && p <= 9 ? &kPrizes[static_cast<size_t>(p - 1)] : nullptr;
}

}  // namespace

// ---- Prize buttons ----

void PrizeButton::onFrame() {
  const auto k = prizeBranchOfButton(gameObject().name);
  // A button whose prize is not won yet keeps the look and state it was built with.
  if (!k || !flagAt(_Singleton::Instance().treeBranchDones, *k)) return;
  GameObject& o = gameObject();
  if (auto* b = o.getComponent<Button>()) b->setEnabled(true);
  if (auto* tw = o.getComponent<ScaleTween>()) tw->setEnabled(false);
  if (auto* sw = o.getComponent<SpriteWidget>()) {
    sw->color = Color::white(1.0f);
    if (*k == 8) sw->sprite = "TreasureBoxOpen UI";
  }
}

void PrizeButton::PrizePanel() {
  const auto k = prizeBranchOfButton(gameObject().name);
  if (k && flagAt(_Singleton::Instance().treeBranchDones, *k)) {
    // Stored one-based, because currentPrize reads 0 as no prize: the silver medal at index 4
    // becomes 5.
    _Singleton::Instance().PrizeState = *k + 1;
  }
  if (RankingBoardPrize) RankingBoardPrize->setActive(true);
}

// ---- Prize panels ----

void PrizeSprite::onFrame() {
  const PrizeInfo* p = currentPrize();
  auto* sw = gameObject().getComponent<SpriteWidget>();
  // With no valid PrizeState the widget keeps its last picture and size.
  if (!p || !sw) return;
  sw->sprite = p->sprite;
  sw->setWidth(p->width);
  sw->setHeight(p->height);
}

void PrizeExplanation::onStart() {
  localize = gameObject().getComponent<LocalizedText>();
}

void PrizeExplanation::onFrame() {
  const PrizeInfo* p = currentPrize();
  if (p && localize) localize->setTerm(p->term);
}

// ---- Medal row ----

void MedalTitle::onFrame() {
  const _Singleton& s = _Singleton::Instance();
  const bool B = flagAt(s.treeBranchDones, 0);
  const bool S = flagAt(s.treeBranchDones, 4);
  const bool G = flagAt(s.treeBranchDones, 8);
  const std::string& name = gameObject().name;
  float alpha = 0.0f;
  float x = 0.0f;
  // The row stays centred as it fills: bronze alone sits at 0, bronze and silver at -64 and 64,
  // and all three at -128, 128 and 0 for the trophy. Flags out of that order, such as silver
  // without bronze, show no medal.
  if (name == "BronzeMedal") {
    if (B && S && G) {
      alpha = 1.0f;
      x = -128.0f;
    } else if (B && S) {
      alpha = 1.0f;
      x = -64.0f;
    } else if (B && !S && !G) {
      alpha = 1.0f;
    }
  } else if (name == "SilverMedal") {
    if (B && S && G) {
      alpha = 1.0f;
      x = 128.0f;
    } else if (B && S) {
      alpha = 1.0f;
      x = 64.0f;
    }
  } else if (name == "GoldenTrophy") {
    if (B && S && G) alpha = 1.0f;
  } else {
    return;
  }
  // A medal not won is hidden by zero alpha, so its object stays active and keeps checking the
  // flags.
  if (auto* sw = gameObject().getComponent<SpriteWidget>()) sw->color = Color::white(alpha);
  gameObject().setLocalPosition({x, 0.0f});
}

// ---- New-prize badge ----

void RankingAnnouncement::onCreate() {
  SaveStore& store = progressStore();
  // True means not counted yet, so a player without a saved array starts with all nine prizes
  // still to count.
  oneTime.assign(9, true);
  if (auto v = store.loadBoolArray("RankingAnnounceBool")) oneTime = *v;
  if (auto v = store.loadInt("RankingAnnouncement"))
    _Singleton::Instance().RankingAnnouncement = *v;
}

void RankingAnnouncement::onStart() {
  // Read once per start; a record that changes later does not reach the loop in onFrame until the
  // next start.
  playerMaxScoreSumRecord = treeGrowthOf(_Singleton::Instance().playerMaxScoreSUMRecord);
}

void RankingAnnouncement::onFrame() {
  _Singleton& s = _Singleton::Instance();
  if (auto* label = gameObject().getComponent<Label>()) {
    if (s.RankingAnnouncement <= 0) {
      // Only the label is switched off, as this object must go on counting below.
      label->setEnabled(false);
    } else {
      label->setEnabled(true);
      label->setText(std::to_string(s.RankingAnnouncement));
    }
  }
  for (int k = 0; k < 9; ++k) {
    // A sum of 10000 gives growth 0.25, which passes 0.05, 0.115 and 0.195, so the first frame
    // adds three. Clearing and saving each flag keeps a prize from being counted again in later
    // frames or sessions.
    if (playerMaxScoreSumRecord > kTreeThresholds[static_cast<size_t>(k)] && flagAt(oneTime, k)) {
      s.RankingAnnouncement += 1;
      SaveStore& store = progressStore();
      store.saveInt("RankingAnnouncement", s.RankingAnnouncement);
      setFlagAt(oneTime, k, false);
      store.saveBoolArray("RankingAnnounceBool", oneTime);
    }
  }
}

void BadgeBackdrop::onFrame() {
  if (auto* sw = gameObject().getComponent<SpriteWidget>()) {
    sw->setEnabled(_Singleton::Instance().RankingAnnouncement > 0);
  }
}

// ---- Thanks panel ----

void ThanksForPlaying::onCreate() {
  if (thanksForPlaying) thanksForPlaying->setActive(false);
}

void ThanksForPlaying::onActivate() {
  if (thanksForPlaying) thanksForPlaying->setActive(true);
}

}  // namespace wick
