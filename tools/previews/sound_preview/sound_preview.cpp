// skyfare-sound-preview: renders each sound block that exists through the
// program's own sound calls on a headless machine, to a WAV file and a
// spectrogram, and the level music with every effect borrowing voices 8 to 5.
// And a minute of a level of each creature, flown by the pilot. Prints length,
// clipping and loudness (integrated, momentary maximum, true peak) per file, of
// the card's own sound and of what a player hears through the output stage.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assets/sound_table.h"
#include "cli/options.h"
#include "codec/png_writer.h"
#include "codec/wav_writer.h"
#include "frame/program.h"
#include "host/common/output_gain.h"
#include "host/headless/headless_host.h"
#include "pc/machine.h"
#include "pilot/game_script.h"
#include "pilot/pilot.h"
#include "runtime/runtime.h"
#include "sound/sound.h"
#include "state/game_state.h"
#include "tools/compilers/assetc/sounds.h"
#include "tools/previews/sound_preview/loudness.h"

namespace {

constexpr uint32_t kRate = 48000;

// A block of the sound table as the program plays it: as music or as an effect, and how loud.
struct Named {
  const char* name;
  sky::SoundBlockRef block;
  bool music;
  uint16_t volume;
};

Named named(const assets::SoundRow& row) {
  Named n{row.name, sky::sound_block(row.id), false, sky::kFullVolume};
  switch (row.id) {
    case assets::SoundId::kMenuMusic:
    case assets::SoundId::kLevelMusic:
    case assets::SoundId::kEndingMusic:
      n.music = true;
      n.volume = sky::kMusicVolume;
      break;
    case assets::SoundId::kLevelIntroJingle:
    case assets::SoundId::kGameOverJingle:
      n.volume = sky::kJingleVolume;
      break;
    default:
      break;
  }
  return n;
}

Named find(const std::string& name) {
  for (const assets::SoundRow& row : assets::sound_table)
    if (name == row.name) return named(row);
  return {};
}

double block_seconds(const sky::SoundBlockRef& block) {
  assetc::SoundFacts f;
  std::string error;
  if (!assetc::read_sound_facts(std::vector<uint8_t>(block.begin(), block.end()), f, error)) return 0;
  return f.seconds();
}

// Something the program does at a time of the render.
struct Action {
  double at;
  std::function<void()> run;
};

// Stereo frames of `seconds` of the machine's sound with the actions done at their times.
std::vector<int16_t> render(double seconds, std::vector<Action> actions) {
  pc::MachineConfig cfg;
  cfg.external_timer = true;
  cfg.sample_rate = kRate;
  auto m = std::make_unique<pc::Machine>(cfg);
  sky::bind_machine(m.get());
  sky::reset_program_state();
  sky::sound_init(1);
  std::vector<int16_t> out;
  const pc::OplChip::Sink sink = [&](const int16_t* s, uint32_t frames) { out.insert(out.end(), s, s + 2 * frames); };
  std::sort(actions.begin(), actions.end(), [](const Action& a, const Action& b) { return a.at < b.at; });
  const uint32_t chunk = static_cast<uint32_t>(pc::kTimerHz / 1000);  // a millisecond
  size_t next = 0;
  for (int64_t done = 0; done < static_cast<int64_t>(seconds * pc::kTimerHz); done += chunk) {
    while (next < actions.size() && actions[next].at * pc::kTimerHz <= done) actions[next++].run();
    m->run_timer(chunk, [&](uint32_t) { m->opl()->render_until(m->audio_units(), sink); });
  }
  sky::sound_shutdown();
  sky::bind_machine(nullptr);
  return out;
}

double db(double v) { return v > 0 ? 20 * std::log10(v) : -120.0; }

// RMS in dBFS of the frames between two times, both channels.
double rms_db(const std::vector<int16_t>& s, double from, double to) {
  const size_t a = std::min(s.size(), static_cast<size_t>(from * kRate) * 2);
  const size_t b = std::min(s.size(), static_cast<size_t>(to * kRate) * 2);
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
  return b > a ? db(std::sqrt(sum / static_cast<double>(b - a)) / 32768.0) : -120.0;
}

void fft(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w = 1;
      for (size_t k = 0; k < len / 2; ++k, w *= step) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

// Dark blue through red and yellow to white: brightness rises with the level.
uint32_t heat(double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double r = std::clamp(3 * t - 1, 0.0, 1.0), g = std::clamp(3 * t - 1.8, 0.0, 1.0);
  const double b = t < 0.33 ? 0.15 + 1.5 * t : std::clamp(3 * t - 2.1, 0.0, 1.0) * 0.9 + 0.1 * (1 - t);
  return 0xFF000000u | static_cast<uint32_t>(r * 255) << 16 | static_cast<uint32_t>(g * 255) << 8 |
         static_cast<uint32_t>(b * 255);
}

// Time left to right, 40 Hz to 8 kHz bottom to top on a log scale, -96 to 0 dBFS as brightness;
// faint lines at 100 Hz, 1 kHz and each second.
bool spectrogram(const std::filesystem::path& path, const std::vector<int16_t>& s, uint32_t rate) {
  constexpr int kHeight = 320, kFft = 4096;
  constexpr double kLow = 40, kHigh = 8000;
  const double seconds = static_cast<double>(s.size() / 2) / rate;
  const double per_second = std::max(60.0, 800.0 / std::max(seconds, 0.1));
  const int width = std::max(1, static_cast<int>(seconds * per_second));
  std::vector<uint32_t> px(static_cast<size_t>(width) * kHeight);
  std::vector<double> window(kFft);
  double wsum = 0;
  for (int i = 0; i < kFft; ++i) wsum += window[i] = 0.5 - 0.5 * std::cos(2 * M_PI * i / (kFft - 1));
  std::vector<std::complex<double>> a(kFft);
  std::vector<double> mag(kFft / 2);
  for (int x = 0; x < width; ++x) {
    const long centre = static_cast<long>((x + 0.5) / per_second * rate);
    for (int i = 0; i < kFft; ++i) {
      const long at = centre - kFft / 2 + i;
      const double v = at >= 0 && static_cast<size_t>(at) * 2 + 1 < s.size()
                           ? (s[static_cast<size_t>(at) * 2] + s[static_cast<size_t>(at) * 2 + 1]) / 65536.0
                           : 0.0;
      a[i] = v;
    }
    // The waveforms with one-sided humps carry a level offset; it is not a pitch.
    std::complex<double> mean = 0;
    for (const auto& v : a) mean += v;
    mean /= static_cast<double>(kFft);
    for (int i = 0; i < kFft; ++i) a[i] = (a[i] - mean) * window[i];
    fft(a);
    for (int k = 0; k < kFft / 2; ++k) mag[k] = 2 * std::abs(a[k]) / wsum;
    for (int y = 0; y < kHeight; ++y) {
      // The loudest bin within the row's band.
      const double f0 = kLow * std::pow(kHigh / kLow, static_cast<double>(y) / kHeight);
      const double f1 = kLow * std::pow(kHigh / kLow, static_cast<double>(y + 1) / kHeight);
      const int k0 = static_cast<int>(f0 * kFft / rate), k1 = std::max(k0, static_cast<int>(f1 * kFft / rate));
      double m = 0;
      for (int k = k0; k <= k1 && k < kFft / 2; ++k) m = std::max(m, mag[k]);
      px[static_cast<size_t>(kHeight - 1 - y) * width + x] = heat((db(m) + 96.0) / 96.0);
    }
  }
  for (double f : {100.0, 1000.0}) {
    const int y = kHeight - 1 - static_cast<int>(kHeight * std::log(f / kLow) / std::log(kHigh / kLow));
    for (int x = 0; x < width; x += 2) px[static_cast<size_t>(y) * width + x] |= 0xFF404040u;
  }
  for (int sec = 1; sec < seconds; ++sec) {
    const int x = static_cast<int>(sec * per_second);
    for (int y = 0; y < kHeight; y += 3) px[static_cast<size_t>(y) * width + x] |= 0xFF404040u;
  }
  return codec::write_png(path, px.data(), width, kHeight);
}

// What a player hears of the card's frames at the default settings.
std::vector<int16_t> heard(std::vector<int16_t> s) {
  host::OutputGain gain;
  gain.apply(s.data(), static_cast<uint32_t>(s.size() / 2));
  return s;
}

std::string figure(double v) {
  char buf[16];
  if (std::isinf(v))
    std::snprintf(buf, sizeof buf, "%6s", v < 0 ? "-inf" : "inf");
  else
    std::snprintf(buf, sizeof buf, "%6.1f", v);
  return buf;
}

std::string figures(const loudness::Figures& f) {
  return figure(f.integrated) + " " + figure(f.momentary_max) + " " + figure(f.true_peak);
}

void print_header() {
  std::printf("%-34s %7s  %-20s  %-20s\n", "", "", "the card's own", "heard (default volume)");
  std::printf("%-34s %7s  %6s %6s %6s  %6s %6s %6s\n", "file", "seconds", "LUFS", "M max", "dBTP", "LUFS", "M max",
              "dBTP");
}

// The WAV and the spectrogram of what a player hears, and the figures of both.
// The integrated loudness of the heard sound, or -inf.
double write_outputs(const std::filesystem::path& dir, const std::string& name, const std::vector<int16_t>& raw,
                     uint32_t rate = kRate, const std::string& note = "") {
  const std::vector<int16_t> s = heard(raw);
  codec::WavWriter wav;
  if (!wav.open(dir / (name + ".wav"), rate, 2)) return std::nan("");
  wav.write(s.data(), static_cast<uint32_t>(s.size() / 2));
  if (!wav.close()) {
    std::fprintf(stderr, "skyfare-sound-preview: %s\n", wav.error().c_str());
    return std::nan("");
  }
  if (!spectrogram(dir / (name + ".png"), s, rate)) {
    std::fprintf(stderr, "skyfare-sound-preview: cannot write %s.png\n", name.c_str());
    return std::nan("");
  }
  long clipped = 0;
  for (int16_t v : raw)
    if (v == 32767 || v == -32768) ++clipped;
  const double seconds = static_cast<double>(s.size() / 2) / rate;
  const loudness::Figures card = loudness::measure(raw.data(), raw.size() / 2, rate);
  const loudness::Figures out = loudness::measure(s.data(), s.size() / 2, rate);
  std::printf("%-34s %7.2f  %s  %s%s%s\n", (name + ".wav").c_str(), seconds, figures(card).c_str(),
              figures(out).c_str(), clipped ? (" CLIPPED " + std::to_string(clipped)).c_str() : "", note.c_str());
  return out.integrated;
}

// A minute of play of a level, from its first round on, flown by the pilot:
// the card's frames.
std::vector<int16_t> level_minute(uint16_t level, uint32_t& rate) {
  host::HeadlessOptions opt;
  opt.frame_limit = 40000;
  std::istringstream in(pilot::script_into_game(pilot::menu_keys_for(1, level)));
  std::string error;
  if (!host::parse_script(in, opt.script, error)) return {};
  pilot::Pilot pilot;
  bool recording = false;
  int16_t last_fuel = 0;
  std::vector<int16_t> out;
  rate = pc::OplChip::kNativeRate;
  const size_t wanted = static_cast<size_t>(60) * rate * 2;
  opt.on_frame = [&](pc::Machine& m, int64_t frame) {
    if (frame < 1400) return;
    pilot.on_frame(m, frame);
    const int spent = last_fuel - sky::game.fuel;
    last_fuel = sky::game.fuel;
    // The round runs from the frame the tank first drains.
    if (spent >= 1 && spent <= 12) recording = true;
    if (out.size() >= wanted) m.request_stop();
  };
  opt.on_sound = [&](const int16_t* raw, const int16_t*, uint32_t frames) {
    if (recording && out.size() < wanted)
      out.insert(out.end(), raw, raw + std::min<size_t>(2 * static_cast<size_t>(frames), wanted - out.size()));
  };
  host::run_headless(opt, sky::program_entry, sky::exit_program);
  return out;
}

bool run(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  print_header();
  // A block as the program plays it: the music one pass and two seconds into its repeat, to hear
  // the seam; an effect and a second after it.
  const auto render_block = [](const Named& b) {
    const double seconds = block_seconds(b.block) + (b.music ? 2.0 : 1.0) + 0.05;
    return render(seconds, {{0.0, [&] {
                               if (b.music)
                                 sky::play_music(b.block, 0, b.volume);
                               else
                                 sky::play_effect(b.block, b.volume, 1);
                             }}});
  };
  // The effects are told against the music under them.
  const Named level = find("level_music");
  const double music_lufs =
      level.block.empty() ? -HUGE_VAL : loudness::measure(heard(render_block(level)), kRate).integrated;
  for (const assets::SoundRow& row : assets::sound_table) {
    const Named b = named(row);
    if (b.block.empty()) {
      std::printf("%-34s empty\n", b.name);
      continue;
    }
    const auto s = render_block(b);
    const double l = loudness::measure(heard(s), kRate).integrated;
    char note[64] = "";
    if (!b.music && std::isfinite(music_lufs) && std::isfinite(l))
      std::snprintf(note, sizeof note, "  %+5.1f LU over the level music", l - music_lufs);
    if (std::isnan(write_outputs(dir, b.name, s, kRate, note))) return false;
  }

  // A minute of each creature's level, flown.
  struct Visit {
    const char* name;
    uint16_t level;  // index in the one-player list
  };
  for (const Visit& v : {Visit{"tree", 1}, Visit{"bird", 2}, Visit{"triopterus", 3}, Visit{"dino", 4}}) {
    uint32_t rate = 0;
    const std::vector<int16_t> s = level_minute(v.level, rate);
    const std::string name = std::string("minute_of_level_") + std::to_string(v.level + 1) + "_" + v.name;
    if (s.empty()) {
      std::printf("%-34s no round ran\n", name.c_str());
      continue;
    }
    if (std::isnan(write_outputs(dir, name, s, rate))) return false;
  }

  // The level music with the effects started in groups, so that each group holds voices 8 down to 5.
  struct Cue {
    double at;
    const char* name;
    double stop_after;  // 0: plays to its end
  };
  const Cue cues[] = {
      {1.0, "bird_flight", 4.0},      {1.5, "bird_cry", 0},   {1.6, "dino_blow", 0},    {1.7, "item_appears", 0},
      {7.0, "level_intro_jingle", 0}, {7.1, "stone_drop", 0}, {7.2, "item_appears", 0}, {10.0, "game_over_jingle", 0},
      {10.1, "dino_blow", 0},         {10.2, "bird_cry", 0},
  };
  constexpr double kMixSeconds = 13.0;
  const sky::SoundBlockRef music = sky::level_music;
  if (music.empty()) std::printf("level_music is empty: the effects of the mix play over silence\n");
  auto start_music = [&] {
    if (!music.empty()) sky::play_music(music, 0, sky::kMusicVolume);
  };
  std::vector<Action> actions = {{0.0, start_music}};
  std::vector<int16_t> channels(std::size(cues), -1);
  for (size_t i = 0; i < std::size(cues); ++i) {
    const Named n = find(cues[i].name);
    if (n.block.empty()) continue;
    const bool forever = cues[i].stop_after > 0;
    actions.push_back(
        {cues[i].at, [&, i, n, forever] { channels[i] = sky::play_effect(n.block, n.volume, forever ? 0 : 1); }});
    if (forever) actions.push_back({cues[i].at + cues[i].stop_after, [&, i] { sky::stop_effect(channels[i]); }});
  }
  const auto alone = render(kMixSeconds, {{0.0, start_music}});
  const auto mix = render(kMixSeconds, actions);
  if (std::isnan(write_outputs(dir, "level_music_with_effects", mix))) return false;
  for (const auto& c : cues) {
    const Named n = find(c.name);
    if (n.block.empty()) continue;
    const double to = c.at + (c.stop_after > 0 ? c.stop_after : block_seconds(n.block));
    std::printf("  %5.2f-%5.2f s %-20s RMS %6.1f dBFS, the music alone %6.1f dBFS\n", c.at, to, c.name,
                rms_db(mix, c.at, to), rms_db(alone, c.at, to));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  cli::Options o("skyfare-sound-preview",
                 "Each sound block as a WAV file and a spectrogram, and the level music with the\n"
                 "effects borrowing its voices.");
  o.path("--out", "DIR", "where the files go", out).required();
  if (const std::optional<int> status = o.parse(argc, argv)) return *status;
  return run(out) ? 0 : 1;
}
