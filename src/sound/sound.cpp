#include "sound/sound.h"

namespace sky {

// Until the FM driver is in place the machine is treated as having no sound
// card: every call fails or does nothing, and nothing waits.

int16_t sound_init(uint16_t) { return 0; }

void sound_shutdown() {}

int16_t play_music(SoundBlockRef, uint16_t, uint16_t) { return -1; }

int16_t stop_sound(uint16_t) { return -1; }

int16_t play_effect(SoundBlockRef, uint16_t, uint16_t) { return -1; }

void stop_effect(int16_t) {}

const SoundBlockRef menu_music{}, level_music{}, ending_music{}, level_intro_jingle{}, game_over_jingle{}, bird_cry{},
    bird_flight{}, dino_blow{}, item_appears{}, stone_drop{};

}  // namespace sky
