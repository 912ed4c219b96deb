/*
 * Gives the game its sound calls by driving the sequencer's music and effect channels. sound_init
 * brings up the FM driver, and the play calls return -1 unless the chip is running. Music has one
 * fixed channel, while an effect takes the first idle channel of its range or replaces the first
 * one. The timer interrupt works on the same sequencer state, so the play and stop calls change it
 * with interrupts held off.
 */
#include "sound/sound.h"

#include <algorithm>

#include "assets/assets.h"
#include "runtime/runtime.h"
#include "sound/opl_driver.h"
#include "sound/sequencer.h"
#include "sound/timer_service.h"

namespace sky {

namespace {
struct SoundSystem {
  uint16_t devices = 0;
  bool initialized = false;
  bool shutdown_ran = false;
};
SoundSystem sound_system;

bool chip_running() { return opl.started != 0; }

// The main flow changes channels with the timer interrupt held off.
class InterruptsOff {
 public:
  // The flags are saved before cli, so the destructor puts back the caller's interrupt state
  // instead of simply enabling interrupts; a guard inside another guard leaves them off until the
  // outer one ends.
  InterruptsOff() : flags_(machine().pushf()) { machine().cli(); }
  ~InterruptsOff() { machine().popf(flags_); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  uint16_t flags_;
};

}  // namespace

void reset_sound_system() {
  sound_system = SoundSystem{};
  reset_sequencer();
  reset_opl_driver();
  reset_timer_service();
}

int16_t sound_init(uint16_t devices) {
  if (sound_system.initialized && sound_system.devices) sound_shutdown();
  {
    InterruptsOff off;
    reset_sequencer();
    // Carried across the reset, so that whether the chip runs and its tick handle are not lost
    // with the rest of the driver record.
    const uint16_t started = opl.started, handle = opl.tick_handle;
    reset_opl_driver();
    opl.started = started;
    opl.tick_handle = handle;
  }
  sound_system.initialized = true;
  if ((devices & 1) && fm_start()) sound_system.devices |= 1;
  return s16(sound_system.devices);
}

void sound_shutdown() {
  // The first call goes through even if sound_init did not run; later ones return early while no
  // device is on.
  if (sound_system.shutdown_ran && !sound_system.devices) return;
  InterruptsOff off;
  sequencer.busy = 1;
  stop_music_fade();
  fm_stop();
  sound_system.devices = 0;
  sound_system.shutdown_ran = true;
}

int16_t play_music(SoundBlockRef block, uint16_t fade_in_steps, uint16_t volume) {
  if (!chip_running()) return -1;
  volume = std::min(volume, kFullVolume);
  InterruptsOff off;
  stop_music_fade();
  if (load_channel(kMusicChannel, block, 0) < 0) return -1;
  sequencer.music_active = 1;
  if (fade_in_steps == 0) {
    start_channel(kMusicChannel, volume);
    set_music_volume(volume);
  } else {
    start_channel(kMusicChannel, 0);
    start_music_fade(0, volume, fade_in_steps);
  }
  // Holds the target volume even when a fade-in has only just begun; stop_sound starts its
  // fade-out from this field.
  sequencer.music_volume = volume;
  return 1;
}

int16_t stop_sound(uint16_t fade_steps) {
  for (uint16_t c = kFirstEffectChannel; c <= kLastEffectChannel; ++c) stop_effect(s16(c));
  {
    InterruptsOff off;
    if (!sequencer.music_active) return -1;
    stop_music_fade();
    if (fade_steps == 0) {
      sequencer.music_active = 0;
      return 1;
    }
    start_music_fade(sequencer.music_volume, 0, fade_steps);
  }
  // The fade runs in the timer interrupt; wait for its last call.
  auto& m = machine();
  // The flag is read with interrupts off, but idle() runs outside the guard: the fade advances in
  // the timer interrupt, so waiting with interrupts held off would not end.
  for (;;) {
    bool done;
    {
      InterruptsOff off;
      done = sequencer.fade_registered == 0;
    }
    if (done) break;
    m.idle();
  }
  InterruptsOff off;
  sequencer.music_active = 0;
  silence_chip();
  return 1;
}

int16_t play_effect(SoundBlockRef block, uint16_t volume, uint16_t repeats) {
  if (!chip_running()) return -1;
  volume = std::min(volume, kFullVolume);
  InterruptsOff off;
  uint16_t c = kFirstEffectChannel;
  while (c <= kLastEffectChannel && channel_playing(c)) ++c;
  // The search stops one past the last effect channel when they are all playing; the first effect
  // channel is then taken over, unless it still plays after the stop.
  const bool replacing = c > kLastEffectChannel;
  if (replacing) {
    c = kFirstEffectChannel;
    stop_effect_channel(c);
    if (channel_playing(c)) return -1;
  }
  stop_effect_channel(c);
  if (load_channel(c, block, repeats) < 0) return replacing ? -1 : s16(c);
  sequencer.channel(c).volume = volume;
  if (start_channel(c, volume) < 0) return replacing ? -1 : s16(c);
  return s16(c);
}

void stop_effect(int16_t channel) {
  // Numbers outside the effect range are ignored, so a caller may pass on the -1 it got from
  // play_effect.
  if (channel < kFirstEffectChannel || channel > kLastEffectChannel) return;
  InterruptsOff off;
  stop_effect_channel(wrap16(channel));
}

const SoundBlockRef menu_music = assets::menu_music.bytes(), level_music = assets::level_music.bytes(),
                    ending_music = assets::ending_music.bytes(),
                    level_intro_jingle = assets::level_intro_jingle.bytes(),
                    game_over_jingle = assets::game_over_jingle.bytes(), bird_cry = assets::bird_cry.bytes(),
                    bird_flight = assets::bird_flight.bytes(), dino_blow = assets::dino_blow.bytes(),
                    item_appears = assets::item_appears.bytes(), stone_drop = assets::stone_drop.bytes();

// A value outside the enumeration falls through the switch and gives an empty block.
SoundBlockRef sound_block(assets::SoundId id) {
  switch (id) {
    case assets::SoundId::kMenuMusic:
      return menu_music;
    case assets::SoundId::kLevelMusic:
      return level_music;
    case assets::SoundId::kEndingMusic:
      return ending_music;
    case assets::SoundId::kLevelIntroJingle:
      return level_intro_jingle;
    case assets::SoundId::kGameOverJingle:
      return game_over_jingle;
    case assets::SoundId::kBirdCry:
      return bird_cry;
    case assets::SoundId::kBirdFlight:
      return bird_flight;
    case assets::SoundId::kDinoBlow:
      return dino_blow;
    case assets::SoundId::kItemAppears:
      return item_appears;
    case assets::SoundId::kStoneDrop:
      return stone_drop;
  }
  return {};
}

}  // namespace sky
