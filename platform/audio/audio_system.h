#pragma once
/// The engine's sound: the catalogue of sounds the game defines, rendered by the synthesiser
/// once a device that plays is there, the mixer, and the switches the player's settings turn.
/// Every sound and music change goes to the trace (`sound`, `music`), whatever the device, so
/// headless runs show what a level would sound like.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "platform/core/engine.h"

namespace platform {

/// How one named sound is made.
struct SoundRecipe {
  std::string name;
  std::vector<Tone> tones;
  std::uint32_t seed = 1;  ///< of its noise
  AudioBus bus = AudioBus::Effects;
  float length = 0;  ///< seconds; >0 cuts or pads to exactly this, so a loop joins up
};

class AudioSystem final : public EngineSystem {
 public:
  /// Made by `engine.System<AudioSystem>()`, with the null device.
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  /// Sets the sounds the game can play; a second call is ignored, since the rendered sounds
  /// may already be sounding.
  void Define(std::vector<SoundRecipe> recipes);
  bool defined() const { return !recipes_.empty(); }
  /// Plays through `device` from now on (null: the null device).
  void UseDevice(std::unique_ptr<AudioDevice> device);
  bool playing() const { return device_->plays(); }

  /// Plays the effect `name` at `rate` (1 as made; 2 an octave up) and `gain`. Unknown names
  /// and a muted bus play nothing and are not reported.
  void Play(std::string_view name, float rate = 1, float gain = 1);
  /// Loops the track `name` on the music bus; "" stops the music.
  void PlayMusic(std::string_view name);
  /// The track asked for, heard or not ("" for none).
  const std::string& musicTrack() const { return music_; }

  /// Effects and interface sounds on or off.
  void SetSoundOn(bool on);
  /// Music on or off; the track asked for is kept, so it comes back when music is on again.
  void SetMusicOn(bool on);
  bool soundOn() const { return soundOn_; }
  bool musicOn() const { return musicOn_; }
  /// Effects and music hold where they are; interface sounds still play.
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  /// The app is away (in the background, minimised): nothing sounds at all until it is back.
  void SetSuspended(bool suspended);

  /// How often `name` was played since start (what tests check on the null device).
  int PlayCount(std::string_view name) const;

 private:
  int Find(std::string_view name) const;
  void Render();
  void SendSwitches();
  void RestartMusic();
  void ReportMusic();

  Engine& engine_;
  Mixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<SoundRecipe> recipes_;
  std::vector<Samples> rendered_;
  std::vector<SoundView> views_;
  std::vector<int> plays_;
  std::string music_;
  bool soundOn_ = true;
  bool musicOn_ = true;
  bool paused_ = false;
  bool suspended_ = false;
  bool started_ = false;
};

}  // namespace platform
