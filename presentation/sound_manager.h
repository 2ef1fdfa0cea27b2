#pragma once
// Sound effects by tag and the background music. Both switches start on at every game start
// and are not saved.
#include <array>
#include <cstddef>  // core/manager.h uses size_t
#include <vector>

#include "core/manager.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace Tillwright::Core {

class SoundBank;

enum class SoundTag {
  PopUp_MoveIn = 0,
  PopUp_MoveOut = 1,
  Field_Harvest = 2,
  Fireworks_1 = 3,
  Fireworks_2 = 4,
  Fireworks_3 = 5,
  Field_LevelWon = 6,
  Field_MergeWorker = 7,
  Currency_Pop_1 = 8,
  Currency_Pop_2 = 9,
  Currency_Pop_3 = 10,
  Field_ChestUnlock = 11,
  Field_DragWorker = 12,
  Field_OpenBox = 13,
  Field_PlaceBox = 14,
  UIClick = 15,
  UIRefuse = 16,  // a tap that cannot do what it asks
};
inline constexpr std::array<SoundTag, 17> kAllSoundTags = {
    SoundTag::PopUp_MoveIn,      SoundTag::PopUp_MoveOut,    SoundTag::Field_Harvest,
    SoundTag::Fireworks_1,       SoundTag::Fireworks_2,      SoundTag::Fireworks_3,
    SoundTag::Field_LevelWon,    SoundTag::Field_MergeWorker, SoundTag::Currency_Pop_1,
    SoundTag::Currency_Pop_2,    SoundTag::Currency_Pop_3,   SoundTag::Field_ChestUnlock,
    SoundTag::Field_DragWorker,  SoundTag::Field_OpenBox,    SoundTag::Field_PlaceBox,
    SoundTag::UIClick,           SoundTag::UIRefuse};
const char* ToString(SoundTag tag);

// Binds a tag to the source that plays it.
struct SoundData {
  engine::Ref<engine::AudioSource> AudioSource;
  Tillwright::Core::SoundTag SoundTag = Tillwright::Core::SoundTag::UIClick;
};

class SoundManager : public engine::Component, public Manager::ManagerBase, public engine::SingleInstance<SoundManager> {
 public:
    ~SoundManager() override;

  // Configured before registration.
  engine::Ref<engine::AudioSource> Music;
  std::vector<SoundData> SoundDatas;
  // Music starts and stops "at once"; this ramp only keeps the edges from clicking.
  float MusicRampSeconds = 0.03f;

  // Read by the settings popup to set its toggles.
  bool MusicOn = false;
  bool SoundsOn = false;

  // Creates a child source for the music and for every tag from the bank and configures them.
  void UseSoundBank(const SoundBank& bank);
  // The window renders its sounds in the background: it starts on the silent bank and takes
  // the rendered clips as soon as they are there, so the first frame does not wait for them.
  void TakeRenderedBankWhenReady() { awaitingBank_ = true; }
  void Update(float dt) override;

  void Awake() override;
  void OnDestroy() override;
  void Register() override;

  void PlaySound(SoundTag tag);
  // Starts the music unless it is playing or switched off.
  void MusicFadeIn();
  void MusicFadeOut();
  void ToggleMusic(bool isOn);
  // A sound already playing goes on.
  void ToggleSound(bool isOn);
  bool IsMusicPlaying() const { return _isMusicPlaying; }

 private:
  bool _isMusicPlaying = false;
  bool awaitingBank_ = false;
};

}  // namespace Tillwright::Core
