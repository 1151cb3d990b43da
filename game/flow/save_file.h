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
  /// record (not JSON, no read permission, not a regular file, far too large) is set aside with a
  /// ".corrupt" suffix, numbered so no older one is replaced (a warning says so), and a fresh
  /// record is used. Temporary files of saves cut short are removed first.
  static PlayerData Load();
  /// Replaces the file with the record's one-line form, atomically. When the file holds values
  /// the record does not (a key of the wrong type or unknown), a numbered ".corrupt" copy of it is
  /// kept first; a file that still cannot be read is set aside, never overwritten. A failed write
  /// is logged as an error and play goes on; returns whether the file now holds the record.
  static bool Save(const PlayerData& data);
  /// Deletes the file, if there is one.
  static void Delete();
};

}  // namespace game
