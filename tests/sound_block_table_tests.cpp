// The sound blocks as compiled into the program: each one that exists has its
// row's voices, tempo and length and the shape the sequencer expects; and an
// effect that gives its voices back leaves no note hanging on them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/sound_table.h"
#include "codec/sound_block.h"
#include "frame/program.h"
#include "pc/machine.h"
#include "runtime/runtime.h"
#include "sound/sound.h"

namespace {

using Kind = codec::TrackEvent::Kind;

TEST(SoundBlockTable, EveryBlockThatExistsKeepsToItsRow) {
  int present = 0;
  for (const assets::SoundRow& row : assets::sound_table) {
    const sky::SoundBlockRef block = sky::sound_block(row.id);
    if (block.empty()) continue;
    ++present;
    SCOPED_TRACE(row.name);
    const auto layout = codec::read_sound_block(block);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->voice_count, row.voices);

    std::vector<codec::TrackEvent> events;
    std::vector<size_t> step_of;  // the step each event is in
    size_t step = 0;
    long ticks = 0;
    for (uint32_t at = layout->track; at < block.size();) {
      const auto e = codec::decode_event(block, at, 0, false);
      events.push_back(e);
      step_of.push_back(step);
      if (e.kind == Kind::kEnd) break;
      if (e.kind == Kind::kWait) {
        ticks += std::max<long>(e.value, 1);  // a wait of 0 still takes a tick
        ++step;
      }
      at += e.length;
    }
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back().kind, Kind::kEnd) << "the track runs to the end of the block";
    EXPECT_EQ(ticks, row.ticks);

    int tempos = 0;
    std::array<bool, 9> instrument{};
    for (size_t i = 0; i < events.size(); ++i) {
      const auto& e = events[i];
      if (e.kind == Kind::kTempo) {
        ++tempos;
        EXPECT_EQ(step_of[i], 0u) << "the tempo is set in the first step";
        EXPECT_NEAR(1193182.0 * 60 / (e.value * static_cast<double>(assets::kTicksPerBeat)), row.bpm, 1.0);
        EXPECT_EQ(e.value, block[24] | block[25] << 8) << "the header repeats the period";
      }
      if (e.kind == Kind::kInstrument && e.voice < 9) {
        EXPECT_EQ(step_of[i], 0u) << "instruments are loaded in the first step";
        instrument[e.voice] = true;
      }
      if (e.kind == Kind::kNoteOn && e.voice < 9) {
        EXPECT_TRUE(instrument[e.voice]) << "a note before its instrument";
      }
    }
    EXPECT_EQ(tempos, 1);
    EXPECT_EQ(events.front().kind, Kind::kInstrument) << "the track starts with an instrument";
    for (int v = 0; v < row.voices; ++v) EXPECT_TRUE(instrument[v]) << "voice " << v << " has no instrument";
    // The byte before the end: an instrument command for voice 13, which does nothing.
    const auto& closing = events[events.size() - 2];
    EXPECT_EQ(closing.kind, Kind::kInstrument);
    EXPECT_EQ(closing.voice, 13);
    EXPECT_EQ(closing.length, 1u);
  }
  EXPECT_GE(present, 1) << "bird_cry at least is written";
}

// --- Voices given back by effects ---

constexpr uint8_t kHeld[11] = {0x21, 0x18, 0xF2, 0x24, 0x00, 0x21, 0x00, 0xF2, 0x24, 0x00, 0x0A};  // sustains

uint16_t word(int block, int fnum) { return static_cast<uint16_t>(0x2000 | block << 10 | fnum); }

// Seven voices at 120 bpm; every quarter beat each voice takes a new note or, one time in
// four, goes quiet, so that notes start and end while a voice is lent.
std::vector<uint8_t> test_music() {
  std::vector<uint8_t> t;
  for (uint8_t v = 0; v < 7; ++v) {
    t.push_back(static_cast<uint8_t>(0x40 | v));
    t.insert(t.end(), kHeld, kHeld + 11);
    t.insert(t.end(), {static_cast<uint8_t>(0x30 | v), 200});
  }
  t.insert(t.end(), {0x60, 0x05, 0x8D});
  for (int k = 0; k < 32; ++k) {
    for (uint8_t v = 0; v < 7; ++v) {
      t.push_back(static_cast<uint8_t>(0x20 | v));
      if ((k + v) % 4 != 3) {
        const uint16_t w = word(3 + (k + v) % 2, 400 + 37 * ((k * 5 + v) % 11));
        t.insert(t.end(), {static_cast<uint8_t>(0x10 | v), static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)});
      }
    }
    t.push_back(0x80 | 105);
  }
  t.insert(t.end(), {0x4D, 0x77});
  return codec::make_sound_block(7, 1421, t);
}

// One voice holding a note for `ticks`, keyed off by the track or left sounding at its end.
std::vector<uint8_t> test_effect(long ticks, uint16_t w, bool key_off) {
  std::vector<uint8_t> t = {0x40};
  t.insert(t.end(), kHeld, kHeld + 11);
  t.insert(t.end(), {0x30, 255, 0x10, static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), 0x60, 0x05, 0x8D});
  for (; ticks >= 128; ticks -= 128) t.insert(t.end(), {0x00, 0x01});
  if (ticks) t.push_back(static_cast<uint8_t>(0x80 | ticks));
  if (key_off) t.push_back(0x20);
  t.insert(t.end(), {0x4D, 0x77});
  return codec::make_sound_block(1, 1421, t);
}

// The chip's register writes of a run: the music from the start, `at_start` after 1 s and
// `at_stop` after 1.5 s.
std::vector<pc::OplChip::RegisterWrite> run_log(const std::vector<uint8_t>& music, double seconds,
                                                const std::function<void()>& at_start,
                                                const std::function<void()>& at_stop) {
  pc::MachineConfig cfg;
  cfg.external_timer = true;
  auto m = std::make_unique<pc::Machine>(cfg);
  sky::bind_machine(m.get());
  sky::reset_program_state();
  sky::sound_init(1);
  m->opl()->set_logging(true);
  sky::play_music(music, 0, sky::kMusicVolume);
  const uint32_t chunk = static_cast<uint32_t>(pc::kTimerHz / 1000);
  bool started = false, stopped = false;
  for (int64_t done = 0; done < static_cast<int64_t>(seconds * pc::kTimerHz); done += chunk) {
    if (!started && done >= pc::kTimerHz) {
      at_start();
      started = true;
    }
    if (!stopped && done >= pc::kTimerHz * 3 / 2) {
      at_stop();
      stopped = true;
    }
    m->run_timer(chunk, [&](uint32_t) { m->opl()->skip_until(m->audio_units()); });
  }
  auto log = m->opl()->take_log();
  sky::bind_machine(nullptr);
  return log;
}

// The key-on bit and, while on, the note (block and F-number) of a voice at a time.
struct VoiceNote {
  bool on = false;
  int note = 0;
  bool operator==(const VoiceNote&) const = default;
};
VoiceNote note_at(const std::vector<pc::OplChip::RegisterWrite>& log, int v, int64_t units) {
  uint8_t lo = 0, hi = 0;
  for (const auto& w : log) {
    if (w.units > units) break;
    if (w.reg == 0xA0 + v) lo = w.value;
    if (w.reg == 0xB0 + v) hi = w.value;
  }
  const bool on = hi & 0x20;
  return {on, on ? (hi & 0x1F) << 8 | lo : 0};
}

// Whether any write to the voice's note registers lies within `margin` of the time.
bool near_a_write(const std::vector<pc::OplChip::RegisterWrite>& log, int v, int64_t units, int64_t margin) {
  for (const auto& w : log)
    if ((w.reg == 0xA0 + v || w.reg == 0xB0 + v) && std::abs(w.units - units) <= margin) return true;
  return false;
}

// Four one-voice effects take voices 8, 7, 6 and 5, the last two lent by the music. Some key
// their notes off, some end with their notes still on, one repeats until it is stopped
// mid-note (after half a second). In the first case the top effect ends first and the others
// move up; in the second the lowest ends first each time. At any time, every voice below those
// the effects still hold plays exactly what the music alone plays there: its current note, or
// nothing.
TEST(SoundBlockTable, NoNoteHangsAfterAnEffectGivesItsVoiceBack) {
  const std::vector<uint8_t> music =
      sky::level_music.empty() ? test_music() : std::vector<uint8_t>(sky::level_music.begin(), sky::level_music.end());
  struct Effect {
    long ticks;
    bool key_off;
    uint16_t repeats;  // 0: until stopped
  };
  const struct {
    const char* what;
    Effect effects[4];  // started in this order: voices 8, 7, 6, 5
  } cases[] = {
      {"the top ends first", {{300, true, 1}, {700, false, 1}, {100, false, 0}, {650, false, 1}}},
      {"the lowest ends first", {{800, false, 1}, {700, false, 1}, {100, false, 0}, {300, false, 1}}},
  };
  constexpr double kSeconds = 4.0;
  const auto alone = run_log(
      music, kSeconds, [] {}, [] {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uint8_t>> blocks;
    for (int i = 0; i < 4; ++i) {
      blocks.push_back(test_effect(c.effects[i].ticks, word(5, 500 + 60 * i), c.effects[i].key_off));
    }
    int16_t stopped_channel = -1;
    const auto mixed = run_log(
        music, kSeconds,
        [&] {
          for (int i = 0; i < 4; ++i) {
            const int16_t channel = sky::play_effect(blocks[i], sky::kFullVolume, c.effects[i].repeats);
            ASSERT_GE(channel, 0);
            if (c.effects[i].repeats == 0) stopped_channel = channel;
          }
        },
        [&] { sky::stop_effect(stopped_channel); });
    // While they played, the effects were heard on voices 8 to 5.
    for (int v = 5; v <= 8; ++v) EXPECT_TRUE(note_at(mixed, v, pc::kTimerHz + 60 * 1421).on) << v;
    // Effect i holds a voice from its start (3 ticks after it is called) to its end; the stopped one
    // to its stop. A voice below those held plays what the music alone plays.
    std::vector<std::pair<int64_t, int64_t>> held;
    for (int i = 0; i < 4; ++i) {
      const int64_t from = pc::kTimerHz + 3 * 1421;
      held.emplace_back(from, c.effects[i].repeats ? from + c.effects[i].ticks * 1421 : pc::kTimerHz * 3 / 2);
    }
    int compared = 0;
    bool lent_voice_held_a_note = false;
    for (int64_t t = pc::kTimerHz; t < static_cast<int64_t>(kSeconds * pc::kTimerHz); t += pc::kTimerHz / 400) {
      int effect_voices = 0;
      bool near_a_change = false;
      for (const auto& [from, to] : held) {
        effect_voices += t >= from && t < to;
        near_a_change |= std::abs(t - from) < 3 * 1421 || std::abs(t - to) < 3 * 1421;
      }
      if (near_a_change) continue;
      for (int v = 0; v < 9 - effect_voices; ++v) {
        if (near_a_write(alone, v, t, 600) || near_a_write(mixed, v, t, 600)) continue;
        const VoiceNote want = note_at(alone, v, t), got = note_at(mixed, v, t);
        EXPECT_EQ(got, want) << "voice " << v << " at " << static_cast<double>(t) / pc::kTimerHz
                             << " s: " << (got.on ? "keyed on" : "off") << " where the music alone is "
                             << (want.on ? "keyed on" : "off");
        ++compared;
        if ((v == 5 || v == 6) && want.on) lent_voice_held_a_note = true;
      }
    }
    EXPECT_GT(compared, 100);
    EXPECT_TRUE(lent_voice_held_a_note) << "the case needs music notes on the lent voices";
  }
}

}  // namespace
