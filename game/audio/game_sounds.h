#pragma once
/// How each of the game's sounds and its two music loops is made, as tones for the
/// synthesiser. Rendered at start-up when there is a device to play them; nothing is loaded.

#include <vector>

#include "platform/audio/audio_system.h"

namespace game {

/// The effects by the names the cues play, the interface click and the tracks "menu" and "play".
std::vector<platform::SoundRecipe> GameSounds();

}  // namespace game
