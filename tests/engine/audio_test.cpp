/*
 * Checks sound playback in two halves. The first drives a Mixer by hand: a test plays short
 * generated clips, pulls frames with Mix and compares the samples, so a clip moves on only as
 * frames are pulled. The second plays AudioSource components through the current AudioDevice,
 * which is the runtime's own NullAudioDevice until a test installs a mixer. On the null device it
 * is Runtime::Tick that moves the time on.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/runtime.h"

namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioDevice;
using engine::AudioSource;
using engine::Mixer;
using engine::NullAudioDevice;

// With a constant clip each mixed sample is the value times the voice's volume at that frame, so
// ramps, gaps and the end of a clip can be read straight from the output.
AudioClipPtr Constant(float value, size_t frames, const char* name = "dc") {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->samples.assign(frames, value);
  return clip;
}

std::vector<float> MixFrames(Mixer& mixer, int frames, int channels = 1) {
  // The 99 filler lies outside the mixer's range of -1 to 1, so a sample that Mix leaves unwritten
  // fails the checks on the values.
  std::vector<float> out(static_cast<size_t>(frames) * channels, 99.0f);
  mixer.Mix(out.data(), frames, channels);
  return out;
}

TEST(Mixer, SumsVoicesAndClips) {
  // The middle two pairs pass full scale and must be clamped: 0.8 + 0.8 is 1.6 and comes out as 1,
  // and -0.8 - 0.7 is -1.5 and comes out as -1.
  struct Case {
    float a, b, expected;
  } cases[] = {{0.3f, 0.4f, 0.7f}, {0.8f, 0.8f, 1.0f}, {-0.8f, -0.7f, -1.0f}, {0.9f, -0.4f, 0.5f}};
  for (const auto& c : cases) {
    Mixer mixer;
    mixer.Play(Constant(c.a, 1000), 1.0f, false);
    mixer.Play(Constant(c.b, 1000), 1.0f, false);
    auto out = MixFrames(mixer, 100, 2);
    for (float s : out) ASSERT_NEAR(s, c.expected, 1e-6) << c.a << " + " << c.b;
  }
}

TEST(Mixer, OneShotEndsAndFreesItsVoice) {
  // Also at another output rate: the clip is resampled, so it lasts as long in seconds.
  struct Case {
    // At 22050 Hz each output frame covers two frames of the clip, so its 100 frames fill only 50.
    int rate;
    int audibleFrames;
  } cases[] = {{44100, 100}, {22050, 50}};
  for (const auto& c : cases) {
    Mixer mixer(c.rate);
    auto voice = mixer.Play(Constant(0.5f, 100), 1.0f, false);
    ASSERT_NE(voice, engine::kNoVoice);
    auto first = MixFrames(mixer, 64);
    // The first buffer ends at frame 64. The 100-frame voice is still going there, while the
    // 50-frame one must already report its end.
    EXPECT_EQ(mixer.IsPlaying(voice), c.audibleFrames > 64);
    auto second = MixFrames(mixer, 64);
    std::vector<float> all(first);
    all.insert(all.end(), second.begin(), second.end());
    int audible = 0;
    // The clip is never zero, so counting the non-zero samples gives the exact length of the sound
    // over both buffers, 128 frames in all.
    for (float s : all) audible += s != 0.0f ? 1 : 0;
    EXPECT_EQ(audible, c.audibleFrames) << "at " << c.rate << " Hz";
    EXPECT_EQ(all.back(), 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(mixer.ActiveVoices(), 0);
  }
}

TEST(Mixer, LoopWrapsToItsStart) {
  auto clip = std::make_shared<AudioClip>();
  // Ten distinct samples, 0.05 to 0.5, make a wrap that is off by one visible. Frame 24 falls in
  // the third pass and must equal sample 4, which is 0.25.
  for (int i = 0; i < 10; ++i) clip->samples.push_back(0.05f * (i + 1));
  Mixer mixer;
  auto voice = mixer.Play(clip, 1.0f, true);
  auto out = MixFrames(mixer, 25);
  for (int i = 0; i < 25; ++i) EXPECT_FLOAT_EQ(out[i], clip->samples[i % 10]) << "frame " << i;
  EXPECT_TRUE(mixer.IsPlaying(voice));
}

TEST(Mixer, StopFadesOutWithoutAJumpAndFrees) {
  Mixer mixer;
  auto voice = mixer.Play(Constant(0.5f, 100), 1.0f, true);
  // Plays on to the middle of the clip first, so the stop meets a voice at full level.
  MixFrames(mixer, 50);
  mixer.Stop(voice);
  EXPECT_FALSE(mixer.IsPlaying(voice)) << "a stopped voice counts as stopped at once";
  auto out = MixFrames(mixer, 1000);
  EXPECT_LE(out[0], 0.5f);
  // A constant clip under a fade can only fall or stay level. A rise would mean that the fade
  // restarted or jumped.
  for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(out[i], out[i - 1]) << "frame " << i;
  // Frame 300 is about 6.8 ms at 44100 Hz.
  EXPECT_EQ(out[300], 0.0f) << "silent within a few milliseconds";
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  mixer.Stop(voice);  // stopping twice, or an unknown voice, is harmless
  mixer.Stop(12345);
}

TEST(Mixer, VolumeRampsReachTheirTarget) {
  Mixer mixer;
  // A clip of ones makes the output equal to the voice's volume.
  auto down = mixer.Play(Constant(1.0f, 100), 1.0f, true);
  mixer.SetVoiceVolume(down, 0.2f, 0.01f);  // 441 frames
  auto out = MixFrames(mixer, 600);
  for (size_t i = 1; i < out.size(); ++i) ASSERT_LE(out[i], out[i - 1]);
  // Frame 200 lies inside the 441-frame ramp and must still be above the target, while frame 599
  // lies past its end and must sit on it.
  EXPECT_GT(out[200], 0.2f);
  EXPECT_FLOAT_EQ(out[599], 0.2f);
  EXPECT_GE(*std::min_element(out.begin(), out.end()), 0.2f) << "no overshoot";

  Mixer fadeIn;
  // Starting at volume 0 must not count as finished: the voice stays alive and can be raised
  // later. The ramp of 0.02 s takes 882 frames, so frame 999 is at the target.
  auto up = fadeIn.Play(Constant(1.0f, 100), 0.0f, true);
  fadeIn.SetVoiceVolume(up, 0.8f, 0.02f);
  out = MixFrames(fadeIn, 1000);
  EXPECT_LT(out[0], 0.01f);
  EXPECT_FLOAT_EQ(out[999], 0.8f);
  EXPECT_TRUE(fadeIn.IsPlaying(up));

  // A stop with a long fade-out keeps sounding until it is silent, then frees the voice.
  fadeIn.Stop(up, 0.05f);
  // The fade of 0.05 s lasts 2205 frames, so the voice still sounds after 1000 and is silent after
  // 3000.
  out = MixFrames(fadeIn, 1000);
  EXPECT_GT(out[1000 - 1], 0.0f);
  out = MixFrames(fadeIn, 2000);
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_EQ(fadeIn.ActiveVoices(), 0);
}

TEST(Mixer, FullMixerStealsOneShotsButKeepsLoops) {
  Mixer mixer;
  // The loop is started first, which makes it the oldest voice. Stealing by age alone would take
  // it.
  auto music = mixer.Play(Constant(0.1f, 100), 1.0f, true);
  // Twice the limit forces stealing whatever the exact value of kMaxVoices is, and each Play must
  // still return a real voice.
  for (int i = 0; i < Mixer::kMaxVoices * 2; ++i)
    EXPECT_NE(mixer.Play(Constant(0.0f, 1000), 1.0f, false), engine::kNoVoice);
  EXPECT_TRUE(mixer.IsPlaying(music));
  EXPECT_EQ(mixer.Play(Constant(0.1f, 0), 1.0f, false), engine::kNoVoice) << "empty clip";
  EXPECT_EQ(mixer.Play(nullptr, 1.0f, false), engine::kNoVoice);
}

TEST(Mixer, Int16OutputCoversLongBuffers) {
  Mixer mixer;
  // The clip is four times as long as the buffer, so each of the 10000 samples must carry sound. A
  // 7 left over would be a sample that was not written.
  mixer.Play(Constant(0.5f, 20000), 1.0f, false);
  std::vector<int16_t> out(5000 * 2, 7);  // longer than the internal chunk
  mixer.MixInt16(out.data(), 5000, 2);
  for (int16_t s : out) ASSERT_EQ(s, 16384);
}

// The audio callback mixes on its own thread while the game plays and stops sounds.
TEST(Mixer, MixesWhileTheGameThreadPlays) {
  auto mixer = std::make_shared<Mixer>();
  std::atomic<bool> done{false};
  // The audio thread only sets a flag. The assertion waits until the thread has been joined.
  std::atomic<bool> outOfRange{false};
  std::thread audio([&] {
    std::vector<float> out(256 * 2);
    while (!done) {
      // Overlapping voices of 0.9 add up to more than 1, so the range check below also covers the
      // clamp. Its negated form catches NaN too, since every comparison with NaN is false.
      mixer->Mix(out.data(), 256, 2);
      for (float s : out)
        if (!(s >= -1.0f && s <= 1.0f)) outOfRange = true;
      std::this_thread::sleep_for(std::chrono::microseconds(50));  // a callback waits between buffers
    }
  });
  for (int i = 0; i < 1000; ++i) {
    // Lengths run from 50 to 349 frames, so voices end at differing points in the 256-frame
    // buffers, and every seventh one loops until it is stopped or stolen.
    auto v = mixer->Play(Constant(0.9f, 50 + i % 300), 1.0f, i % 7 == 0);
    if (i % 3 == 0) mixer->Stop(v);
    // When i is a multiple of 33 the voice has just been stopped, so the volume change also meets
    // a voice that is fading out.
    if (i % 11 == 0) mixer->SetVoiceVolume(v, 0.3f, 0.01f);
    if (i % 97 == 0) mixer->StopAll();
  }
  // Must come before the join, because the audio thread loops until it sees this.
  done = true;
  audio.join();
  EXPECT_FALSE(outOfRange);
}

// ---- the current device and AudioSource ------------------------------------------------------

class AudioSourceTest : public ::testing::Test {
 protected:
  // The volume of 0.7 differs from full level, so a test can tell that the source's own volume
  // reached the device.
  AudioSource* MakeSource(AudioClipPtr clip, bool loop = false) {
    auto* go = rt.GetScene().CreateObject("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    s->volume = 0.7f;
    return s;
  }
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/audio", 1}};
};

TEST_F(AudioSourceTest, EachRuntimeStartsWithAFreshNullDevice) {
  auto* device = NullAudioDevice::Current();
  ASSERT_NE(device, nullptr);
  // The source belongs to the fixture's runtime, so its device is the one that records the call.
  MakeSource(Constant(0.5f, 441, "beep"))->Play();
  ASSERT_EQ(device->played().size(), 1u);
  EXPECT_EQ(device->played()[0].name, "beep");
  EXPECT_FLOAT_EQ(device->played()[0].volume, 0.7f);
  EXPECT_FALSE(device->played()[0].loop);
  {
    // A second runtime brings its own device while it lives. When it closes, the first device is
    // current again with its pointer unchanged.
    engine::Runtime next{{nullptr, ::testing::TempDir() + "/audio2", 1}};
    ASSERT_NE(NullAudioDevice::Current(), nullptr);
    EXPECT_NE(NullAudioDevice::Current(), device);
    EXPECT_TRUE(NullAudioDevice::Current()->played().empty());
  }
  EXPECT_EQ(NullAudioDevice::Current(), device);
}

TEST_F(AudioSourceTest, OneShotEndsWithTheFramesAndLoopsGoOn) {
  auto* shot = MakeSource(Constant(0.5f, 4410));  // 0.1 s
  // The loop lasts only 0.01 s, so it has to wrap several times to be still playing at the end.
  auto* loop = MakeSource(Constant(0.5f, 441), true);
  shot->Play();
  loop->Play();
  // Three frames are 0.05 s, half of the shot. Five more make about 0.133 s, which is past its
  // end.
  for (int i = 0; i < 3; ++i) rt.Tick(1 / 60.f);
  EXPECT_TRUE(shot->isPlaying());
  for (int i = 0; i < 5; ++i) rt.Tick(1 / 60.f);
  EXPECT_FALSE(shot->isPlaying());
  EXPECT_TRUE(loop->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndDisableOrDestroyStops) {
  auto* device = NullAudioDevice::Current();
  auto* s = MakeSource(Constant(0.5f, 44100), true);
  s->Play();
  // Taken before the second Play, which gives the source a new voice.
  auto first = s->voice();
  s->Play();
  EXPECT_FALSE(device->IsPlaying(first)) << "playing again starts from the beginning";
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(device->PlayingCount(), 1);

  s->SetVolume(0.25f);
  EXPECT_FLOAT_EQ(device->VoiceVolume(s->voice()), 0.25f);

  s->gameObject()->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_FALSE(s->isPlaying()) << "an inactive source stays silent";
  s->gameObject()->SetActive(true);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  rt.GetScene().Destroy(s->gameObject());
  rt.Tick(1 / 60.f);
  // The source was playing when its object was destroyed, so a count of 0 shows that destruction
  // stopped the voice.
  EXPECT_EQ(device->PlayingCount(), 0);
}

TEST_F(AudioSourceTest, SetDevicePlaysThroughTheMixer) {
  auto mixer = std::make_shared<Mixer>();
  AudioDevice::SetCurrent(mixer);
  auto* s = MakeSource(Constant(0.5f, 1000), true);
  s->Play(0.01f);  // fade in over 441 frames
  std::vector<float> out(1000);
  mixer->Mix(out.data(), 1000, 1);
  // Null takes the mixer off again. The local shared pointer keeps it alive for the checks that
  // follow.
  AudioDevice::SetCurrent(nullptr);
  EXPECT_LT(out[0], 0.01f);
  EXPECT_FLOAT_EQ(out[999], 0.5f * 0.7f);
  EXPECT_NE(NullAudioDevice::Current(), nullptr) << "back on the runtime's null device";
  // Read before Stop, so the checks do not depend on what the source keeps afterwards.
  const auto voice = s->voice();
  s->Stop();  // still reaches the mixer it played on
  EXPECT_FALSE(mixer->IsPlaying(voice));
  EXPECT_EQ(mixer->ActiveVoices(), 1) << "fading out";
  mixer->Mix(out.data(), 1000, 1);
  EXPECT_EQ(mixer->ActiveVoices(), 0);
}

}  // namespace
