#include "platform/render/procedural_clips.h"

#include <array>
#include <cmath>
#include <span>

namespace platform {

namespace {

// Angles are in degrees about the part's own axes. With the character facing +z, a negative
// turn about x swings an arm or leg forward and a positive one leans the body forward; a
// negative turn about z lifts the left arm (-x side) out sideways.

constexpr float kTwoPi = 6.28318531f;

using P = CharacterPart;

// The same turn as `Euler`, minus the work for the axes a pose leaves alone (and the product
// with no turn at all before the first): most turn about one axis or two, and a crowd
// evaluates hundreds of them a frame.
Quat Turn(float x, float y, float z) {
  Quat q(1, 0, 0, 0);
  bool turned = false;
  const auto then = [&](float degrees, const Vec3& axis) {
    const Quat step = glm::angleAxis(glm::radians(degrees), axis);
    q = turned ? q * step : step;
    turned = true;
  };
  if (y != 0) then(y, kUp);
  if (x != 0) then(x, kRight);
  if (z != 0) then(z, kForward);
  return q;
}
Quat Turn(const Vec3& degrees) { return Turn(degrees.x, degrees.y, degrees.z); }

float Phase(float time, float length) { return kTwoPi * time / length; }

void Idle(float time, CharacterPose& out) {
  const float s = std::sin(Phase(time, 2.4f));
  out[P::Body].offset = {0, 0.012f * s, 0};
  out[P::Body].rotation = Turn(1.5f * s, 0, 0);
  out[P::Head].rotation = Turn(-2 * s, 0, 0);
  out[P::ArmL].rotation = Turn(0, 0, -(5 + 2 * s));
  out[P::ArmR].rotation = Turn(0, 0, 5 + 2 * s);
}

void Run(float time, CharacterPose& out) {
  const float phase = Phase(time, 0.5f);
  const float s = std::sin(phase);
  // The body rises twice a stride, as each foot pushes off.
  out[P::Body].offset = {0, 0.07f * std::fabs(std::cos(phase)), 0};
  out[P::Body].rotation = Turn(12, 8 * s, 0);
  out[P::Head].rotation = Turn(-8, -6 * s, 0);
  // Each arm swings against the leg on its side.
  out[P::ArmL].rotation = Turn(50 * s, 0, -8);
  out[P::ArmR].rotation = Turn(-50 * s, 0, 8);
  out[P::LegL].rotation = Turn(-45 * s, 0, 0);
  out[P::LegR].rotation = Turn(45 * s, 0, 0);
}

void Fly(float time, CharacterPose& out) {
  const float phase = Phase(time, 0.8f);
  const float s = std::sin(phase);
  // Stretched out flat, arms ahead, legs fluttering behind.
  out[P::Body].offset = {0, 0.1f + 0.05f * std::cos(phase), 0};
  out[P::Body].rotation = Turn(75, 0, 5 * s);
  out[P::Head].rotation = Turn(-55, 0, 0);
  out[P::ArmL].rotation = Turn(-165, 0, -10 + 4 * s);
  out[P::ArmR].rotation = Turn(-165, 0, 10 - 4 * s);
  out[P::LegL].rotation = Turn(12 + 10 * s, 0, -4);
  out[P::LegR].rotation = Turn(12 - 10 * s, 0, 4);
}

void Samba(float time, CharacterPose& out) {
  const float phase = Phase(time, 1.0f);
  const float s = std::sin(phase);
  // Hips sway side to side on two bounces a bar, arms up high and waving.
  out[P::Body].offset = {0.07f * s, 0.04f * (0.5f + 0.5f * std::cos(2 * phase)), 0};
  out[P::Body].rotation = Turn(0, 12 * s, -10 * s);
  out[P::Head].rotation = Turn(0, -8 * s, 12 * s);
  out[P::ArmL].rotation = Turn(-20, 0, -(115 + 25 * s));
  out[P::ArmR].rotation = Turn(-20, 0, 115 - 25 * s);
  out[P::LegL].rotation = Turn(-25 * std::fmax(0.0f, s), 0, -5);
  out[P::LegR].rotation = Turn(-25 * std::fmax(0.0f, -s), 0, 5);
}

void HipHop(float time, CharacterPose& out) {
  const float phase = Phase(time, 1.0f);
  const float s = std::sin(phase);
  const float beat = std::cos(2 * phase);
  // Dips and nods on the beat, twisting, with the fists pumping forward in turn.
  out[P::Body].offset = {0, -0.08f * (0.5f + 0.5f * beat), 0};
  out[P::Body].rotation = Turn(10, 25 * s, 0);
  out[P::Head].rotation = Turn(20 * std::fmax(0.0f, beat), -10 * s, 0);
  out[P::ArmL].rotation = Turn(-80 + 35 * std::sin(2 * phase), 0, -15);
  out[P::ArmR].rotation = Turn(-80 - 35 * std::sin(2 * phase), 0, 15);
  out[P::LegL].rotation = Turn(-20 * std::fmax(0.0f, s), 0, -15);
  out[P::LegR].rotation = Turn(-20 * std::fmax(0.0f, -s), 0, 15);
}

// A pose held at a moment of a keyed clip: turns per part in `CharacterPart` order.
struct KeyPose {
  float time;
  std::array<Vec3, kCharacterPartCount> turns;
  Vec3 bodyOffset;
};

void PoseFromKeys(std::span<const KeyPose> keys, float time, CharacterPose& out) {
  std::size_t next = 1;
  while (next + 1 < keys.size() && time > keys[next].time) ++next;
  const KeyPose& a = keys[next - 1];
  const KeyPose& b = keys[next];
  const float u = glm::smoothstep(a.time, b.time, time);
  for (std::size_t i = 0; i < kCharacterPartCount; ++i) out.parts[i].rotation = Turn(glm::mix(a.turns[i], b.turns[i], u));
  out[P::Body].offset = glm::mix(a.bodyOffset, b.bodyOffset, u);
}

// Wind up, strike high with the right leg, hold it a moment, recover.
const std::array<KeyPose, 5> kKickKeys{{
    {0.00f, {}, {0, 0, 0}},
    {0.22f, {{{10, 0, 0}, {-8, 0, 0}, {20, 0, -35}, {20, 0, 35}, {0, 0, 0}, {40, 0, 0}}}, {0, -0.05f, 0}},
    {0.36f, {{{-18, 0, 0}, {10, 0, 0}, {45, 0, -50}, {-30, 0, 50}, {8, 0, 0}, {-110, 0, 0}}}, {0, 0.04f, 0}},
    {0.50f, {{{-15, 0, 0}, {8, 0, 0}, {40, 0, -50}, {-25, 0, 50}, {8, 0, 0}, {-100, 0, 0}}}, {0, 0.03f, 0}},
    {0.80f, {}, {0, 0, 0}},
}};

// Knocked backwards: a recoil with the arms thrown up, the topple onto the back, one small
// bounce, then everything flops and stays.
const std::array<KeyPose, 5> kFallKeys{{
    {0.00f, {}, {0, 0, 0}},
    {0.20f, {{{-18, 0, 0}, {-25, 0, 0}, {-70, 0, -35}, {-70, 0, 35}, {-10, 0, 0}, {-5, 0, 0}}}, {0, 0, -0.05f}},
    {0.70f, {{{-88, 0, 0}, {-10, 0, 0}, {-20, 0, -105}, {-20, 0, 105}, {-35, 0, -8}, {-25, 0, 8}}}, {0, -0.74f, -0.25f}},
    {0.85f, {{{-80, 0, 0}, {-15, 0, 10}, {-10, 0, -95}, {-10, 0, 95}, {-20, 0, -10}, {-15, 0, 10}}}, {0, -0.66f, -0.3f}},
    {1.10f, {{{-90, 0, 0}, {0, 0, 25}, {0, 0, -80}, {0, 0, 80}, {0, 0, -14}, {0, 0, 12}}}, {0, -0.74f, -0.32f}},
}};

void Kick(float time, CharacterPose& out) { PoseFromKeys(kKickKeys, time, out); }
void Fall(float time, CharacterPose& out) { PoseFromKeys(kFallKeys, time, out); }

const std::array<ProceduralClip, 7> kClips{{
    {"Idle", 2.4f, ClipEnd::Loop, Idle},
    {"Run", 0.5f, ClipEnd::Loop, Run},
    {"Fly", 0.8f, ClipEnd::Loop, Fly},
    {"Kick", 0.8f, ClipEnd::ToLocomotion, Kick},
    {"Samba", 1.0f, ClipEnd::Loop, Samba},
    {"HipHop", 1.0f, ClipEnd::Loop, HipHop},
    {"Fall", 1.1f, ClipEnd::Hold, Fall},
}};

}  // namespace

const ProceduralClip* FindClip(std::string_view name) {
  for (const ProceduralClip& clip : kClips) {
    if (name == clip.name) return &clip;
  }
  return nullptr;
}

const ProceduralClip& IdleClip() { return kClips[0]; }
const ProceduralClip& RunClip() { return kClips[1]; }

}  // namespace platform
