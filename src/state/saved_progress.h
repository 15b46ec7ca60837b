#pragma once
// The keys of the save store and the loading of saved progress into the record.

#include "platform/store/save_store.h"
#include "state/game_state.h"

namespace wick {

// The save store of the running game (an in-memory one when none was given).
SaveStore& progressStore();

// Fills the record from the store, in the order the title scene needs: entry 0 of
// LevelCleared set, the best-score sum cleared, the eight progress keys loaded when
// present (skins outside their range ignored, a stored level below 1 read as 1),
// then the branch flags cleared and loaded.
void LoadSavedProgress(_Singleton& record, const SaveStore& store);

}  // namespace wick
