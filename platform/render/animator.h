#pragma once
/// The animation controller of a character: a handful of states by name, each a procedural
/// clip, that pose the character's parts (`kCharacterPartNames`, found among the animator's
/// descendants) as offsets from the rest pose they had when first posed.
///
/// States: "Idle" (where it starts), "Run", "Fly", "Kick", "Samba", "HipHop", "Fall". The bool
/// parameter "Run" moves between idle and run; any other state is entered by `Play` and keeps
/// playing until the next `Play`, except "Kick", which hands back to idle or run when done,
/// and "Fall", which ends lying down and stays so. Every change of state cross-fades.
///
/// Animators advance in Phase::Animation by the scaled frame time while enabled; a disabled
/// animator leaves the parts where they are. Parts that are missing or gone are skipped.
///
/// The parts are what the picture shows, and nothing else reads them: they are posed only in
/// frames that are drawn (the renderer has a device). The clips advance every frame all the
/// same, so a drawn frame shows the pose it would have had; a run that draws nothing (headless)
/// skips the work only the picture needed.

#include <array>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/character_pose.h"

namespace platform {

struct ProceduralClip;

class Animator final : public ComponentOf<Animator, Component> {
 public:
  /// Seconds a change of state takes to blend from the old pose into the new clip.
  static constexpr float kCrossFadeSeconds = 0.15f;

  Animator();
  /// A copy starts at rest in "Idle" and finds the parts of its own object.
  Animator(const Animator& other);

  /// Cross-fades into `state` on `layer` (only layer 0 exists). With `fromStart` false, the
  /// state already playing carries on where it is. An unknown state or layer writes a
  /// warning to the log and changes nothing.
  void Play(std::string_view state, int layer = 0, bool fromStart = true);
  /// Sets a bool parameter; the only one is "Run". An unknown name writes a warning.
  void SetBool(std::string_view name, bool value);

  /// The state now playing (the one being faded into during a cross-fade).
  std::string_view currentState() const;
  /// Seconds the current state has played (it grows past a clip's length).
  float stateTime() const { return stateTime_; }

  /// Engine hooks: only an enabled animator is advanced.
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AnimatorSystem;

  // One named part as found, with the rest pose the clips are offsets from.
  struct Part {
    Ref<Transform> transform;
    Vec3 restPosition{0, 0, 0};
    Quat restRotation{1, 0, 0, 0};
  };

  // The last clip pose worked out this frame: characters that stand or run in step (bystanders
  // placed together idle in unison) share it instead of each working it out again.
  struct SharedPose {
    const ProceduralClip* clip = nullptr;
    float time = 0;
    CharacterPose pose;
  };

  void Advance(float deltaSeconds, SharedPose& shared, bool drawn);
  void Bind();
  void Enter(const ProceduralClip& clip);
  void Show(const CharacterPose& pose, bool drawn);
  void Apply(const CharacterPose& pose);

  const ProceduralClip* clip_;
  float stateTime_ = 0;
  float loopTime_ = 0;  // stateTime_ wrapped to the clip's length
  bool run_ = false;
  // The cross-fade starts from the pose at the moment of the change.
  CharacterPose fadeFrom_;
  float fadeTime_ = kCrossFadeSeconds;
  CharacterPose pose_;  // as last worked out; written to the parts when posed_

  bool bound_ = false;
  bool posed_ = false;  // the parts show pose_
  float bodyHeight_ = 1;
  std::array<Part, kCharacterPartCount> parts_;
};

}  // namespace platform
