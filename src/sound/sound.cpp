#include "sound/sound.h"

#include "assets/assets.h"

namespace sky {

// Until the FM driver is in place the machine is treated as having no sound
// card: every call fails or does nothing, and nothing waits.

int16_t sound_init(uint16_t) { return 0; }

void sound_shutdown() {}

int16_t play_music(SoundBlockRef, uint16_t, uint16_t) { return -1; }

int16_t stop_sound(uint16_t) { return -1; }

int16_t play_effect(SoundBlockRef, uint16_t, uint16_t) { return -1; }

void stop_effect(int16_t) {}

const SoundBlockRef menu_music = assets::menu_music.bytes(), level_music = assets::level_music.bytes(),
                    ending_music = assets::ending_music.bytes(), level_intro_jingle = assets::level_intro_jingle.bytes(),
                    game_over_jingle = assets::game_over_jingle.bytes(), bird_cry = assets::bird_cry.bytes(),
                    bird_flight = assets::bird_flight.bytes(), dino_blow = assets::dino_blow.bytes(),
                    item_appears = assets::item_appears.bytes(), stone_drop = assets::stone_drop.bytes();

}  // namespace sky
