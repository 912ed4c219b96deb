/*
 * Plays one music track and several effect tracks on the FM voices, driven by sequencer_tick. A
 * channel is loaded and then started; from then on a tick steps it when its next_time has come,
 * running events up to a wait or the end. Effects take voices from the top down, and the music's
 * state for those is kept up in saved_music_voices until they come back. While voices change
 * hands, busy holds the tick off the tracks, and acting_channel tells the driver for whom it
 * writes.
 */
#include "sound/sequencer.h"

#include "codec/sound_block.h"
#include "runtime/runtime.h"
#include "sound/opl_driver.h"
#include "sound/sound.h"
#include "sound/timer_service.h"

namespace sky {

Sequencer sequencer;

namespace {
using Kind = codec::TrackEvent::Kind;

bool chip_running() { return opl.started != 0; }

// One step of the music: events up to a wait or the end.
void music_step() {
  auto& s = sequencer;
  SoundChannel& ch = s.channel(kMusicChannel);
  for (;;) {
    const codec::TrackEvent e = codec::decode_event(ch.block, ch.position, 0, false);
    const uint8_t v = e.voice;
    // note_on and key_off would reach the chip even for a lent voice, so notes are diverted here;
    // the level and instrument calls check for themselves.
    const bool is_lent = v < kVoices && v >= kVoices - s.effect_voices;
    switch (e.kind) {
      case Kind::kWait:
        ch.position += e.length;
        // Counted from when this step was due, not from now, so a late step does not delay the
        // ones after it.
        ch.next_time += e.value;
        return;
      case Kind::kNoteOn:
        if (v < kVoices) {
          if (is_lent) {
            opl.saved_music_voices[v].note_word = e.value;
          } else {
            note_on(v, e.value);
          }
        }
        break;
      case Kind::kKeyOff:
        if (v < kVoices) {
          if (is_lent) {
            uint16_t& word = opl.saved_music_voices[v].note_word;
            word = wrap16(word & ~kKeyOnWordBit);
          } else {
            key_off(v);
          }
        }
        break;
      case Kind::kNoteLevel:
        set_note_level(v, e.value);
        break;
      case Kind::kInstrument:
        if (e.data) load_instrument(v, e.data);
        break;
      case Kind::kTempo:
        s.tick_period = e.value;
        timer_set_period(opl.tick_handle, e.value);
        break;
      case Kind::kEnd:
        // The music starts over whatever its repeat count. Returning here holds a track without
        // waits to one pass per tick, where going on would loop forever.
        ch.position = ch.track_start;
        ch.next_time = s.tick_count;
        return;
      default:
        break;
    }
    ch.position += e.length;
  }
}

void effect_step(uint16_t c) {
  auto& s = sequencer;
  SoundChannel& ch = s.channel(c);
  for (;;) {
    const codec::TrackEvent e = codec::decode_event(ch.block, ch.position, u8(ch.first_voice), true);
    const uint8_t v = e.voice;
    switch (e.kind) {
      case Kind::kWait:
        ch.position += e.length;
        ch.next_time += (static_cast<uint32_t>(e.value) * ch.tempo_factor) / 256;
        return;
      case Kind::kNoteOn:
        if (v < kVoices) note_on(v, e.value);
        break;
      case Kind::kKeyOff:
        if (v < kVoices) key_off(v);
        break;
      case Kind::kNoteLevel:
        if (v < kVoices) set_note_level(v, e.value);
        break;
      case Kind::kInstrument:
        if (v < kVoices && e.data) {
          opl.voices[v].owner = c;
          load_instrument(v, e.data);
        }
        break;
      case Kind::kTempo:
        // With no tick period set yet (no music has set one) the effect sets it.
        if (s.tick_period == 0) {
          s.tick_period = e.value;
          timer_set_period(opl.tick_handle, e.value);
        } else {
          // The timer runs at the music's period, so the effect's waits are scaled, with 256
          // standing for 1: a period of 3000 against 6000 gives 128, and a wait of 40 becomes 20
          // ticks.
          ch.tempo_factor = wrap16((static_cast<uint32_t>(e.value) * 256) / s.tick_period);
        }
        break;
      case Kind::kEnd:
        // repeats_left counts plays, not replays: 2 drops to 1 and the track plays again, then to
        // 0 and it stops.
        if ((ch.flags & channel_flag::kRepeatForever) || --ch.repeats_left > 0) {
          ch.position = ch.track_start;
          return;
        }
        stop_effect_channel(c);
        return;
      default:
        break;
    }
    ch.position += e.length;
  }
}
}  // namespace

void reset_sequencer() { sequencer = Sequencer{}; }

bool channel_playing(uint16_t channel) {
  const SoundChannel& ch = sequencer.channel(channel);
  return (ch.flags & channel_flag::kLoaded) && (ch.flags & channel_flag::kPlaying);
}

uint16_t music_voices() { return sequencer.channel(kMusicChannel).voice_count; }

// Reserves no voices; start_channel counts them again, as other effects may have started in
// between. A playing effect must be stopped before its channel is loaded, since its playing flag
// is overwritten here while effect_voices stays as it was.
int16_t load_channel(uint16_t channel, std::span<const uint8_t> block, uint16_t repeats) {
  auto& s = sequencer;
  if (!chip_running() || channel < kFirstEffectChannel || channel > kMusicChannel) return -1;
  const auto layout = codec::read_sound_block(block);
  if (!layout) return -1;
  if (channel != kMusicChannel && layout->voice_count > kVoices - s.effect_voices) return -1;
  SoundChannel& ch = s.channel(channel);
  ch.tempo_factor = 256;
  ch.voice_count = layout->voice_count;
  ch.block = block;
  ch.track_start = ch.position = layout->track;
  ch.flags = channel_flag::kLoaded;
  if (repeats == 0) {
    ch.flags |= channel_flag::kRepeatForever;
  } else {
    ch.repeats_left = s16(repeats);
  }
  return 1;
}

int16_t start_channel(uint16_t channel, uint16_t volume) {
  auto& s = sequencer;
  if (!chip_running()) return -1;
  if (volume > kFullVolume) volume = kFullVolume;
  if (channel < kFirstEffectChannel || channel > kMusicChannel) return -1;
  SoundChannel& ch = s.channel(channel);
  if (!(ch.flags & channel_flag::kLoaded) || (ch.flags & channel_flag::kPlaying)) return -1;
  const uint16_t was_busy = s.busy;
  s.busy = 1;
  ch.volume = volume;
  if (channel != kMusicChannel) {
    // Effects stack downwards: of 9 voices, a first effect with 2 gets 7 and 8, and a second with
    // 3 gets 4 to 6. A total above 9 is undone and refused.
    s.effect_voices = wrap16(s.effect_voices + ch.voice_count);
    if (s.effect_voices > kVoices) {
      s.effect_voices = wrap16(s.effect_voices - ch.voice_count);
      s.busy = was_busy;
      return -1;
    }
    ch.first_voice = wrap16(kVoices - s.effect_voices);
  }
  const uint16_t saved_acting = s.acting_channel;
  // An effect must act for itself here: its voices already count as lent, so with the music acting
  // the driver would divert the muting below.
  s.acting_channel = channel;
  const uint16_t m = music_voices();
  for (uint16_t v = ch.first_voice; v < ch.first_voice + ch.voice_count && v < kVoices; ++v) {
    const auto vv = u8(v);
    // Saved before key_off clears the key-on bit, so that a note sounding now can return with the
    // voice.
    if (v < m) {
      VoiceState& saved = opl.saved_music_voices[v];
      saved.instrument = opl.voices[v].instrument;
      saved.note_word = opl.voices[v].note_word;
      saved.note_level = opl.voices[v].note_level;
      saved.volume = s.music_volume;
    }
    set_voice_volume(vv, 0);
    key_off(vv);
    // Stored without a chip write, so the voice stays mute until an instrument or note level
    // applies it.
    opl.voices[v].volume = volume;
  }
  s.acting_channel = saved_acting;
  ch.flags |= channel_flag::kPlaying;
  ch.next_time = s.tick_count + 3;
  s.busy = was_busy;
  return 1;
}

// Frees the channel's voices and closes the gap, so that the effects keep one block at the top.
// With effect A on voices 7 and 8 and B on 4 to 6, stopping A moves B to 6 to 8; lo = 4 and hi = 6
// then bound the two voices left free below.
void stop_effect_channel(uint16_t c) {
  auto& s = sequencer;
  // effect_step comes here with busy already set by the tick, so the old value is put back at the
  // end, not 0.
  const uint16_t was_busy = s.busy;
  s.busy = 1;
  if (!chip_running() || c < kFirstEffectChannel || c > kLastEffectChannel || !channel_playing(c)) {
    s.busy = was_busy;
    return;
  }
  SoundChannel& ch = s.channel(c);
  ch.flags = 0;
  ch.position = ch.track_start;
  const uint16_t saved_acting = s.acting_channel;
  s.acting_channel = c;
  const uint16_t k = ch.voice_count;
  for (uint16_t v = ch.first_voice; v < ch.first_voice + k; ++v) key_off(u8(v));
  const uint16_t lo = wrap16(kVoices - s.effect_voices);
  const uint16_t hi = wrap16(lo + k);
  // Lowered before the voices go back, or the driver would still treat them as lent and divert the
  // music's instrument.
  s.effect_voices = wrap16(s.effect_voices - k);
  for (uint16_t other = kFirstEffectChannel; other <= kLastEffectChannel; ++other) {
    SoundChannel& o = s.channel(other);
    if (other != c && (o.flags & channel_flag::kLoaded) && o.first_voice < ch.first_voice)
      o.first_voice = wrap16(o.first_voice + k);
  }
  if (ch.first_voice > lo) {
    // The effects below move up into the freed voices, notes and all.
    for (int v = ch.first_voice + k - 1; v >= hi; --v) {
      VoiceState& to = opl.voices[v];
      const VoiceState& from = opl.voices[v - k];
      to.instrument = from.instrument;
      to.volume = from.volume;
      to.note_level = from.note_level;
      to.note_word = from.note_word;
      to.owner = from.owner;
      s.acting_channel = to.owner;
      const auto vv = u8(v);
      // key_off clears the key-on bit of the stored word: keep the one taken over,
      // so that a sounding note goes on sounding on its new voice.
      const uint16_t word = to.note_word;
      key_off(vv);
      load_instrument(vv, to.instrument.data());
      note_on(vv, word);
    }
  }
  const uint16_t m = music_voices();
  for (uint16_t v = lo; v < hi; ++v) {
    const auto vv = u8(v);
    if (v < m) {
      // Back to the music, with what it gave the voice meanwhile.
      VoiceState& voice = opl.voices[v];
      const VoiceState& saved = opl.saved_music_voices[v];
      voice.volume = s.music_volume;
      voice.note_level = saved.note_level;
      voice.owner = kMusicChannel;
      s.acting_channel = kMusicChannel;
      key_off(vv);
      load_instrument(vv, saved.instrument.data());
      note_on(vv, saved.note_word);
    } else {
      s.acting_channel = c;
      key_off(vv);
      set_voice_volume(vv, 0);
    }
  }
  s.acting_channel = saved_acting;
  s.busy = was_busy;
}

int16_t set_music_volume(uint16_t volume) {
  auto& s = sequencer;
  if (!chip_running() || !s.music_active) return -1;
  const uint16_t was_busy = s.busy;
  const uint16_t saved_acting = s.acting_channel;
  s.busy = 1;
  // With the music acting, a lent voice just has its volume noted, and the effect on it keeps its
  // own.
  s.acting_channel = kMusicChannel;
  s.music_volume = volume;
  const uint16_t m = music_voices();
  for (uint16_t v = 0; v < m && v < kVoices; ++v) set_voice_volume(u8(v), volume);
  s.acting_channel = saved_acting;
  s.busy = was_busy;
  return 1;
}

void start_music_fade(uint16_t from, uint16_t to, uint16_t steps) {
  auto& s = sequencer;
  s.fade_from = from;
  s.fade_to = to;
  s.fade_total = steps;
  s.fade_done = 0;
  // A fade that is still running goes on with the new values on the same timer client.
  if (!s.fade_registered) {
    s.fade_handle = timer_add_client(music_fade_tick, kFadePeriod);
    s.fade_registered = 1;
  }
}

void stop_music_fade() {
  auto& s = sequencer;
  if (s.fade_registered) {
    timer_remove_client(s.fade_handle);
    s.fade_registered = 0;
  }
}

void music_fade_tick() {
  auto& s = sequencer;
  ++s.fade_done;
  // The level moves in a straight line: from 255 to 0 in 10 steps, the fifth gives 255 - 127 =
  // 128. The tick after the last step just removes the client; with a total of 0 that is the first
  // tick, so there is no division by it.
  if (s.fade_done <= s.fade_total) {
    const int32_t from = s.fade_from, to = s.fade_to;
    const int32_t level = from + (to - from) * static_cast<int32_t>(s.fade_done) / static_cast<int32_t>(s.fade_total);
    set_music_volume(wrap16(level));
  } else {
    timer_remove_client(s.fade_handle);
    s.fade_registered = 0;
  }
}

void sequencer_tick() {
  auto& s = sequencer;
  ++s.tick_count;
  // The tick has been counted by now even when busy, so time goes on and steps that fell due are
  // made up later.
  if (s.busy) return;
  s.busy = 1;
  SoundChannel& music = s.channel(kMusicChannel);
  if (s.music_active && s.tick_count >= music.next_time) {
    s.acting_channel = kMusicChannel;
    music_step();
  }
  if (s.effect_voices != 0) {
    for (uint16_t c = kFirstEffectChannel; c <= kLastEffectChannel; ++c) {
      s.acting_channel = c;
      const SoundChannel& ch = s.channel(c);
      if (channel_playing(c) && s.tick_count >= ch.next_time) effect_step(c);
    }
  }
  s.busy = 0;
}

}  // namespace sky
