#pragma once
/// The save file in the persistent data folder: where it is, reading it back, writing it.

#include <string>

#include "game/flow/player_data.h"

namespace game {

struct SaveFile {
  /// The persistent data folder followed by "/gridswarmer.dat"; empty when the engine has no
  /// data folder (then nothing is read or written, and a save is reported as failed).
  static std::string FilePath();
  /// The record in the file, or a fresh one when there is none. A file that cannot be read as a
  /// record is set aside with a ".corrupt" suffix (a warning says so) and a fresh record is used.
  static PlayerData Load();
  /// Replaces the file with the record's one-line form, atomically. A failed write is logged as
  /// an error and play goes on; returns whether the file now holds the record.
  static bool Save(const PlayerData& data);
  /// Deletes the file, if there is one.
  static void Delete();
};

}  // namespace game
