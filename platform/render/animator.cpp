#include "platform/render/animator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/procedural_clips.h"
#include "platform/render/render_checks.h"
#include "platform/render/render_system.h"

namespace platform {

/// Advances every enabled animator once a frame, in the order they were enabled.
class AnimatorSystem final : public EngineSystem {
 public:
  explicit AnimatorSystem(Engine& engine) : engine_(engine), render_(engine.System<RenderSystem>()) {
    animators_.reserve(1024);  // a level's characters, several times over: enabling one allocates nothing
    engine.AddPhaseHook(Phase::Animation, [this] { AdvanceAll(); });
  }

  void Add(Animator& animator) { animators_.push_back(&animator); }
  void Remove(Animator& animator) { std::erase(animators_, &animator); }

 private:
  void AdvanceAll() {
    const float dt = engine_.time().deltaTime;
    const bool drawn = render_.drawing();
    shared_.clip = nullptr;
    for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->Advance(dt, shared_, drawn);
  }

  Engine& engine_;
  const RenderSystem& render_;  // made before this system, so it goes after it
  std::vector<Animator*> animators_;
  Animator::SharedPose shared_;
};

namespace {

constexpr std::string_view kRunParameter = "Run";

// The descendant named `name`, nearer levels first.
Transform* FindDescendant(const Transform& parent, std::string_view name) {
  for (Transform* child : parent.children()) {
    if (child->gameObject().name() == name) return child;
  }
  for (Transform* child : parent.children()) {
    if (Transform* found = FindDescendant(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

Animator::Animator() : clip_(&IdleClip()) {}

Animator::Animator(const Animator& other) : ComponentOf<Animator, Component>(other), clip_(&IdleClip()) {}

void Animator::Play(std::string_view state, int layer, bool fromStart) {
  if (layer != 0) {
    render_checks::Warn(*this, "Animator", "no layer " + std::to_string(layer) + " (only layer 0)");
    return;
  }
  const ProceduralClip* clip = FindClip(state);
  if (!clip) {
    render_checks::Warn(*this, "Animator", "no state '" + std::string(state) + "'");
    return;
  }
  if (clip == clip_ && !fromStart) return;
  Enter(*clip);
}

void Animator::SetBool(std::string_view name, bool value) {
  if (name != kRunParameter) {
    render_checks::Warn(*this, "Animator", "no parameter '" + std::string(name) + "'");
    return;
  }
  run_ = value;
}

std::string_view Animator::currentState() const { return clip_->name; }

void Animator::OnEnable() { gameObject().engine().System<AnimatorSystem>().Add(*this); }

void Animator::OnDisable() {
  gameObject().engine().System<AnimatorSystem>().Remove(*this);
  // Left where they are, the parts show the pose it stopped in, drawn or not.
  if (bound_ && !posed_) Apply(pose_);
}

void Animator::Advance(float deltaSeconds, SharedPose& shared, bool drawn) {
  // Stopped time (a paused game) leaves every pose exactly as it is.
  if (!(deltaSeconds > 0)) return;
  if (!bound_) Bind();
  if (clip_ == &IdleClip() && run_) Enter(RunClip());
  if (clip_ == &RunClip() && !run_) Enter(IdleClip());

  stateTime_ += deltaSeconds;
  loopTime_ += deltaSeconds;
  fadeTime_ += deltaSeconds;
  if (clip_->end == ClipEnd::ToLocomotion && stateTime_ >= clip_->length) Enter(run_ ? RunClip() : IdleClip());

  // A looping clip's time wraps as it goes: a division per character per frame costs more
  // than the pose it picks.
  if (loopTime_ >= clip_->length) loopTime_ = std::fmod(loopTime_, clip_->length);
  const float t = clip_->end == ClipEnd::Loop ? loopTime_ : std::min(stateTime_, clip_->length);
  // A clip's pose depends on its time alone.
  if (shared.clip != clip_ || shared.time != t) {
    shared.clip = clip_;
    shared.time = t;
    shared.pose = CharacterPose{};
    clip_->pose(t, shared.pose);
  }
  const CharacterPose& target = shared.pose;
  if (fadeTime_ < kCrossFadeSeconds) {
    Show(Blend(fadeFrom_, target, glm::smoothstep(0.0f, kCrossFadeSeconds, fadeTime_)), drawn);
  } else {
    Show(target, drawn);
  }
}

void Animator::Show(const CharacterPose& pose, bool drawn) {
  if (drawn) {
    Apply(pose);
    return;
  }
  // Nobody sees this frame: the pose is kept for the cross-fades, and the parts are all posed
  // on the next frame that is drawn.
  pose_ = pose;
  posed_ = false;
}

void Animator::Bind() {
  bound_ = true;
  posed_ = false;
  for (std::size_t i = 0; i < kCharacterPartCount; ++i) {
    Transform* t = FindDescendant(transform(), kCharacterPartNames[i]);
    if (t) parts_[i] = {t, t->localPosition(), t->localRotation()};
  }
  // A body at or below the origin gives no measure of size; shifts are then in plain units.
  const Part& body = parts_[static_cast<std::size_t>(CharacterPart::Body)];
  if (body.transform && body.restPosition.y > 0) bodyHeight_ = body.restPosition.y;
}

void Animator::Enter(const ProceduralClip& clip) {
  fadeFrom_ = pose_;
  fadeTime_ = 0;
  clip_ = &clip;
  stateTime_ = 0;
  loopTime_ = 0;
}

// Only what changed is written: most clips leave some parts still (idle legs, unshifted
// arms), and each write dirties the part and everything hanging under it.
void Animator::Apply(const CharacterPose& pose) {
  for (std::size_t i = 0; i < kCharacterPartCount; ++i) {
    Transform* t = parts_[i].transform.Get();
    if (!t) continue;
    const PartPose& now = pose.parts[i];
    const PartPose& was = pose_.parts[i];
    if (!posed_ || now.rotation != was.rotation) t->SetLocalRotation(parts_[i].restRotation * now.rotation);
    if (!posed_ || now.offset != was.offset) t->SetLocalPosition(parts_[i].restPosition + now.offset * bodyHeight_);
  }
  pose_ = pose;
  posed_ = true;
}

}  // namespace platform
