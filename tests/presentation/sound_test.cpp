/*
 * Checks the game's sounds at two levels: the clips that SoundBank holds, and what SoundManager
 * does with them. The bank tests look at raw samples, lengths and names, and compare the rendered
 * bank with the silent one. The manager tests run in a runtime whose null audio device logs each
 * play, so they assert on that log and on which voices are still playing. A manager is given its
 * bank by Make and starts the music in Register, and its switches go through the settings file in
 * storage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio.h"
#include "engine/runtime.h"
#include "engine/storage.h"
#include "presentation/player_settings.h"
#include "presentation/sound_bank.h"
#include "presentation/sound_manager.h"

namespace {

using engine::NullAudioDevice;
using Tillwright::Core::kAllSoundTags;
using Tillwright::Core::SoundBank;
using Tillwright::Core::SoundManager;
using Tillwright::Core::SoundTag;
using Tillwright::Core::ToString;

// The assertions here end just this helper, so a caller carries on with its own checks after a
// failure.
void ExpectPlayable(const engine::AudioClip& clip) {
  ASSERT_FALSE(clip.samples.empty()) << clip.name;
  float peak = 0;
  for (float s : clip.samples) {
    // Must come before the peak: std::max keeps the old value when compared with a NaN, so a
    // broken sample would otherwise go unnoticed.
    ASSERT_TRUE(std::isfinite(s)) << clip.name;
    peak = std::max(peak, std::fabs(s));
  }
  EXPECT_GT(peak, 0.05f) << clip.name << " is silent";
  EXPECT_LE(peak, 1.0f) << clip.name;
  EXPECT_EQ(clip.sampleRate, engine::kAudioSampleRate);
}

TEST(SoundBank, EveryTagHasAShortCleanClip) {
  auto bank = SoundBank::Shared();
  for (SoundTag tag : kAllSoundTags) {
    auto clip = bank->Clip(tag);
    ASSERT_NE(clip, nullptr) << ToString(tag);
    EXPECT_EQ(clip->name, ToString(tag));
    ExpectPlayable(*clip);
    EXPECT_LT(clip->Length(), 2.5) << ToString(tag) << " is a short effect";
    // Starting or ending on a non-zero sample is heard as a click.
    EXPECT_LT(std::fabs(clip->samples.front()), 0.01f) << ToString(tag);
    EXPECT_LT(std::fabs(clip->samples.back()), 0.01f) << ToString(tag);
  }
}

// Headless runs play the silent bank: nothing rendered, but every clip as long as the real one,
// so sounds end on the same frame either way.
TEST(SoundBank, TheSilentBankHasTheRenderedNamesAndLengths) {
  auto rendered = SoundBank::Shared();
  auto silent = SoundBank::Silent();
  for (SoundTag tag : kAllSoundTags) {
    SCOPED_TRACE(ToString(tag));
    EXPECT_TRUE(silent->Clip(tag)->samples.empty());
    EXPECT_EQ(silent->Clip(tag)->name, rendered->Clip(tag)->name);
    // The silent clip has no samples to count, so it has to carry its frame count separately for
    // Length() to work.
    EXPECT_EQ(silent->Clip(tag)->FrameCount(), rendered->Clip(tag)->samples.size());
  }
  EXPECT_EQ(silent->Music()->FrameCount(), rendered->Music()->samples.size());
  engine::NullAudioDevice device;
  engine::VoiceId voice = device.Play(silent->Clip(SoundTag::UIClick), 1, false);
  EXPECT_NE(voice, engine::kNoVoice);
  device.Advance(silent->Clip(SoundTag::UIClick)->Length() * 0.5);
  EXPECT_TRUE(device.IsPlaying(voice));
  // With the half length already played this reaches one and a half lengths, well past the end.
  device.Advance(silent->Clip(SoundTag::UIClick)->Length());
  EXPECT_FALSE(device.IsPlaying(voice));
}

TEST(SoundBank, MusicLoopsWithoutASeam) {
  auto music = SoundBank::Shared()->Music();
  ASSERT_NE(music, nullptr);
  ExpectPlayable(*music);
  EXPECT_GE(music->Length(), 30.0);
  EXPECT_LE(music->Length(), 60.0);
  // Across the seam the wave moves no more than it does from one sample to the next elsewhere.
  const auto& s = music->samples;
  // The largest jump between neighbouring samples serves as the yardstick for the jump from the
  // last sample back to the first. The fixed 0.02 limit is needed too, since one rough spot in the
  // music would raise the yardstick.
  float largestStep = 0;
  for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
  EXPECT_LT(std::fabs(s.front() - s.back()), 0.02f);
  EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
}

// Compares a newly built bank with the shared one sample for sample, so rendering may not depend
// on the clock or on a generator that carries state from one bank to the next.
TEST(SoundBank, IsTheSameEveryTime) {
  SoundBank fresh;
  auto shared = SoundBank::Shared();
  for (SoundTag tag : {SoundTag::Fireworks_1, SoundTag::Field_OpenBox})
    EXPECT_EQ(fresh.Clip(tag)->samples, shared->Clip(tag)->samples) << ToString(tag);
  EXPECT_EQ(fresh.Music()->samples, shared->Music()->samples);
}

class SoundManagerTest : public ::testing::Test {
 protected:
  // The tests use the same data folder, so switches saved by one would otherwise be loaded by the
  // next.
  void SetUp() override { rt.GetStorage().Remove(Tillwright::Core::PlayerSettings::FileName); }
  SoundManager* Make() {
    auto* go = rt.GetScene().CreateObject("SoundManager");
    auto* m = go->AddComponent<SoundManager>();
    m->UseSoundBank(*SoundBank::Shared());
    return m;
  }
  // Counts starts, including music that has since stopped, which is how a restart is told from
  // music that simply kept playing.
  int MusicPlays() const {
    return static_cast<int>(std::count_if(device().played().begin(), device().played().end(),
                                          [](const auto& p) { return p.name == "Music"; }));
  }
  NullAudioDevice& device() const { return *NullAudioDevice::Current(); }
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/sound", 1}};
};

TEST_F(SoundManagerTest, RegisterSwitchesEverythingOnAndStartsTheMusic) {
  auto* m = Make();
  ASSERT_EQ(SoundManager::Instance(), m);
  m->MusicOn = false;  // a first start: nothing chosen yet
  m->SoundsOn = false;
  m->Register();
  EXPECT_TRUE(m->IsInitialized());
  EXPECT_TRUE(m->MusicOn);
  EXPECT_TRUE(m->SoundsOn);
  // One entry in the log also shows that Register plays the music once and no effect with it.
  ASSERT_EQ(device().played().size(), 1u);
  EXPECT_EQ(device().played()[0].name, "Music");
  EXPECT_TRUE(device().played()[0].loop);
  EXPECT_TRUE(m->Music->isPlaying());
}

TEST_F(SoundManagerTest, TheSwitchesAreKeptForTheNextStart) {
  auto* m = Make();
  m->Register();
  m->ToggleMusic(false);
  rt.GetScene().Destroy(m->gameObject());
  // Destruction takes effect during a tick. Without it the old manager would still be the instance
  // and the next one would count as a duplicate.
  rt.Tick(1 / 60.f);
  auto* next = Make();
  next->Register();
  EXPECT_FALSE(next->MusicOn);
  EXPECT_TRUE(next->SoundsOn);
  EXPECT_FALSE(next->Music->isPlaying());
  // Both switches are now flipped to the opposite of what was loaded, so the file has to hold each
  // one separately and not a single common value.
  next->ToggleSound(false);
  next->ToggleMusic(true);
  auto kept = Tillwright::Core::PlayerSettings::Read(rt.GetStorage());
  EXPECT_TRUE(kept.MusicOn);
  EXPECT_FALSE(kept.SoundsOn);
}

TEST_F(SoundManagerTest, PlaySoundFollowsTheSoundSwitch) {
  auto* m = Make();
  m->Register();
  // Drops the music entry left by Register, so the log holds effects alone from here on.
  device().ClearPlayed();

  m->ToggleSound(false);
  for (SoundTag tag : kAllSoundTags) m->PlaySound(tag);
  EXPECT_TRUE(device().played().empty());

  m->ToggleSound(true);
  for (SoundTag tag : kAllSoundTags) {
    m->PlaySound(tag);
    ASSERT_FALSE(device().played().empty());
    EXPECT_EQ(device().played().back().name, ToString(tag));
    EXPECT_FALSE(device().played().back().loop);
  }
  // An exact count: sounds asked for while the switch was off are dropped, not held back and
  // played once it is on again.
  EXPECT_EQ(device().played().size(), kAllSoundTags.size());

  // Switching sounds off lets a sound already playing finish.
  m->PlaySound(SoundTag::Field_LevelWon);
  const auto voice = device().played().back().voice;
  m->ToggleSound(false);
  EXPECT_TRUE(device().IsPlaying(voice));
}

TEST_F(SoundManagerTest, MusicToggleStopsAndStartsTheMusic) {
  auto* m = Make();
  m->Register();
  // Kept because the source may get a new voice on a later start, while the check below is about
  // this one.
  const auto firstVoice = m->Music->voice();

  m->MusicFadeIn();
  EXPECT_EQ(MusicPlays(), 1) << "playing music is not restarted";

  m->ToggleMusic(false);
  EXPECT_FALSE(m->MusicOn);
  EXPECT_FALSE(m->IsMusicPlaying());
  EXPECT_FALSE(device().IsPlaying(firstVoice));
  m->MusicFadeIn();  // a level starts while music is off
  EXPECT_EQ(MusicPlays(), 1);
  EXPECT_EQ(device().PlayingCount(), 0);

  m->ToggleMusic(true);
  EXPECT_EQ(MusicPlays(), 2);
  EXPECT_TRUE(m->Music->isPlaying());

  // The level-finished popup stops it; the next level plays it again from its start.
  m->MusicFadeOut();
  EXPECT_FALSE(m->Music->isPlaying());
  EXPECT_TRUE(m->MusicOn);
  m->MusicFadeIn();
  EXPECT_EQ(MusicPlays(), 3);
  EXPECT_TRUE(m->Music->isPlaying());
}

TEST_F(SoundManagerTest, FirstInstanceStaysAndDestroyClearsIt) {
  auto* first = Make();
  auto* second = Make();
  EXPECT_EQ(SoundManager::Instance(), first);
  engine::Ref<engine::GameObject> secondObject(second->gameObject());
  // The duplicate exists until this tick, yet Instance() already answers the first manager before
  // it.
  rt.Tick(1 / 60.f);
  EXPECT_FALSE(secondObject) << "the duplicate removes its own object";
  rt.GetScene().Destroy(first->gameObject());
  rt.Tick(1 / 60.f);
  EXPECT_EQ(SoundManager::Instance(), nullptr);
}

}  // namespace
