#pragma once
// The player is told when progress stops reaching the disk (full, or the file can no
// longer be written): the first time in a run the store cannot take a step, a toast
// says so; later failures of the run say nothing more. What was not stored stays in the
// store's memory and is written with the next step once there is room.
namespace engine {
class PrefStore;
}
namespace Localisation {
class LanguageManager;
}

namespace Services {

// Sets `store`'s failure hook for the whole run.
// `toldAtStart`: start-up already said that progress cannot be saved (a full disk when the
// store was opened), so a failing step says nothing more.
// The toast is in `languages`' language, while they live.
void WatchStoreWrites(engine::PrefStore& store, Localisation::LanguageManager& languages, bool toldAtStart = false);

}  // namespace Services
