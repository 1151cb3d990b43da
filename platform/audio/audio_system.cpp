/*
 * Turns requests by name into mixer commands; a recipe's index is its sound number in every list
 * here. Define and UseDevice may come in either order: both call Render, which acts once there are
 * recipes and a device that plays. Until then the switches and the music name are only remembered,
 * and Render hands them to the mixer when it starts.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

namespace platform {

// Starting with the null device keeps `device_` set, so the other methods use it unchecked.
AudioSystem::AudioSystem(Engine& engine) : engine_(engine), device_(std::make_unique<NullAudioDevice>()) {}

// The device goes first: its callback reads the mixer and the rendered sounds.
AudioSystem::~AudioSystem() { device_.reset(); }

void AudioSystem::Define(std::vector<SoundRecipe> recipes) {
  if (defined()) return;
  recipes_ = std::move(recipes);
  plays_.assign(recipes_.size(), 0);
  Render();
}

void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
  // The old device goes before the samples are cleared, since its callback may still be reading
  // them.
  device_.reset();
  started_ = false;
  rendered_.clear();
  views_.clear();
  device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
  Render();
}

// Only a device that plays needs the samples; headless runs skip the work entirely.
void AudioSystem::Render() {
  if (!device_->plays() || recipes_.empty() || started_) return;
  rendered_.reserve(recipes_.size());
  const int rate = device_->sampleRate();
  for (const SoundRecipe& r : recipes_) {
    rendered_.push_back(Synthesize(r.tones, rate, r.seed));
    // At 48000 frames per second a length of 0.5 gives exactly 24000 frames, cut or filled up with
    // silence.
    if (r.length > 0) rendered_.back().resize(static_cast<std::size_t>(r.length * static_cast<float>(rate)), 0.0f);
  }
  // The views point into `rendered_`, so its samples must stay put while a device plays.
  for (const Samples& s : rendered_) views_.push_back(SoundView{s.data(), static_cast<std::uint32_t>(s.size())});
  mixer_.SetSounds(views_);
  // Set before the next two calls, which do nothing without it. Their commands wait in the queue,
  // so the first buffer already has the right volumes and music.
  started_ = true;
  SendSwitches();
  RestartMusic();
  device_->Start(mixer_);
}

// Commands go to the mixer only once a device reads them; until then its queue would fill.
void AudioSystem::SendSwitches() {
  if (!started_) return;
  mixer_.SetVolume(AudioBus::Effects, soundOn_ ? 1.0f : 0.0f);
  mixer_.SetVolume(AudioBus::Interface, soundOn_ ? 1.0f : 0.0f);
  // Both reasons are combined, so ending a suspension does not lift a pause that is still wanted.
  mixer_.SetPaused(AudioBus::Effects, paused_ || suspended_);
  mixer_.SetPaused(AudioBus::Music, paused_ || suspended_);
  mixer_.SetPaused(AudioBus::Interface, suspended_);
}

void AudioSystem::RestartMusic() {
  if (!started_) return;
  mixer_.Stop(AudioBus::Music);
  // Find gives -1 for "" and for unknown names, which leaves the music bus stopped.
  if (const int track = Find(music_); track >= 0 && musicOn_) mixer_.Play(track, AudioBus::Music, 1, 1, true);
}

int AudioSystem::Find(std::string_view name) const {
  for (std::size_t i = 0; i < recipes_.size(); ++i) {
    if (recipes_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void AudioSystem::Play(std::string_view name, float rate, float gain) {
  const int sound = Find(name);
  if (sound < 0 || !soundOn_) return;
  const AudioBus bus = recipes_[sound].bus;
  // Effects asked for during a pause are dropped, not saved up for later.
  if (paused_ && bus != AudioBus::Interface) return;
  // Counted before the device check, so headless runs count too.
  ++plays_[sound];
  if (started_) mixer_.Play(sound, bus, gain, rate);
  if (engine_.trace().enabled()) engine_.trace().Emit("sound", {{"name", name}});
}

void AudioSystem::PlayMusic(std::string_view name) {
  // Asking for the current track again lets it run on instead of restarting it.
  if (music_ == name) return;
  music_ = name;
  RestartMusic();
  if (musicOn_) ReportMusic();
}

void AudioSystem::ReportMusic() {
  if (!engine_.trace().enabled()) return;
  const bool heard = musicOn_ && !music_.empty();
  engine_.trace().Emit("music", {{"track", heard ? nlohmann::ordered_json(music_) : nlohmann::ordered_json(nullptr)}});
}

void AudioSystem::SetSoundOn(bool on) {
  soundOn_ = on;
  SendSwitches();
}

void AudioSystem::SetMusicOn(bool on) {
  if (musicOn_ == on) return;
  musicOn_ = on;
  RestartMusic();
  if (!music_.empty()) ReportMusic();
}

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  SendSwitches();
}

void AudioSystem::SetSuspended(bool suspended) {
  suspended_ = suspended;
  SendSwitches();
}

int AudioSystem::PlayCount(std::string_view name) const {
  const int sound = Find(name);
  return sound < 0 ? 0 : plays_[sound];
}

}  // namespace platform
