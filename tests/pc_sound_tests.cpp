// The sound card: detection through the ports, its timers, the OPL2 rules it
// keeps the synthesiser to, sample-accurate rendering, and what the headless
// host makes of it (WAV and register log).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codec/wav_writer.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/opl_chip.h"
#include "pc/opl_registers.h"
#include "runtime/runtime.h"

namespace {

namespace fs = std::filesystem;
using pc::Machine;
using pc::OplChip;

using pc::opl::kDataPort;
using pc::opl::kIndexPort;
// Delays and stamps on the machine's clock are in nanoseconds, so 4 * kMicro is 4000. The card
// counts in interval timer units, and units_of converts between the two.
constexpr pc::Nanos kMicro = 1000;

int64_t units_of(pc::Nanos t) { return pc::nanos_to_timer_units(t); }

// Frames that end by `units` at `rate`, and the first frame at or after a stamp.
uint64_t frames_at(int64_t units, uint32_t rate) {
  // Rounds down, so a frame counts only when it ends by `units`. One second, kTimerHz units, at
  // 48000 Hz gives exactly 48000. The product is formed in the wide type so that long runs cannot
  // overflow it.
  return static_cast<uint64_t>(static_cast<pc::Wide>(units) * rate / pc::kTimerHz);
}
// Adding kTimerHz - 1 before the division rounds up. Stamp 0 gives frame 0 and stamp 1 already
// gives frame 1, because a write may not affect a frame that begins before it.
uint64_t frame_of_stamp(int64_t units, uint32_t rate) {
  return static_cast<uint64_t>((static_cast<pc::Wide>(units) * rate + pc::kTimerHz - 1) / pc::kTimerHz);
}

// Register write with the waits the chip needs.
void opl_out(Machine& m, uint8_t reg, uint8_t value) {
  // The index has to go out first, since the data port writes to whichever register was selected
  // last. The data write lands 4 us after the start and the whole call takes 28 us; the WAV length
  // and log stamps expected further down are computed from these two numbers.
  m.out(kIndexPort, reg);
  m.delay(4 * kMicro);
  m.out(kDataPort, value);
  m.delay(24 * kMicro);
}

// What reaches the synthesiser, and at which frame.
struct SynthTrace {
  struct Write {
    // Number of frames generated before the write arrived, which is also the index of the first
    // frame the write can affect.
    uint64_t frame;
    uint8_t reg;
    uint8_t value;
  };
  std::vector<Write> writes;
  uint64_t frames = 0;
  // Searches from the end, so the latest write to a register wins. The int result leaves room for
  // -1 beside the byte values 0 to 255.
  int seen(uint8_t reg) const {  // last value written, -1 never
    for (auto it = writes.rbegin(); it != writes.rend(); ++it) {
      if (it->reg == reg) return it->value;
    }
    return -1;
  }
};

// Stands in for a real synthesiser. Each generate call advances the frame count and each write is
// stamped with it, so the trace shows how the chip interleaves writes and rendering. It holds only
// a reference, so the trace must outlive it.
class FakeSynth final : public pc::OplSynth {
 public:
  explicit FakeSynth(SynthTrace& t) : t_(t) {}
  void write(uint8_t reg, uint8_t value) override { t_.writes.push_back({t_.frames, reg, value}); }
  void generate(int16_t* stereo, uint32_t frames) override {
    // A frame is a left and a right sample, hence twice `frames`.
    std::memset(stereo, 0, frames * 2 * sizeof(int16_t));
    t_.frames += frames;
  }

 private:
  SynthTrace& t_;
};

// An OplChip driven without a machine: tests give each write its time in timer units and read the
// outcome from `trace`.
struct FakeChip {
  explicit FakeChip(uint32_t rate = OplChip::kNativeRate) : chip(rate, std::make_unique<FakeSynth>(trace)) {}
  void write(uint16_t reg, uint8_t value, int64_t units) { chip.write_register(reg, value, units, units); }
  // With no callback for the samples, rendering still drives the synthesiser, so the frame count
  // and the queued writes move on.
  void render(int64_t units) { chip.render_until(units, nullptr); }
  // Must be declared before `chip`. Members are built in order and destroyed in reverse, so the
  // synthesiser inside the chip has a live trace for its whole life.
  SynthTrace trace;
  OplChip chip;
};

// One sine voice on voice 0: modulator silent, carrier loud and sustained.
struct RegValue {
  uint8_t reg, value;
};
// Register offset 0 is the modulator and offset 3 the carrier. The list holds 13 writes and leaves
// the key-on out, so each test chooses when the note starts; with kKeyOn it makes the 14 writes
// that the run length is computed from.
constexpr RegValue kSineVoice0[] = {
    {0x01, 0x20}, {0x20, 0x01}, {0x40, 0x3F}, {0x60, 0xF0}, {0x80, 0x00}, {0xE0, 0x00}, {0x23, 0x21},
    {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x00}, {0xE3, 0x00}, {0xC0, 0x00}, {0xA0, 0x02},
};
// Note word 0x2E02: F-number 0x202, block 3, key on: 514 × 49716 / 2^17 Hz.
constexpr RegValue kKeyOn = {0xB0, 0x2E};
// About 194.96 Hz. The exponent 17 is 20 less the block number 3.
constexpr double kToneHz = 514.0 * 49716.0 / 131072.0;

// ---------------------------------------------------------------- Detection

TEST(OplDetection, TheDriversSequenceFindsTheCardAndNoCardReadsFF) {
  struct Case {
    bool card;
    bool external_timer;
    uint8_t first, second;
  };
  // Without a card the status port reads 0xFF, which has the timer bits set from the start. With
  // one it reads 0x00 after the reset, then 0xC0: bit 7 plus timer 1's flag, bit 6.
  const Case cases[] = {{true, false, 0x00, 0xC0}, {true, true, 0x00, 0xC0}, {false, false, 0xFF, 0xFF}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.card ? "card" : "no card") + (c.external_timer ? ", audio-driven timer" : ""));
    pc::MachineConfig cfg;
    cfg.sound_card = c.card;
    cfg.external_timer = c.external_timer;
    Machine m(cfg);
    EXPECT_EQ(m.opl() != nullptr, c.card);
    opl_out(m, 0x01, 0x00);
    opl_out(m, 0x04, 0x60);
    opl_out(m, 0x04, 0x80);
    EXPECT_EQ(m.in(kIndexPort), c.first);
    opl_out(m, 0x02, 0xFF);
    opl_out(m, 0x04, 0x21);
    // Preset 0xFF leaves a single 80 us step before the overflow. The timer starts at the data
    // write, and opl_out has already waited 24 us after it, so 104 us have passed at the read.
    m.delay(80 * kMicro);
    EXPECT_EQ(m.in(kIndexPort), c.second);
    opl_out(m, 0x04, 0x60);
    opl_out(m, 0x04, 0x80);
    // Only the top three bits are compared here: 0x00 with the card, 0xE0 without. The data port,
    // read next, gives 0xFF in both cases.
    EXPECT_EQ(m.in(kIndexPort)&0xE0, c.first & 0xE0);
    EXPECT_EQ(m.in(kDataPort), 0xFF);
  }
}

// ---------------------------------------------------------------- Timers

TEST(OplTimers, FlagsRiseAfterTheirPeriodAndTheResetClearsThem) {
  struct Case {
    uint8_t preset_reg;
    uint8_t preset;
    uint8_t control;  // start and mask bits
    // Length of one count: 80 us for the timer preset through register 2, 320 us for the one
    // preset through register 3.
    double step_us;
    uint8_t flag;
    bool masked;
  };
  const Case cases[] = {
      {0x02, 0xFF, 0x01, 80, 0x40, false},  {0x02, 0x00, 0x01, 80, 0x40, false}, {0x02, 0xF0, 0x41, 80, 0x40, true},
      {0x03, 0xFF, 0x02, 320, 0x20, false}, {0x03, 0x80, 0x22, 320, 0x20, true}, {0x03, 0x00, 0x02, 320, 0x20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("register " + std::to_string(c.preset_reg) + " preset " + std::to_string(c.preset));
    FakeChip f;
    OplChip& chip = f.chip;
    const int64_t t0 = 1'000'000;
    // In timer units, kept as a double because it is rarely whole. Preset 0xFF at 80 us is one
    // step, about 95.45 units.
    const double period = (256 - c.preset) * c.step_us * 1e-6 * pc::kTimerHz;
    // Just before and just after the k-th overflow.
    auto before = [&](int k) { return t0 + static_cast<int64_t>(std::floor(k * period)) - 1; };
    // Each bound is computed from t0 and not from the previous overflow, so rounding does not add
    // up. For a period of 95.45 units, before(1) is t0 + 94 and after(1) is t0 + 97.
    auto after = [&](int k) { return t0 + static_cast<int64_t>(std::ceil(k * period)) + 1; };
    auto control = [&](uint8_t v, int64_t at) { chip.write_register(0x04, v, at, at); };
    // A masked timer is expected to raise its own flag but not the summary bit 7: 0x40 instead of
    // 0xC0 for timer 1.
    const uint8_t raised = static_cast<uint8_t>(c.flag | (c.masked ? 0 : 0x80));

    // The preset goes in before the start bit, because the counter begins from it.
    chip.write_register(c.preset_reg, c.preset, t0, t0);
    control(c.control, t0);
    EXPECT_EQ(chip.status(before(1)), 0x00);
    EXPECT_EQ(chip.status(after(1)), raised);
    // Bit 7 resets the flags and ignores the rest of its byte.
    control(0x83, after(1));
    // 0x83 also has both start bits set and both mask bits clear. Were those applied, the masked
    // cases would show bit 7 at the next overflow.
    EXPECT_EQ(chip.status(after(1)), 0x00);
    // Still running: the next overflow raises the flag again.
    EXPECT_EQ(chip.status(before(2)), 0x00);
    EXPECT_EQ(chip.status(after(2)), raised);
    // Stopped, a raised flag stays until the reset; then nothing rises.
    control(0x00, after(2));
    // Only the two timer flags are compared, since the write that stopped the timer also cleared
    // the mask bits and bit 7 is left out of the check.
    EXPECT_EQ(chip.status(after(10)) & 0x60, c.flag);
    control(0x80, after(10));
    EXPECT_EQ(chip.status(after(20)), 0x00);
  }
}

// ---------------------------------------------------------------- OPL2 rules

TEST(OplRules, WaveformsReachTheSynthesiserOnlyWhileEnabled) {
  struct Step {
    uint8_t reg, value;
    int e3;  // what the synthesiser has for operator 3's waveform afterwards (-1 never written)
    int f5;
  };
  const Step steps[] = {
      {0xE3, 0x01, -1, -1},                      // enable bit clear: kept, not sent
      {0xF5, 0x02, -1, -1}, {0x01, 0x20, 1, 2},  // enabled: the stored waveforms go out
      {0xE3, 0x07, 3, 2},                        // the OPL2 has four waveforms
      {0x01, 0x00, 0, 0},                        // disabled: every operator back to the sine
      {0xE3, 0x02, 0, 0},   {0x01, 0x01, 0, 0},  // other bits of register 1 change nothing
      {0x01, 0x21, 2, 2},
  };
  FakeChip f;
  int64_t t = 100;
  for (const Step& s : steps) {
    SCOPED_TRACE("write " + std::to_string(s.reg) + " <- " + std::to_string(s.value));
    // A write is queued and reaches the synthesiser only when rendering passes its stamp, so time
    // moves on 100 units before each look. The first write, stamped 100, belongs to frame 5, and
    // rendering to 200 makes 8 frames.
    f.write(s.reg, s.value, t);
    t += 100;
    f.render(t);
    EXPECT_EQ(f.trace.seen(0xE3), s.e3);
    EXPECT_EQ(f.trace.seen(0xF5), s.f5);
  }
  EXPECT_EQ(f.chip.reg(0xE3), 0x02);  // the register file keeps what was written
  // Checks the whole history and not just the last values: no waveform above 3 may have been sent,
  // even briefly.
  for (const auto& w : f.trace.writes) {
    if (w.reg >= 0xE0 && w.reg <= 0xF5) {
      EXPECT_LE(w.value, 3) << int(w.reg);
    }
  }
}

TEST(OplRules, TheSecondRegisterSetDoesNotExist) {
  FakeChip f;
  f.chip.set_logging(true);
  // All have bit 8 set, the second register array of an OPL3. Register 0x105 is where that chip
  // has its mode bit, so letting it through could change how a synthesiser behaves.
  const uint16_t regs[] = {0x105, 0x104, 0x1C0, 0x1B0, 0x1E3, 0x100};
  for (uint16_t r : regs) f.write(r, 0x01, 10);
  f.render(10'000);
  EXPECT_TRUE(f.trace.writes.empty());
  EXPECT_TRUE(f.chip.take_log().empty());
  // A write to 0x1B0 must not fold onto 0xB0 either, so the whole register file has to be
  // untouched.
  for (int r = 0; r < 256; ++r) EXPECT_EQ(f.chip.reg(static_cast<uint8_t>(r)), 0) << r;

  // The machine decodes only 0x388 and 0x389.
  Machine m;
  m.opl()->set_logging(true);
  m.out(0x38A, 0x05);
  m.out(0x38B, 0x01);
  EXPECT_EQ(m.in(0x38A), 0xFF);
  EXPECT_TRUE(m.opl()->take_log().empty());
  EXPECT_EQ(m.opl()->reg(0x05), 0);
}

// ---------------------------------------------------------------- Rendering

TEST(OplRender, EachWriteLandsOnTheFirstFrameAtItsStampWithoutDrift) {
  for (uint32_t rate : {49716u, 48000u, 44100u, 22050u}) {
    SCOPED_TRACE(std::to_string(rate) + " Hz");
    FakeChip f(rate);
    std::vector<int64_t> stamps;
    // Writes at uneven times over about 15 minutes, rendered in uneven pieces.
    int64_t t = 0, rendered_to = 0;
    for (int i = 0; i < 3000; ++i) {
      // Steps run from 1 unit to 600,000, about half a second, so some writes share a frame while
      // others are thousands of frames apart.
      t += 1 + (i * 7919) % 600'000;
      stamps.push_back(t);
      f.write(0xA0, static_cast<uint8_t>(i), t);
      if (i % 3 == 2) {
        // Stops up to 4999 units short of the newest write, so some writes stay queued from one
        // piece to the next. The max keeps the render point from moving back.
        rendered_to = std::max(rendered_to, t - (i * 131) % 5000);
        f.render(rendered_to);
        // Compares the running total, so a fraction of a frame lost in each piece would show up
        // here.
        ASSERT_EQ(f.trace.frames, frames_at(rendered_to, rate));
      }
    }
    // 100 units are more than one frame even at 22050 Hz (about 1.85), enough to bring out the
    // last queued write.
    f.render(t + 100);
    ASSERT_EQ(f.trace.writes.size(), stamps.size());
    for (size_t i = 0; i < stamps.size(); ++i) {
      ASSERT_EQ(f.trace.writes[i].frame, frame_of_stamp(stamps[i], rate)) << "write " << i;
    }
    // A write stamped before what is already made goes in before the next frame.
    const uint64_t made = f.trace.frames;
    f.write(0xA1, 0x55, t / 2);
    f.render(t + 100'000);
    EXPECT_EQ(f.trace.writes.back().reg, 0xA1);
    EXPECT_EQ(f.trace.writes.back().frame, made);
  }
}

TEST(OplRender, AToneKeyedOnMidBufferStartsAtItsSample) {
  for (int64_t key_on : {12'345, 100'003, 250'000}) {
    SCOPED_TRACE("key on at unit " + std::to_string(key_on));
    OplChip chip;
    for (const RegValue& w : kSineVoice0) chip.write_register(w.reg, w.value, 0, 0);
    chip.write_register(kKeyOn.reg, kKeyOn.value, key_on, key_on);
    std::vector<int16_t> out;
    chip.render_until(key_on + 50'000, [&](const int16_t* s, uint32_t n) { out.insert(out.end(), s, s + 2 * n); });
    ASSERT_EQ(out.size() / 2, frames_at(key_on + 50'000, OplChip::kNativeRate));
    // Starts as a value far beyond any real frame, so a chip that stays silent fails the upper
    // bound below.
    size_t first = out.size();
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i] != 0) {
        first = i / 2;
        break;
      }
    }
    // Unit 12,345 is 514.4 frames, so the first frame the note may sound in is 515. Four frames of
    // slack let the sine and its attack leave zero.
    const uint64_t due = frame_of_stamp(key_on, OplChip::kNativeRate);
    EXPECT_GE(first, due);
    EXPECT_LE(first, due + 4);
  }
}

// ---------------------------------------------------------------- Stamps and interrupts

TEST(OplStamps, WritesAreStampedOnTheClockThatRendersThem) {
  // Internal timer: machine time.
  {
    Machine m;
    m.opl()->set_logging(true);
    m.delay(123'456'789);
    opl_out(m, 0xA0, 0x11);
    const auto log = m.opl()->take_log();
    // One entry only: selecting the index is not a register write. The stamp is that of the data
    // write, 4 us after opl_out began.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].units, units_of(123'456'789 + 4 * kMicro));
  }
  // Audio-driven timer: the audio clock, for the main flow and for interrupts.
  {
    pc::MachineConfig cfg;
    cfg.external_timer = true;
    Machine m(cfg);
    m.opl()->set_logging(true);
    m.set_vector(0x08, m.install_code([&m](pc::Regs&) {
      opl_out(m, 0xB0, 0x20);
      // End of interrupt; without it the interrupt at unit 2000 would not be delivered. The waits
      // inside opl_out add nothing to the stamps while a handler runs.
      m.out(0x20, 0x20);
    }));
    m.out(0x43, 0x36);
    m.out(0x40, 0xE8);
    m.out(0x40, 0x03);                 // 1000 units
    m.delay(5 * pc::kNanosPerSecond);  // machine time runs on, the audio clock does not
    opl_out(m, 0xA0, 0x22);
    // At 1000 units per interrupt this span holds two, at 1000 and 2000, and leaves the clock at
    // 2500, where the next write of the main flow is stamped.
    m.run_timer(2500, nullptr);
    opl_out(m, 0xA0, 0x33);
    const auto log = m.opl()->take_log();
    const std::vector<OplChip::RegisterWrite> expected = {
        {0, 0xA0, 0x22}, {1000, 0xB0, 0x20}, {2000, 0xB0, 0x20}, {2500, 0xA0, 0x33}};
    EXPECT_EQ(log, expected);
  }
}

TEST(MachineDelay, TakesNoMachineTimeInsideAnInterruptHandler) {
  for (bool external : {false, true}) {
    SCOPED_TRACE(external ? "audio-driven timer" : "internal timer");
    pc::MachineConfig cfg;
    cfg.external_timer = external;
    Machine m(cfg);
    std::vector<pc::Nanos> before, after;
    m.set_vector(0x08, m.install_code([&](pc::Regs&) {
      before.push_back(m.now());
      m.delay(1'000'000);
      after.push_back(m.now());
      m.out(0x20, 0x20);
    }));
    const pc::Nanos t0 = m.now();
    if (external) {
      // The timer's power-on count is 65536, so this is three interrupts exactly. The internal
      // case gets three as well, since 200 ms hold 3.64 periods of 54.9 ms.
      m.run_timer(3 * 65536, nullptr);
      EXPECT_EQ(m.now(), t0);
    } else {
      m.delay(200'000'000);
      EXPECT_EQ(m.now(), t0 + 200'000'000);
    }
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before, after);
    // Outside a handler it still passes time.
    m.delay(1000);
    EXPECT_EQ(m.now(), t0 + (external ? 0 : 200'000'000) + 1000);
  }
}

// ---------------------------------------------------------------- WAV and the headless host

struct Wav {
  uint16_t format = 0, channels = 0, bits = 0, block_align = 0;
  uint32_t rate = 0, byte_rate = 0, riff_size = 0, data_size = 0;
  size_t file_size = 0;
  std::vector<int16_t> samples;
};

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  // The top byte is widened to unsigned first, because shifting a byte of 0x80 or more by 24 would
  // not fit in an int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// Accepts only the plain 44-byte header with the data chunk at offset 36. On anything else it
// records a failure and returns the fields read so far as zero, so the caller's checks fail too.
Wav read_wav(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Wav w;
  w.file_size = b.size();
  // The size test comes first so that the header comparisons never reach past the end of a short
  // file.
  if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " ||
      std::string(b.begin() + 36, b.begin() + 40) != "data") {
    ADD_FAILURE() << path << " is not a plain WAV file";
    return w;
  }
  w.riff_size = le32(b, 4);
  w.format = le16(b, 20);
  w.channels = le16(b, 22);
  w.rate = le32(b, 24);
  w.byte_rate = le32(b, 28);
  w.block_align = le16(b, 32);
  w.bits = le16(b, 34);
  w.data_size = le32(b, 40);
  for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<int16_t>(le16(b, i)));
  return w;
}

fs::path temp_dir(const std::string& name) {
  const fs::path d = fs::path(testing::TempDir()) / ("pc_sound_" + name);
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

TEST(WavWriter, HeaderAndLengthMatchTheFramesWritten) {
  const fs::path dir = temp_dir("wav");
  for (uint32_t frames : {0u, 1u, 4096u, 100'003u}) {
    SCOPED_TRACE(std::to_string(frames) + " frames");
    std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
    // The multiplier is odd, so the low 16 bits differ across any 65536 neighbouring samples, and
    // a lost, repeated or swapped piece shows in the comparison.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i * 2654435761u);
    codec::WavWriter w;
    ASSERT_TRUE(w.open(dir / "a.wav", 49716, 2));
    // In uneven pieces.
    for (uint32_t done = 0; done < frames;) {
      // Piece sizes go 1, 2, 4, 8 and so on, never above 777 frames; the min trims the last one.
      const uint32_t n = std::min(frames - done, 1 + done % 777);
      w.write(s.data() + done * 2, n);
      done += n;
    }
    ASSERT_TRUE(w.close()) << w.error();
    const Wav r = read_wav(dir / "a.wav");
    EXPECT_EQ(r.format, 1);
    EXPECT_EQ(r.channels, 2);
    EXPECT_EQ(r.rate, 49716u);
    EXPECT_EQ(r.byte_rate, 49716u * 4);
    EXPECT_EQ(r.block_align, 4);
    EXPECT_EQ(r.bits, 16);
    EXPECT_EQ(r.data_size, frames * 4);
    // The RIFF size leaves out its own 8 bytes of tag and length: 44 - 8 = 36, plus 4 bytes a
    // frame.
    EXPECT_EQ(r.riff_size, 36 + frames * 4);
    EXPECT_EQ(r.file_size, 44 + static_cast<size_t>(frames) * 4);
    EXPECT_EQ(r.samples, s);
  }
}

TEST(WavWriter, AFullDiskIsAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  codec::WavWriter w;
  w.open("/dev/full", 49716, 2);
  std::vector<int16_t> s(2 * 50'000, 7);
  // The results of opening and writing are not checked: wherever the device refuses the data,
  // close must report it, and the message must name the file.
  for (int i = 0; i < 4; ++i) w.write(s.data(), 50'000);
  EXPECT_FALSE(w.close());
  EXPECT_NE(w.error().find("/dev/full"), std::string::npos) << w.error();
}

// A program that sets up one voice and holds a note for half a second.
void tone_program() {
  Machine& m = sky::machine();
  for (const RegValue& w : kSineVoice0) opl_out(m, w.reg, w.value);
  opl_out(m, kKeyOn.reg, kKeyOn.value);
  m.delay(500'000'000);
}
void no_exit_path() {}

// Positive-going zero crossings, interpolated: the mean period in frames.
double measured_hz(const std::vector<int16_t>& stereo, size_t from_frame, uint32_t rate) {
  std::vector<double> crossings;
  for (size_t i = from_frame + 1; i < stereo.size() / 2; ++i) {
    const double a = stereo[(i - 1) * 2], b = stereo[i * 2];
    // Interpolates the crossing between two frames: from -100 to 300 it lies a quarter of a frame
    // after the first. Since a < 0 <= b, the divisor is never zero. Only the left channel is used.
    if (a < 0 && b >= 0) crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
  }
  // Silence gives 0 Hz, which fails the pitch check instead of dividing by zero.
  if (crossings.size() < 2) return 0;
  // n crossings enclose n - 1 periods, so measuring from first to last averages over the whole
  // note.
  return (static_cast<double>(crossings.size()) - 1) * rate / (crossings.back() - crossings.front());
}

// Either synthesiser plays the voice's note at its pitch, on both channels;
// the two are different engines, so their samples differ.
TEST(OplRender, BothSynthesisersPlayTheNoteAtItsPitch) {
  std::vector<int16_t> out[2];
  for (pc::SynthKind kind : {pc::SynthKind::kNuked, pc::SynthKind::kFast}) {
    // Index 0 holds the nuked engine's samples and index 1 the fast one's.
    std::vector<int16_t>& o = out[kind == pc::SynthKind::kFast];
    OplChip chip(OplChip::kNativeRate, pc::make_synth(kind, OplChip::kNativeRate));
    for (const RegValue& w : kSineVoice0) chip.write_register(w.reg, w.value, 0, 0);
    chip.write_register(kKeyOn.reg, kKeyOn.value, 0, 0);
    chip.render_until(units_of(500'000'000), [&](const int16_t* s, uint32_t n) { o.insert(o.end(), s, s + 2 * n); });
    const char* name = kind == pc::SynthKind::kFast ? "fast" : "nuked";
    // Measuring starts a twentieth of a second in, 2485 frames, to leave out the start of the
    // note.
    EXPECT_NEAR(measured_hz(o, OplChip::kNativeRate / 20, OplChip::kNativeRate), kToneHz, 0.5) << name;
    EXPECT_GT(*std::max_element(o.begin(), o.end()), 1000) << name;
    size_t right_sounds = 0;
    for (size_t i = 1; i < o.size(); i += 2) right_sounds += o[i] != 0;
    // Right samples are half of the vector, so a quarter of its size means that at least half of
    // them are not zero.
    EXPECT_GT(right_sounds, o.size() / 4) << name << ": the right channel";
  }
  EXPECT_NE(out[0], out[1]);
  pc::SynthKind kind = pc::SynthKind::kNuked;
  EXPECT_TRUE(pc::synth_kind_named("fast", kind));
  EXPECT_EQ(kind, pc::SynthKind::kFast);
  EXPECT_FALSE(pc::synth_kind_named("Fast", kind));
  EXPECT_FALSE(pc::synth_kind_named("", kind));
}

TEST(HeadlessSound, AVoiceSetUpThroughThePortsPlaysItsNoteIntoTheWav) {
  const fs::path dir = temp_dir("headless");
  host::HeadlessOptions opt;
  opt.wav_raw_path = dir / "tone.wav";
  opt.opl_log_path = dir / "opl.log";
  pc::Nanos end = 0;
  opt.on_frame = [&end](Machine& m, int64_t) { end = m.now(); };
  const host::HeadlessResult r = host::run_headless(opt, tone_program, no_exit_path);
  ASSERT_TRUE(r.exited);
  ASSERT_TRUE(r.error.empty()) << r.error;

  const Wav w = read_wav(opt.wav_raw_path);
  ASSERT_EQ(w.rate, OplChip::kNativeRate);
  ASSERT_EQ(w.channels, 2);
  // As long as the run: 14 register writes of 28 us, then 0.5 s.
  const int64_t run_units = units_of(14 * 28 * kMicro + 500'000'000);
  EXPECT_EQ(w.samples.size() / 2, frames_at(run_units, OplChip::kNativeRate));
  EXPECT_GT(end, 0);

  const double hz = measured_hz(w.samples, OplChip::kNativeRate / 20, w.rate);
  RecordProperty("measured_hz", std::to_string(hz));
  EXPECT_NEAR(hz, kToneHz, 0.5);
  const auto loudest = *std::max_element(w.samples.begin(), w.samples.end());
  EXPECT_GT(loudest, 1000);

  // The log: every write in order, stamped with its time, in the documented form.
  std::ifstream log(opt.opl_log_path);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(log, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), std::size(kSineVoice0) + 1);
  for (size_t i = 0; i < lines.size(); ++i) {
    const RegValue& want = i < std::size(kSineVoice0) ? kSineVoice0[i] : kKeyOn;
    char expected[64];
    // Each line is the stamp in timer units, then register and value in hexadecimal. Write i
    // reaches the data port at i * 28 + 4 us, so the first line is "4 0x01 0x20".
    std::snprintf(expected, sizeof expected, "%lld 0x%02X 0x%02X",
                  static_cast<long long>(units_of(static_cast<pc::Nanos>(i * 28 + 4) * kMicro)), want.reg, want.value);
    EXPECT_EQ(lines[i], expected);
  }
}

// The WAV holds what a player hears: the card's sound lifted and held under
// the limiter's ceiling, as long as the card's own; muted, silence.
TEST(HeadlessSound, TheWavIsTheCardThroughTheOutputStage) {
  const fs::path dir = temp_dir("heard");
  const auto rms = [](const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
  };
  for (const bool muted : {false, true}) {
    host::HeadlessOptions opt;
    opt.wav_path = dir / "heard.wav";
    // Both files come from one run, so they can be compared sample count for sample count and
    // level for level.
    opt.wav_raw_path = dir / "raw.wav";
    opt.muted = muted;
    const host::HeadlessResult r = host::run_headless(opt, tone_program, no_exit_path);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const Wav heard = read_wav(opt.wav_path), raw = read_wav(opt.wav_raw_path);
    ASSERT_EQ(heard.samples.size(), raw.samples.size());
    // Makes sure there is sound to begin with, or the muted check would prove nothing.
    ASSERT_GT(rms(raw.samples), 100);
    if (muted) {
      EXPECT_EQ(rms(heard.samples), 0);
      continue;
    }
    // Turns decibels below full scale into a sample value; -20 dB would give 3276. One more is
    // allowed for rounding.
    const int ceiling = static_cast<int>(32768 * std::pow(10.0, host::OutputGain::kCeilingDb / 20)) + 1;
    // The comparison takes ints, because the absolute value of -32768 does not fit in 16 bits.
    const auto loudest = std::max_element(heard.samples.begin(), heard.samples.end(),
                                          [](int a, int b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(*loudest), ceiling);
    EXPECT_GT(rms(heard.samples), 2 * rms(raw.samples));
  }
}

TEST(HeadlessSound, WithoutACardTheWavIsSilenceOfTheRunsLength) {
  const fs::path dir = temp_dir("no_card");
  host::HeadlessOptions opt;
  opt.sound_card = false;
  opt.wav_path = dir / "silent.wav";
  const host::HeadlessResult r = host::run_headless(opt, tone_program, no_exit_path);
  ASSERT_TRUE(r.error.empty()) << r.error;
  const Wav w = read_wav(opt.wav_path);
  // The program's port writes go nowhere, but its delays still pass machine time, so the file is
  // as long as with a card.
  EXPECT_EQ(w.samples.size() / 2, frames_at(units_of(14 * 28 * kMicro + 500'000'000), OplChip::kNativeRate));
  EXPECT_TRUE(std::all_of(w.samples.begin(), w.samples.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace
