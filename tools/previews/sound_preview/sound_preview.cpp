// skyfare-sound-preview: renders each sound block that exists through the
// program's own sound calls on a headless machine, to a WAV file and a
// spectrogram, and the level music with every effect borrowing voices 8 to 5.
// Prints length, peak, clipping and loudness per file.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assets/sound_table.h"
#include "cli/options.h"
#include "codec/png_writer.h"
#include "codec/wav_writer.h"
#include "frame/program.h"
#include "pc/machine.h"
#include "runtime/runtime.h"
#include "sound/sound.h"
#include "tools/compilers/assetc/sounds.h"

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
bool spectrogram(const std::filesystem::path& path, const std::vector<int16_t>& s) {
  constexpr int kHeight = 320, kFft = 4096;
  constexpr double kLow = 40, kHigh = 8000;
  const double seconds = static_cast<double>(s.size() / 2) / kRate;
  const double per_second = std::max(60.0, 800.0 / std::max(seconds, 0.1));
  const int width = std::max(1, static_cast<int>(seconds * per_second));
  std::vector<uint32_t> px(static_cast<size_t>(width) * kHeight);
  std::vector<double> window(kFft);
  double wsum = 0;
  for (int i = 0; i < kFft; ++i) wsum += window[i] = 0.5 - 0.5 * std::cos(2 * M_PI * i / (kFft - 1));
  std::vector<std::complex<double>> a(kFft);
  std::vector<double> mag(kFft / 2);
  for (int x = 0; x < width; ++x) {
    const long centre = static_cast<long>((x + 0.5) / per_second * kRate);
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
      const int k0 = static_cast<int>(f0 * kFft / kRate), k1 = std::max(k0, static_cast<int>(f1 * kFft / kRate));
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

bool write_outputs(const std::filesystem::path& dir, const std::string& name, const std::vector<int16_t>& s) {
  codec::WavWriter wav;
  if (!wav.open(dir / (name + ".wav"), kRate, 2)) return false;
  wav.write(s.data(), static_cast<uint32_t>(s.size() / 2));
  if (!wav.close()) {
    std::fprintf(stderr, "skyfare-sound-preview: %s\n", wav.error().c_str());
    return false;
  }
  if (!spectrogram(dir / (name + ".png"), s)) {
    std::fprintf(stderr, "skyfare-sound-preview: cannot write %s.png\n", name.c_str());
    return false;
  }
  int peak = 0;
  long clipped = 0;
  for (int16_t v : s) {
    peak = std::max(peak, std::abs(static_cast<int>(v)));
    if (v == 32767 || v == -32768) ++clipped;
  }
  const double seconds = static_cast<double>(s.size() / 2) / kRate;
  std::printf("%-32s %6.2f s  peak %6.1f dBFS%s  RMS %6.1f dBFS\n", (name + ".wav").c_str(), seconds,
              db(peak / 32768.0), clipped ? (" CLIPPED " + std::to_string(clipped) + " samples").c_str() : "",
              rms_db(s, 0, seconds));
  return true;
}

bool run(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (const assets::SoundRow& row : assets::sound_table) {
    const Named b = named(row);
    const sky::SoundBlockRef block = b.block;
    if (block.empty()) {
      std::printf("%-32s empty\n", b.name);
      continue;
    }
    // The music: one pass and two seconds into its repeat, to hear the seam; an effect and a second after it.
    const double seconds = block_seconds(block) + (b.music ? 2.0 : 1.0) + 0.05;
    const auto s = render(seconds, {{0.0, [&] {
                                       if (b.music)
                                         sky::play_music(block, 0, b.volume);
                                       else
                                         sky::play_effect(block, b.volume, 1);
                                     }}});
    if (!write_outputs(dir, b.name, s)) return false;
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
  if (!write_outputs(dir, "level_music_with_effects", mix)) return false;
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
