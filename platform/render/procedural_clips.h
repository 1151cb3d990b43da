#pragma once
/// The characters' animation clips, written as functions of time rather than baked curves:
/// a few sines and key poses are all a low-poly figure needs to read at phone size.

#include <string_view>

#include "platform/render/character_pose.h"

namespace platform {

/// What a clip does once its time runs past its length.
enum class ClipEnd {
  Loop,          // starts over
  Hold,          // keeps its last pose
  ToLocomotion,  // hands back to idle or run, whichever the "Run" parameter asks for
};

/// A named clip: a pose for every time from 0 to `length`.
struct ProceduralClip {
  const char* name;
  /// Seconds: one cycle of a looping clip, the whole of any other.
  float length;
  ClipEnd end;
  /// Writes the pose at `time` (0..length) into `out`, which arrives at rest.
  void (*pose)(float time, CharacterPose& out);
};

/// The clip named `name` ("Idle", "Run", "Fly", "Kick", "Samba", "HipHop", "Fall"), or null.
const ProceduralClip* FindClip(std::string_view name);

/// The clip a character stands in.
const ProceduralClip& IdleClip();

/// The clip a character runs in.
const ProceduralClip& RunClip();

}  // namespace platform
