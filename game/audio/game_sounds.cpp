/*
 * Builds the recipe of each effect and music loop as a list of timed tones, computed in code. T
 * fills in one tone that may slide between two frequencies, Note wraps it for a steady musical
 * pitch, and Effect wraps a tone list as a one-shot. MenuLoop and PlayLoop lay their tones out bar
 * by bar, and GameSounds gathers everything into one list. Times are in seconds from the start of
 * the sound.
 */
#include "game/audio/game_sounds.h"

#include <algorithm>
#include <initializer_list>

namespace game {

using platform::AudioBus;
using platform::NoteHz;
using platform::SoundRecipe;
using platform::Tone;
using platform::Wave;

namespace {

Tone T(Wave wave, float start, float length, float from, float to, float gain, float decay = 0, float release = 0.03f) {
  Tone t;
  t.wave = wave;
  t.start = start;
  t.length = length;
  t.from = from;
  t.to = to;
  t.gain = gain;
  t.decay = decay;
  t.release = std::min(release, length);
  return t;
}

// Start and end frequency are the same, so the pitch holds. The release scales with the note, 30%
// of its length: 0.18 s for a 0.6 s beat.
Tone Note(Wave wave, float start, float length, float semitone, float gain, float decay = 0) {
  const float hz = NoteHz(semitone);
  return T(wave, start, length, hz, hz, gain, decay, length * 0.3f);
}

// The closing 0 stands where the two music loops put their length of 16 beats. Effects with a
// noise tone pass a seed of their own; the others keep 1.
SoundRecipe Effect(const char* name, std::initializer_list<Tone> tones, std::uint32_t seed = 1,
                   AudioBus bus = AudioBus::Effects) {
  return SoundRecipe{name, std::vector<Tone>(tones), seed, bus, 0};
}

// Semitones from A4 of the C major scale's steps used below.
constexpr float C4 = -9, D4 = -7, E4 = -5, F4 = -4, G4 = -2, A4 = 0, B4 = 2, C5 = 3, E5 = 7, G5 = 10;

// 100 bpm, four bars of calm chords under a bell: the menu waits without hurrying anyone.
SoundRecipe MenuLoop() {
  constexpr float beat = 60.0f / 100.0f;
  // Subtracting 12 drops a note one octave, which keeps the four chords (C, A minor, F, G) close
  // together.
  const float chords[4][3] = {{C4, E4, G4}, {A4 - 12, C4, E4}, {F4 - 12, A4 - 12, C4}, {G4 - 12, B4 - 12, D4}};
  // Four notes to a bar, each taken from that bar's chord, so changing a chord means changing its
  // four bell notes too.
  const float bell[16] = {E5, G5, E5, C5, C5, E5, C5, A4, A4, C5, A4, F4, B4, D4 + 12, B4, G4};
  SoundRecipe r{"menu", {}, 3, AudioBus::Music, 16 * beat};
  for (int bar = 0; bar < 4; ++bar) {
    for (float n : chords[bar]) r.tones.push_back(Note(Wave::Triangle, bar * 4 * beat, 4 * beat, n, 0.09f));
    // The bass doubles the chord's first note an octave down. The last bar starts at 7.2 s and
    // lasts 2.4 s, ending exactly at the loop's 9.6 s.
    r.tones.push_back(Note(Wave::Sine, bar * 4 * beat, 4 * beat, chords[bar][0] - 12, 0.14f));
  }
  for (int i = 0; i < 16; ++i) r.tones.push_back(Note(Wave::Sine, static_cast<float>(i) * beat, beat, bell[i], 0.08f, 4));
  return r;
}

// 128 bpm, four bars: a driving bass, a kick on every beat, off-beat hats and a short riff.
SoundRecipe PlayLoop() {
  constexpr float beat = 60.0f / 128.0f;
  constexpr float eighth = beat / 2;
  const float roots[4] = {A4 - 24, F4 - 24, C4 - 12, G4 - 24};
  const float riff[8] = {A4, C5, E5, C5, G4, B4, D4 + 12, B4};
  // A beat is 0.46875 s, so the loop is 7.5 s long.
  SoundRecipe r{"play", {}, 5, AudioBus::Music, 16 * beat};
  for (int bar = 0; bar < 4; ++bar) {
    for (int e = 0; e < 8; ++e) {
      const float at = static_cast<float>(bar * 8 + e) * eighth;
      // The bass jumps up an octave on every odd eighth, and sounding for only 0.9 of the eighth
      // leaves a short gap between notes.
      Tone bass = Note(Wave::Square, at, eighth * 0.9f, roots[bar] + (e % 2 ? 12.0f : 0.0f), 0.08f, 6);
      bass.duty = 0.25f;
      r.tones.push_back(bass);
      if (e % 2 == 0) r.tones.push_back(T(Wave::Sine, at, 0.15f, 150, 45, 0.35f, 12));
      if (e % 2 == 1) r.tones.push_back(T(Wave::Noise, at, 0.05f, 9000, 7000, 0.05f, 40, 0.02f));
    }
    for (int n = 0; n < 4; ++n) {
      const float at = static_cast<float>(bar * 4 + n) * beat;
      // Even bars play the first half of the riff and odd bars the second, so it is heard twice
      // per loop: bar 1, n = 2 takes riff[6], the D an octave above D4.
      r.tones.push_back(Note(Wave::Square, at, eighth, riff[(bar % 2) * 4 + n], 0.035f, 8));
    }
  }
  return r;
}

}  // namespace

// The names are the keys GameAudio plays by, so renaming one here means changing its cue as well.
std::vector<SoundRecipe> GameSounds() {
  std::vector<SoundRecipe> sounds;
  sounds.push_back(
      Effect("capture", {T(Wave::Square, 0, 0.09f, 620, 990, 0.16f, 10), T(Wave::Sine, 0.03f, 0.08f, 1320, 1480, 0.2f, 15)}));
  sounds.push_back(
      Effect("join", {T(Wave::Sine, 0, 0.08f, 880, 900, 0.3f, 30), T(Wave::Triangle, 0, 0.05f, 1760, 1760, 0.08f, 40)}));
  sounds.push_back(
      Effect("knockout", {T(Wave::Noise, 0, 0.28f, 3000, 200, 0.35f, 8), T(Wave::Saw, 0, 0.3f, 220, 60, 0.25f, 6)}, 11));
  sounds.push_back(
      Effect("obstacle_hit", {T(Wave::Noise, 0, 0.12f, 8000, 1200, 0.3f, 20), T(Wave::Square, 0, 0.12f, 160, 80, 0.2f, 15)}, 13));
  sounds.push_back(Effect("enemy_killed",
                          {T(Wave::Square, 0, 0.12f, 540, 260, 0.15f, 12), T(Wave::Noise, 0, 0.05f, 5000, 3000, 0.15f, 30)}, 17));
  sounds.push_back(Effect("member_killed", {T(Wave::Triangle, 0, 0.18f, 420, 150, 0.3f, 10)}));
  // The second tone starts as the first ends, at 0.05 s, and is a fourth higher.
  sounds.push_back(
      Effect("coin", {T(Wave::Sine, 0, 0.05f, 1320, 1320, 0.22f), T(Wave::Sine, 0.05f, 0.16f, 1760, 1760, 0.22f, 14)}));
  sounds.push_back(Effect("tap", {T(Wave::Triangle, 0, 0.06f, 480, 720, 0.3f, 25)}));
  sounds.push_back(
      Effect("kick", {T(Wave::Sine, 0, 0.3f, 140, 38, 0.7f, 8), T(Wave::Noise, 0, 0.15f, 2500, 150, 0.35f, 18)}, 19));
  sounds.push_back(
      Effect("boss_flying",
             {T(Wave::Noise, 0, 1.0f, 250, 3500, 0.2f, 1.5f, 0.3f), T(Wave::Saw, 0, 1.0f, 180, 900, 0.08f, 1.5f, 0.3f)}, 23));
  // Three rising notes of 0.14 s each lead into a chord that starts at 0.42 s, just as the third
  // ends.
  sounds.push_back(Effect("level_complete",
                          {Note(Wave::Square, 0, 0.14f, C5, 0.12f), Note(Wave::Square, 0.14f, 0.14f, E5, 0.12f),
                           Note(Wave::Square, 0.28f, 0.14f, G5, 0.12f), Note(Wave::Triangle, 0.42f, 0.7f, C5 + 12, 0.2f, 3),
                           Note(Wave::Triangle, 0.42f, 0.7f, G5, 0.14f, 3), Note(Wave::Triangle, 0.42f, 0.7f, E5, 0.14f, 3)}));
  // Three falling semitone steps, then a slide from E4 down to D4. The slide uses T because Note
  // can only hold one pitch.
  sounds.push_back(Effect(
      "level_failed",
      {Note(Wave::Triangle, 0, 0.22f, G4, 0.25f), Note(Wave::Triangle, 0.22f, 0.22f, F4 + 1, 0.25f),
       Note(Wave::Triangle, 0.44f, 0.22f, F4, 0.25f), T(Wave::Triangle, 0.66f, 0.8f, NoteHz(E4), NoteHz(E4 - 2), 0.28f, 2)}));
  sounds.push_back(Effect("button",
                          {T(Wave::Sine, 0, 0.035f, 1100, 900, 0.25f, 40), T(Wave::Square, 0, 0.015f, 2400, 2400, 0.05f)}, 1,
                          AudioBus::Interface));
  sounds.push_back(MenuLoop());
  sounds.push_back(PlayLoop());
  return sounds;
}

}  // namespace game
