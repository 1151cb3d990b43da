// The save file's reader: any text is read or refused without a crash, and whatever it reads
// writes back to a text that reads to the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/flow/player_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const game::LoadedPlayerData loaded = game::FromSaveText(text);
  if (!loaded.readable) return 0;
  const game::LoadedPlayerData again = game::FromSaveText(game::ToSaveText(loaded.data));
  if (!again.readable || !again.keepsEverything || !(again.data == loaded.data)) std::abort();
  return 0;
}
