#pragma once
/// The part of a level the game is in, as the developer tools tell them apart: the menu, the run
/// over the board, the fight at the ship, the finale (merge and kick) and the end screens.

namespace app {

enum class PlayPhase { Menu, Run, Fight, Merge, Ended };
inline constexpr int kPlayPhaseCount = 5;

/// From the game manager's status and mode, and whether the level is over.
PlayPhase CurrentPlayPhase();
/// "menu", "run", "fight", "merge", "ended".
const char* PlayPhaseName(PlayPhase phase);

}  // namespace app
