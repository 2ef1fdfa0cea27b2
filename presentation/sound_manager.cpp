/*
 * Plays sound effects by tag and one looping music track through child audio sources that
 * UseSoundBank creates. UseSoundBank has to run before Register, because Register reads the saved
 * switches and then starts the music. While a rendered bank is awaited, Update polls for it and
 * swaps the real clips into the existing sources. MusicOn and SoundsOn gate playback, and the
 * toggles store a changed choice in PlayerSettings.
 */
#include "presentation/sound_manager.h"

#include <string>

#include "engine/log.h"
#include "engine/scene.h"
#include "presentation/player_settings.h"
#include "presentation/sound_bank.h"

namespace Tillwright::Core {

const char* ToString(SoundTag tag) {
  switch (tag) {
    case SoundTag::PopUp_MoveIn: return "PopUp_MoveIn";
    case SoundTag::PopUp_MoveOut: return "PopUp_MoveOut";
    case SoundTag::Field_Harvest: return "Field_Harvest";
    case SoundTag::Fireworks_1: return "Fireworks_1";
    case SoundTag::Fireworks_2: return "Fireworks_2";
    case SoundTag::Fireworks_3: return "Fireworks_3";
    case SoundTag::Field_LevelWon: return "Field_LevelWon";
    case SoundTag::Field_MergeWorker: return "Field_MergeWorker";
    case SoundTag::Currency_Pop_1: return "Currency_Pop_1";
    case SoundTag::Currency_Pop_2: return "Currency_Pop_2";
    case SoundTag::Currency_Pop_3: return "Currency_Pop_3";
    case SoundTag::Field_ChestUnlock: return "Field_ChestUnlock";
    case SoundTag::Field_DragWorker: return "Field_DragWorker";
    case SoundTag::Field_OpenBox: return "Field_OpenBox";
    case SoundTag::Field_PlaceBox: return "Field_PlaceBox";
    case SoundTag::UIClick: return "UIClick";
    case SoundTag::UIRefuse: return "UIRefuse";
  }
  // Reached only by a value outside the enum; with no default case, a compiler can warn about a
  // tag missing from the switch.
  return "";
}

SoundManager::~SoundManager() {
  ReleaseInstance();
}

// The result of the claim has no effect here; Register claims again and acts on a refusal.
void SoundManager::Awake() {
  if (!ClaimInstance()) return;
}

void SoundManager::OnDestroy() {
  ReleaseInstance();
}

void SoundManager::UseSoundBank(const SoundBank& bank) {
  auto* scene = gameObject()->scene();
  auto makeSource = [&](const std::string& name, engine::AudioClipPtr clip, float volume,
                        bool loop) {
    auto* go = scene->CreateObject(name, gameObject());
    auto* source = go->AddComponent<engine::AudioSource>();
    source->clip = std::move(clip);
    source->volume = volume;
    source->loop = loop;
    return source;
  };
  Music = makeSource("Music", bank.Music(), bank.MusicVolume(), true);
  SoundDatas.clear();
  for (SoundTag tag : kAllSoundTags)
    SoundDatas.push_back(
        {makeSource(std::string("Sound_") + ToString(tag), bank.Clip(tag), 1.0f, false), tag});
}

// Polls without blocking, and clears the flag on success so the swap happens once. Only clips are
// replaced: sources, volumes and loop settings stay as UseSoundBank made them.
void SoundManager::Update(float) {
  if (!awaitingBank_) return;
  auto bank = SoundBank::RenderedIfReady();
  if (!bank) return;
  awaitingBank_ = false;
  if (auto* music = Music.Get()) {
    music->clip = bank->Music();
    // It was playing silence: start it again with the real loop.
    if (_isMusicPlaying) music->Play(MusicRampSeconds);
  }
  for (auto& data : SoundDatas)
    if (auto* source = data.AudioSource.Get()) source->clip = bank->Clip(data.SoundTag);
}

void SoundManager::Register() {
  if (!ClaimInstance()) {
    SetInitialized(true);  // on its way out; the boot must not wait for it
    return;
  }
  // The player's last choice, on at a first start.
  PlayerSettings settings = PlayerSettings::Current();
  // Must be set before MusicFadeIn, which does nothing while MusicOn is false.
  MusicOn = settings.MusicOn;
  SoundsOn = settings.SoundsOn;
  MusicFadeIn();
  SetInitialized(true);
}

// The first entry with the tag decides: if its source is gone, the call ends silently, and the log
// line is kept for tags with no entry.
void SoundManager::PlaySound(SoundTag tag) {
  if (!SoundsOn) return;
  for (auto& data : SoundDatas) {
    if (data.SoundTag != tag) continue;
    if (auto* source = data.AudioSource.Get()) source->Play();
    return;
  }
  engine::Log::Debug(std::string("No sound configured for ") + ToString(tag));
}

void SoundManager::MusicFadeIn() {
  if (_isMusicPlaying || !MusicOn) return;
  if (auto* music = Music.Get()) music->Play(MusicRampSeconds);
  // Set even without a live source; Update relies on it to decide whether to restart the music.
  _isMusicPlaying = true;
}

void SoundManager::MusicFadeOut() {
  if (auto* music = Music.Get()) music->Stop(MusicRampSeconds);
  _isMusicPlaying = false;
}

// Settings are written only on a change, so setting the current value again stores nothing.
// MusicOn is updated before MusicFadeIn reads it.
void SoundManager::ToggleMusic(bool isOn) {
  if (MusicOn != isOn) PlayerSettings::SetMusic(isOn);
  MusicOn = isOn;
  if (isOn) MusicFadeIn();
  else MusicFadeOut();
}

void SoundManager::ToggleSound(bool isOn) {
  if (SoundsOn != isOn) PlayerSettings::SetSounds(isOn);
  SoundsOn = isOn;
}

}  // namespace Tillwright::Core
