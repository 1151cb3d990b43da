// The synthesiser, the mixer and the audio system over the null device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/command_queue.h"
#include "platform/audio/mixer.h"
#include "platform/audio/synth.h"
#include "support/alloc_counter.h"

using namespace platform;

namespace {

// Checks sound in stages: tones become samples, a bounded queue keeps its order, the mixer adds
// voices into a buffer, and the audio system decides what is heard. MixerFixture lends its own
// sample buffers to a mixer; its tests play, then mix and look at the output. AudioSystemFixture
// has no real output, so its tests read the trace events that the system emits.
constexpr int kRate = 48000;

// The largest distance from zero on either side; an empty list gives 0.
float Peak(const std::vector<float>& s) {
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  return peak;
}

TEST(Synth, SameTonesGiveTheSameSamplesAndNoiseFollowsItsSeed) {
  const Tone tones[] = {{Wave::Noise, 0, 0.2f, 3000, 300, 0.5f}, {Wave::Square, 0.05f, 0.1f, 440, 880, 0.3f}};
  const Samples a = Synthesize(tones, kRate, 7);
  EXPECT_EQ(a, Synthesize(tones, kRate, 7));
  EXPECT_NE(a, Synthesize(tones, kRate, 8));
  // The length is that of the tone ending last. The noise runs to 0.2 s and the square from 0.05
  // to 0.15 s, so 9600 samples.
  EXPECT_EQ(a.size(), static_cast<std::size_t>(0.2f * kRate));
}

TEST(Synth, EnvelopeStartsAndEndsSilentAndPeaksAtTheGain) {
  const Tone tone{Wave::Sine, 0, 0.1f, 1000, 1000, 0.6f, 0.01f, 0, 0.02f};
  const Samples s = Synthesize({&tone, 1}, kRate);
  EXPECT_NEAR(s.front(), 0, 1e-6);
  EXPECT_NEAR(s.back(), 0, 0.01);
  // The fades take a small part of the 0.1 s, which leaves many whole periods at full gain to
  // reach 0.6.
  EXPECT_NEAR(Peak(s), 0.6f, 0.01);
}

TEST(Synth, SweepEndsAtItsTargetPitch) {
  // Zero crossings in the last 10 ms of a 200 -> 2000 Hz sweep: about 2 per period at 2 kHz.
  const Tone tone{Wave::Sine, 0, 0.5f, 200, 2000, 0.5f, 0, 0, 0};
  const Samples s = Synthesize({&tone, 1}, kRate);
  int crossings = 0;
  // 10 ms are 480 samples, or 20 periods at 2 kHz, hence 40 sign changes. The pitch is still
  // rising in that window, which the tolerance of 3 allows for.
  for (std::size_t i = s.size() - kRate / 100; i + 1 < s.size(); ++i) crossings += (s[i] < 0) != (s[i + 1] < 0);
  EXPECT_NEAR(crossings, 40, 3);
}

// The argument counts semitones from A at 440 Hz: 3 up is 440 * 2^(3/12) = 523.25, and 12 down
// halves it to 220.
TEST(Synth, NoteNamesMatchTheirFrequencies) {
  EXPECT_FLOAT_EQ(NoteHz(0), 440);
  EXPECT_NEAR(NoteHz(3), 523.25f, 0.01f);
  EXPECT_NEAR(NoteHz(-12), 220, 0.001f);
}

TEST(CommandQueue, DropsWhenFullAndKeepsOrder) {
  CommandQueue<int, 4> q;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.Push(i));
  // All four places are usable, and a full queue refuses the new item instead of overwriting an
  // old one: 99 never comes out.
  EXPECT_FALSE(q.Push(99));
  int v = -1;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(q.Pop(v));
    EXPECT_EQ(v, i);
  }
  EXPECT_FALSE(q.Pop(v));
  // Emptied places can be used again after the queue has been filled once.
  EXPECT_TRUE(q.Push(5));
}

// A mixer over a few test sounds: a steady full-scale block and a short click.
struct MixerFixture : ::testing::Test {
  std::vector<float> loud = std::vector<float>(kRate, 0.9f);
  std::vector<float> click = std::vector<float>(100, 0.5f);
  // The views point into the vectors above, which must not be resized while the mixer uses them.
  std::vector<SoundView> views{{loud.data(), static_cast<std::uint32_t>(loud.size())},
                               {click.data(), static_cast<std::uint32_t>(click.size())}};
  Mixer mixer;
  // Room for 480 frames of two interleaved channels.
  std::vector<float> out = std::vector<float>(960);
  MixerFixture() { mixer.SetSounds(views); }
  // Pass at most 480 frames, or the buffer overflows. With fewer, Peak would also see samples left
  // from an earlier mix.
  float MixPeak(int frames = 480) {
    mixer.Mix(out.data(), frames, 2);
    return Peak(out);
  }
};

TEST_F(MixerFixture, ManySoundsAtOnceStayUnderFullScale) {
  for (int i = 0; i < 40; ++i) mixer.Play(i % 2, AudioBus::Effects);
  const float peak = MixPeak();
  EXPECT_LE(peak, 1.0f);
  // More than the 0.9 of one loud voice, so the sum is held below full scale without being turned
  // down too far.
  EXPECT_GT(peak, 0.9f);
  EXPECT_LE(mixer.activeVoices(), Mixer::kVoices);
}

TEST_F(MixerFixture, OneSoundHoldsOnlyAFewVoices) {
  for (int i = 0; i < 10; ++i) mixer.Play(0, AudioBus::Effects);
  MixPeak();
  // The loud sound lasts 48000 samples and one mix takes 480, so no voice has ended yet and the
  // count shows the cap.
  EXPECT_EQ(mixer.activeVoices(), Mixer::kVoicesPerSound);
}

TEST_F(MixerFixture, QuietSumsPassUnchangedAndStereoChannelsMatch) {
  mixer.Play(1, AudioBus::Effects, 0.5f);
  mixer.Mix(out.data(), 10, 2);
  // Sample 0.5 times volume 0.5. The first two values are the left and right of the first frame.
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  EXPECT_FLOAT_EQ(out[1], 0.25f);
}

TEST_F(MixerFixture, AShortSoundEndsAndFreesItsVoice) {
  mixer.Play(1, AudioBus::Effects);
  MixPeak();
  // The click is 100 samples long, so it ends within the first mix of 480 frames.
  EXPECT_EQ(mixer.activeVoices(), 0);
  EXPECT_EQ(MixPeak(), 0);
}

TEST_F(MixerFixture, ALoopGoesOnUntilItsBusStops) {
  mixer.Play(1, AudioBus::Music, 1, 1, true);
  // Five mixes are 2400 frames, 24 times the length of the click.
  for (int i = 0; i < 5; ++i) EXPECT_GT(MixPeak(), 0);
  mixer.Stop(AudioBus::Music);
  EXPECT_EQ(MixPeak(), 0);
}

TEST_F(MixerFixture, APausedBusHoldsItsPlaceAndOthersPlayOn) {
  mixer.Play(0, AudioBus::Effects);
  mixer.SetPaused(AudioBus::Effects, true);
  EXPECT_EQ(MixPeak(), 0);
  mixer.Play(1, AudioBus::Interface);
  EXPECT_GT(MixPeak(), 0);
  mixer.SetPaused(AudioBus::Effects, false);
  EXPECT_GT(MixPeak(), 0.8f);
  // The click has ended by now, and the loud sound kept its voice through the pause.
  EXPECT_EQ(mixer.activeVoices(), 1);
}

TEST_F(MixerFixture, AMutedBusIsSilentAndUnknownSoundsAreIgnored) {
  mixer.SetVolume(AudioBus::Effects, 0);
  mixer.Play(0, AudioBus::Effects);
  mixer.Play(7, AudioBus::Effects);
  mixer.Play(-1, AudioBus::Effects);
  EXPECT_EQ(MixPeak(), 0);
  // The muted sound still holds a voice. Indexes 7 and -1 lie outside the two sounds and take
  // none.
  EXPECT_EQ(mixer.activeVoices(), 1);
}

TEST_F(MixerFixture, MixingAllocatesNothing) {
  // Looping voices at different pitches, so that none ends during the measurement.
  for (int i = 0; i < Mixer::kVoices; ++i) mixer.Play(i % 2, AudioBus::Effects, 0.1f, 0.5f + 0.01f * static_cast<float>(i), true);
  // Mixed once before counting starts, which leaves the first mix's setup out of the count.
  mixer.Mix(out.data(), 480, 2);
  const testsupport::AllocationCounter counter;
  for (int i = 0; i < 20; ++i) mixer.Mix(out.data(), 480, 2);
  EXPECT_EQ(counter.count(), 0u);
}

// The audio system over the null device, with the trace collected.
struct AudioSystemFixture : ::testing::Test {
  Engine engine;
  std::vector<nlohmann::ordered_json> trace;
  AudioSystem& audio = engine.System<AudioSystem>();
  AudioSystemFixture() {
    engine.trace().SetSink([this](const nlohmann::ordered_json& line) { trace.push_back(line); });
    std::vector<SoundRecipe> recipes;
    // One recipe per bus, since pausing and switching off act on the buses differently.
    recipes.push_back({"ping", {Tone{}}, 1, AudioBus::Effects});
    recipes.push_back({"click", {Tone{}}, 1, AudioBus::Interface});
    recipes.push_back({"tune", {Tone{}}, 1, AudioBus::Music});
    audio.Define(std::move(recipes));
  }
  // Lists one field of the events of a kind, in the order they came, with null written as "none".
  std::vector<std::string> Events(const std::string& kind, const std::string& field) const {
    std::vector<std::string> out;
    for (const auto& line : trace) {
      if (line["event"] == kind) out.push_back(line[field].is_null() ? "none" : line[field].get<std::string>());
    }
    return out;
  }
};

TEST_F(AudioSystemFixture, TheNullDeviceReportsWhatWouldPlay) {
  EXPECT_FALSE(audio.playing());
  audio.Play("ping");
  audio.Play("ping", 1.5f);
  audio.Play("nothing-by-this-name");
  EXPECT_EQ(audio.PlayCount("ping"), 2);
  // An unknown name is neither counted nor traced.
  EXPECT_EQ(audio.PlayCount("nothing-by-this-name"), 0);
  EXPECT_EQ(Events("sound", "name"), (std::vector<std::string>{"ping", "ping"}));
}

TEST_F(AudioSystemFixture, SoundOffAndPauseSilenceWhatTheyShould) {
  audio.SetPaused(true);
  audio.Play("ping");
  audio.Play("click");
  audio.SetPaused(false);
  audio.SetSoundOn(false);
  audio.Play("click");
  // The pause holds back ping on the effects bus but lets the interface click through. Sound off
  // silences the click too, so one event remains.
  EXPECT_EQ(Events("sound", "name"), (std::vector<std::string>{"click"}));
}

TEST_F(AudioSystemFixture, MusicReportsWhatIsHeard) {
  audio.PlayMusic("tune");
  audio.PlayMusic("tune");
  audio.SetMusicOn(false);
  audio.SetMusicOn(true);
  audio.PlayMusic("");
  // Asking for the track already playing adds no event. Switching music off reports "none", and
  // switching it on reports "tune" without a new PlayMusic, so the track is remembered meanwhile.
  EXPECT_EQ(Events("music", "track"), (std::vector<std::string>{"tune", "none", "tune", "none"}));
  EXPECT_EQ(audio.musicTrack(), "");
}

}  // namespace
