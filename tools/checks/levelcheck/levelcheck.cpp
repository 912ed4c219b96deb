// skyfare-levelcheck: the level rules of the asset compiler, run on the level
// sources, and a report of every level: what it brings in and uses, and how the
// pilot does on it, on every difficulty and with a handicap, with the measured
// difficulty drawn over the level order as a PNG.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cli/options.h"
#include "levels/level_data.h"
#include "pilot/level_run.h"
#include "state/game_state.h"
#include "tools/compilers/assetc/image.h"
#include "tools/compilers/assetc/level_check.h"
#include "tools/compilers/assetc/source_text.h"
#include "tools/compilers/assetc/tilemaps.h"

namespace {

using assetc::LevelSource;
namespace kind = assetc::level_kind;

// A skill of the handicapped pilot: how late it sees the game and how late its thrust keys come.
struct Grade {
  std::string name;
  int late = 0, slop = 0;
};

// Calibrated on kTuningSeeds only, so that over all levels every difficulty is
// won by some grade and each grade wins a different share.
const Grade kGrades[] = {{"novice", 3, 8}, {"regular", 2, 6}, {"expert", 1, 1}};

// The handicapped runs' seeds: the grades were tuned on the first range; the
// report's default is the second, never used for tuning.
struct SeedRange {
  uint32_t first = 0, last = 0;
  // Both ends belong to the range: 1001 to 1040 is 40 seeds.
  int count() const { return static_cast<int>(last - first + 1); }
};
// Must describe the seeds the grades in kGrades were really tuned on, since seeds_said tells the
// reader of the report from this range whether a measurement is held out.
constexpr SeedRange kTuningSeeds{1, 40};
constexpr SeedRange kHeldOutSeeds{1001, 1040};

// The order matters: plan_flights queues the plain flights in it, and tabulate prints the first,
// second and third of them under the fixed headings EASY, MEDIUM and HARD.
constexpr pilot::Difficulty kDifficulties[] = {pilot::Difficulty::kEasy, pilot::Difficulty::kMedium,
                                               pilot::Difficulty::kHard};

// The fields start out as "not given" values. parse_options settles them, so that afterwards
// `grades` is not empty and `runs` is either 0 or the number of seeds in `seeds`.
struct Options {
  std::filesystem::path assets = SKYFARE_SOURCE_ASSETS;
  std::filesystem::path generated = SKYFARE_GENERATED_ART;  // the tiles and tile maps made from the assets
  bool static_only = false;
  std::filesystem::path report, png;
  int runs = -1;  // -1: one per seed of `seeds`
  SeedRange seeds = kHeldOutSeeds;
  bool seeds_given = false;
  std::vector<Grade> grades;  // empty: every named grade
  int late = -1, slop = -1;   // a custom grade when either is given
  // Limits the handicapped runs and the whole games only; the plain pilot flies each level on all
  // three difficulties whatever stands here.
  std::vector<pilot::Difficulty> measured_on{std::begin(kDifficulties), std::end(kDifficulties)};
  int levels = -1;    // fly only the first N levels of each list
  std::string level;  // report on this level only: its file or its title
  int jobs = 0;       // 0: one per processor, at most 4
  bool whole_game = false;
};

// What a level has in it, by name, in the order the report gives them.
std::vector<std::string> elements_of(const LevelSource& lv) {
  // Each name comes at most once, however many of the kind there are. introductions compares these
  // strings between levels, so a name must be spelt the same for every level.
  std::vector<std::string> e;
  auto has_creature = [&](uint16_t k) {
    return std::any_of(lv.creatures.begin(), lv.creatures.end(), [&](const auto& c) { return c.kind == k; });
  };
  auto has_cargo = [&](uint16_t k) {
    return std::any_of(lv.cargo.begin(), lv.cargo.end(), [&](const auto& c) { return c.kind == k; });
  };
  for (const auto& [k, name] : {std::pair{kind::kBird, "bird"}, std::pair{kind::kDino, "dino"},
                                std::pair{kind::kTriopterus, "triopterus"}, std::pair{kind::kTree, "tree"}})
    if (has_creature(k)) e.push_back(name);
  if (has_cargo(kind::kStone)) e.push_back("stone");
  for (const auto& [k, name] :
       {std::pair{kind::kMan, "man"}, std::pair{kind::kGranny, "granny"}, std::pair{kind::kGirl, "girl"}})
    if (has_cargo(k)) e.push_back(name);
  // Only a negative speed counts as rising here, as in uses_of; the two tests have to agree or the
  // report contradicts itself.
  if (lv.water_speed < 0) e.push_back("rising water");
  if (lv.wind != 0) e.push_back("wind");
  return e;
}

std::string joined(const std::vector<std::string>& v, const char* none = "nothing new") {
  if (v.empty()) return none;
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + x;
  return s;
}

std::string uses_of(const LevelSource& lv) {
  std::vector<std::string> creatures, items;
  for (const auto& [k, name] : {std::pair{kind::kBird, "bird"}, std::pair{kind::kDino, "dino"},
                                std::pair{kind::kTriopterus, "triopterus"}, std::pair{kind::kTree, "tree"}}) {
    const auto n = std::count_if(lv.creatures.begin(), lv.creatures.end(), [&](const auto& c) { return c.kind == k; });
    // One bird gives "bird", two give "2 birds".
    if (n > 0) creatures.push_back(n > 1 ? std::to_string(n) + " " + name + "s" : std::string(name));
  }
  std::string passengers;
  for (const auto& [k, name] :
       {std::pair{kind::kMan, "man"}, std::pair{kind::kGranny, "granny"}, std::pair{kind::kGirl, "girl"}}) {
    const auto n = std::count_if(lv.cargo.begin(), lv.cargo.end(), [&](const auto& c) { return c.kind == k; });
    if (n > 0) passengers += (passengers.empty() ? "" : ", ") + std::string(name) + " x" + std::to_string(n);
  }
  const bool stone =
      std::any_of(lv.cargo.begin(), lv.cargo.end(), [](const auto& c) { return c.kind == kind::kStone; });
  std::ostringstream s;
  s << "creatures: " << joined(creatures, "none") << "; items: " << (stone ? "stone" : "none")
    << "; passengers: " << (passengers.empty() ? "none" : passengers) << "; water "
    << (lv.water_speed < 0 ? "rising (" + std::to_string(lv.water_speed) + ")" : std::string("still")) << "; wind "
    << (lv.wind == 0   ? "none"
        : lv.wind == 1 ? "to the left"
                       : "to the right");
  return s.str();
}

// For each level of `order`, what no level before it in that order used.
std::map<size_t, std::vector<std::string>> introductions(const std::vector<LevelSource>& levels,
                                                         const std::vector<size_t>& order) {
  std::map<size_t, std::vector<std::string>> out;
  std::vector<std::string> seen;
  for (size_t i : order) {
    // Creates the entry even when the level brings nothing new, because describe_level looks
    // levels up with at(), which throws on a missing key.
    auto& mine = out[i];
    // With a bird in the first level and a bird and wind in the second, the first gets "bird" and
    // the second only "wind".
    for (const std::string& e : elements_of(levels[i]))
      if (std::find(seen.begin(), seen.end(), e) == seen.end()) mine.push_back(e), seen.push_back(e);
  }
  return out;
}

// The title of the game's own level at `index` of a list, as its data holds it.
std::string game_title(int players, uint16_t index) {
  const sky::LevelData data = sky::LevelData::program();
  // An index past the end gives an empty title, which game_holds then reports as a difference if
  // the source has a title there.
  if (index >= data.level_count(static_cast<uint16_t>(players))) return "";
  const uint16_t record = data.level_record(static_cast<uint16_t>(players), index);
  std::string t;
  // The word at offset 10 of the record is the position of the title's text. 0x00 or 0xFF ends it,
  // 0xFE is passed over, and 0x0D separates two lines, shown as " / " so that the result can be
  // compared with title_text().
  for (uint32_t at = data.word(record + 10);; ++at) {
    const uint8_t c = data.byte(at);
    if (c == 0x00 || c == 0xFF) break;
    if (c == 0xFE) continue;
    t += c == 0x0D ? std::string(" / ") : std::string(1, static_cast<char>(c));
  }
  return t;
}

// One flight: a list entry flown by the plain pilot on a difficulty, or by the handicapped one.
struct Task {
  size_t level;  // the source
  int players;
  // Counted from 0 within the list of that mode. A source that stands in both lists gets tasks of
  // its own for each, so entries are told apart by `players` and `index` together and not by
  // `level`.
  uint16_t index;
  pilot::LevelFlight flight;
  bool handicapped;
  size_t grade = 0;     // in Options::grades, for a handicapped flight
  std::string without;  // a need of the level: the plain pilot without its skill, which must not win
};

// Kept apart from the outcome, because after a failed run the outcome may be just its default.
// Readers have to test program_failed before they believe the rest.
struct Result {
  pilot::LevelOutcome outcome;
  bool program_failed = false;  // the run died (a signal or an error exit)
};

// The flights in child processes, `jobs` at a time: every run starts the program afresh.
std::vector<Result> fly_all(const std::vector<Task>& tasks, int jobs) {
  // results[i] belongs to tasks[i], whatever order the children end in; the later passes over the
  // tasks depend on this pairing.
  std::vector<Result> results(tasks.size());
  std::map<pid_t, std::pair<size_t, int>> running;  // child: task, pipe
  size_t next = 0;
  // Empties the stdio buffers before the first fork; a child would otherwise inherit a copy of
  // pending output and could print it a second time.
  std::fflush(nullptr);
  while (next < tasks.size() || !running.empty()) {
    // `jobs` must be at least 1. With 0 nothing would be started, nothing would be running, and
    // the outer loop would turn for ever.
    while (next < tasks.size() && static_cast<int>(running.size()) < jobs) {
      int fd[2];
      // A failed pipe is treated like a failed fork, so that both end in the fallback below.
      const pid_t pid = ::pipe(fd) == 0 ? ::fork() : -1;
      if (pid == 0) {
        ::close(fd[0]);
        // The child sends the outcome to the parent as raw bytes. That works only while
        // LevelOutcome is plain data: a string, vector or pointer in it would mean nothing in the
        // other process. The child leaves with _exit, so it runs none of the exit handlers or
        // static destructors it shares with the parent.
        const pilot::LevelOutcome o = pilot::fly_level(tasks[next].flight);
        const bool sent = ::write(fd[1], &o, sizeof o) == static_cast<ssize_t>(sizeof o);
        ::_exit(sent ? 0 : 1);
      }
      if (pid < 0) {  // no child to be had: fly it here
        // The outcome is stored directly and program_failed stays false. Such a flight has no
        // process of its own, so a crash in it would take the whole check down.
        results[next].outcome = pilot::fly_level(tasks[next].flight);
      } else {
        ::close(fd[1]);
        running[pid] = {next, fd[0]};
      }
      ++next;
    }
    // Happens when the last flights were all flown in this process: there is no child to wait for,
    // and the outer condition then ends the loop.
    if (running.empty()) continue;
    int status = 0;
    // The child is waited for before its pipe is read. This is sound only while one outcome fits
    // into the pipe's buffer; a larger one would leave the child blocked in write and the parent
    // blocked in wait.
    const pid_t pid = ::wait(&status);
    const auto it = running.find(pid);
    // A pid that is not in the map, or -1 from an interrupted wait, is passed over and the loop
    // tries again.
    if (it == running.end()) continue;
    // A copy of the pair, so it stays usable after the entry is erased.
    const auto [task, fd] = it->second;
    running.erase(it);
    pilot::LevelOutcome o;
    const bool got = ::read(fd, &o, sizeof o) == static_cast<ssize_t>(sizeof o);
    ::close(fd);
    // Three things count as a failure: an incomplete outcome, an end by a signal, and an exit
    // status other than 0. The status alone would not tell that the data is whole.
    results[task].program_failed = !got || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    if (got) results[task].outcome = o;
  }
  return results;
}

// The text serves two purposes: it is printed, and flights_alike compares it to decide whether
// flights were the same. Whatever is added to it or left out of it therefore also changes what
// counts as alike.
std::string plain_result(const Result& r) {
  char s[200];
  const pilot::LevelOutcome& o = r.outcome;
  if (r.program_failed) return "THE PROGRAM FAILED";
  if (!o.started) return "no round started";
  // Won means the level done with all three lives kept; a level finished after a crash is told as
  // NOT WON. measure, prove_need and plain_pilot_won_all apply the same test and must change
  // together with this one.
  if (o.won && o.min_lives == 3) {
    // What it did on the way: swimmers taken, fruit collected, stones that hit a creature.
    std::string did;
    // Counts of 0 are left out, so a level without such events shows just frames, fuel and knock.
    for (const auto& [n, what] : {std::pair{o.rescues, " from the water"},
                                  {o.refills, " fruit"},
                                  {o.bird_hits, " on the bird"},
                                  {o.triopterus_hits, " on the triopterus"},
                                  {o.dino_hits, " on the dino"}})
      if (n > 0) did += ", " + std::to_string(n) + what;
    std::snprintf(s, sizeof s, "won, %5lld frames, fuel %5d, knock %4d%s", static_cast<long long>(o.play_frames),
                  o.fuel_left, o.max_impact, did.c_str());
  } else {
    std::snprintf(s, sizeof s, "NOT WON (%s after %lld frames, knock %d)", pilot::loss_name(o.loss),
                  static_cast<long long>(o.play_frames), o.max_impact);
  }
  return s;
}

// The handicapped runs of one list entry.
struct Measure {
  // Each run lands in exactly one place, so `runs` is the sum of `wins`, `failed` and all counts
  // in `losses`. A failed run still counts in rate(), where it lowers the share like a loss.
  int runs = 0, wins = 0, failed = 0;
  std::map<pilot::Loss, int> losses;
  int median_fuel = -1;  // of the won runs; -1 none won
  double rate() const { return runs ? static_cast<double>(wins) / runs : 0; }
};

// Takes pointers into the results, which have to stay in place while it works.
Measure measure(const std::vector<const Result*>& rs) {
  Measure m;
  std::vector<int> fuel;
  for (const Result* r : rs) {
    ++m.runs;
    m.failed += r->program_failed ? 1 : 0;
    if (!r->program_failed && r->outcome.won && r->outcome.min_lives == 3) {
      ++m.wins;
      fuel.push_back(r->outcome.fuel_left);
    } else if (!r->program_failed) {
      // A run in which no round started has no cause of loss of its own and is booked under kNone.
      ++m.losses[r->outcome.started ? r->outcome.loss : pilot::Loss::kNone];
    }
  }
  if (!fuel.empty()) {
    std::sort(fuel.begin(), fuel.end());
    const size_t n = fuel.size();
    // With an even count it is the mean of the two middle values, rounded down: 100, 300, 400 and
    // 800 give 350. An odd count takes the middle one.
    m.median_fuel = n % 2 ? fuel[n / 2] : (fuel[n / 2 - 1] + fuel[n / 2]) / 2;
  }
  return m;
}

// The flights' results, in the lists' order.
struct Tables {
  std::string plain, difficulty, summary;  // the tables of the report and its closing sums
  // Of each list entry (mode, index), grade and difficulty.
  std::map<std::tuple<int, uint16_t, size_t, pilot::Difficulty>, Measure> measured;
  // For the picture: per mode, its levels, and per level each grade's measures on each difficulty measured.
  std::vector<std::vector<std::vector<std::vector<Measure>>>> curve =
      std::vector<std::vector<std::vector<std::vector<Measure>>>>(2);
  // Runs parallel to `curve`: the level number, from 1, of each entry there. The two differ from a
  // plain count when only some levels were flown; with --level on the fifth level, `curve` holds
  // one entry and this holds 5.
  std::vector<std::vector<int>> curve_numbers = std::vector<std::vector<int>>(2);
  int entries = 0, alike = 0;  // list entries flown by the plain pilot; those whose flights were alike
};

// The measured difficulty over each list's order, one panel per mode and grade:
// for each level a bar of the share of runs won on each difficulty measured
// (lighter to darker: EASY to HARD) and a point of the median fuel left on the
// middle one (joined into a curve).
bool draw_difficulty(const std::filesystem::path& path, const Tables& tables, const Options& opt, std::string& error) {
  // The values index the rows of `colours` below, so a new colour needs its row at the same place.
  // The one-player bars take 6 to 8 and the team bars 9 to 11, each from light to dark.
  enum : uint8_t {
    kGround,
    kAxis,
    kGrid,
    kText,
    kFuel,
    kNone,
    kOneBar,
    kTeamBar = kOneBar + 3,
    kColours = kTeamBar + 3
  };
  assetc::Palette pal{};
  // Palette components run from 0 to 63, not to 255.
  const uint8_t colours[kColours][3] = {{63, 63, 63}, {0, 0, 0},    {52, 52, 52}, {10, 10, 10},
                                        {6, 40, 10},  {56, 12, 12}, {32, 44, 62}, {16, 30, 56},
                                        {4, 12, 36},  {60, 44, 22}, {50, 26, 8},  {30, 14, 2}};
  for (int c = 0; c < kColours; ++c)
    for (int k = 0; k < 3; ++k) pal[static_cast<size_t>(c * 3 + k)] = colours[c][k];
  const auto& lists = tables.curve;
  size_t most = 1;
  for (const auto& l : lists) most = std::max(most, l.size());
  // With three difficulties the middle one is index 1, with a single one it is index 0, so the
  // fuel curve has data in either case.
  const size_t kinds = opt.measured_on.size(), mid = kinds / 2;
  const int step = 12, left = 34, right = 34, panel = 120, top_gap = 26, bottom_gap = 22;
  // The bars of one level share 9 pixels of its 12-pixel step: three bars of 3, or one of 9. The
  // rest is the gap to the next level.
  const int bar_width = std::max(1, 9 / static_cast<int>(kinds));
  char title[160];
  std::snprintf(title, sizeof title, "HANDICAPPED PILOT  %d RUNS EACH  SEEDS %u TO %u", opt.runs, opt.seeds.first,
                opt.seeds.last);
  // A short list would make the picture narrower than its title, so the title sets a least width,
  // at 4 pixels a character.
  const int text_width = left + 4 * static_cast<int>(std::string(title).size()) + 8;
  const int width = std::max(text_width, left + right + static_cast<int>(most) * step + step);
  // A mode with nothing measured gets no panel. Each panel is 26 + 120 + 22 = 168 pixels high, so
  // two modes with three grades need 16 + 6 * 168 = 1024.
  int panels = 0;
  for (const auto& l : lists) panels += l.empty() ? 0 : static_cast<int>(opt.grades.size());
  const int height = 16 + panels * (top_gap + panel + bottom_gap);
  assetc::Canvas c(width, height, kGround);
  auto hline = [&](int x0, int x1, int y, uint8_t col) {
    for (int x = x0; x <= x1; ++x) c.set(x, y, col);
  };
  auto vline = [&](int x, int y0, int y1, uint8_t col) {
    for (int y = y0; y <= y1; ++y) c.set(x, y, col);
  };
  auto upper = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
  };
  assetc::draw_label(c, left, 4, title, kText);
  // Counts panels across both modes, so that the team panels follow directly below the one-player
  // ones, or start at the top when there are none.
  int at = 0;
  for (size_t l = 0; l < lists.size(); ++l) {
    if (lists[l].empty()) continue;
    for (size_t g = 0; g < opt.grades.size(); ++g, ++at) {
      const int y0 = 16 + at * (top_gap + panel + bottom_gap) + top_gap;  // top of the plot
      const int y1 = y0 + panel;                                          // its axis
      const uint8_t bar = l == 0 ? kOneBar : kTeamBar;
      const Grade& grade = opt.grades[g];
      const std::string head = std::string(l == 0 ? "ONE PLAYER" : "TEAM MODE") + "  " + upper(grade.name) + "  LATE " +
                               std::to_string(grade.late) + " SLOP " + std::to_string(grade.slop);
      assetc::draw_label(c, left, y0 - 16, head, bar + 1);
      int key_x = left + 4 * static_cast<int>(head.size()) + 16;
      for (size_t d = 0; d < kinds; ++d) {
        const std::string name = pilot::difficulty_name(opt.measured_on[d]);
        // d * 3 / kinds spreads the difficulties over the three shades: 0, 1 and 2 for three of
        // them, and the lightest for a single one. The bars below use the same formula, so the key
        // and the plot agree.
        assetc::draw_label(c, key_x, y0 - 16, name, static_cast<uint8_t>(bar + d * 3 / kinds));
        key_x += 4 * static_cast<int>(name.size()) + 8;
      }
      assetc::draw_label(c, 4, y0 - 9, "WON", bar + 1);
      assetc::draw_label(c, width - right + 4, y0 - 9, "FUEL", kFuel);
      for (int q = 0; q <= 4; ++q) {
        // The lines lie 30 pixels apart and serve both scales: at q = 3 the left side says 75 per
        // cent won and the right side three quarters of a full tank.
        const int y = y1 - panel * q / 4;
        hline(left, width - right, y, q == 0 ? kAxis : kGrid);
        assetc::draw_label(c, 4, y - 2, std::to_string(25 * q), kText);  // won, in per cent
        assetc::draw_label(c, width - right + 4, y - 2, std::to_string(q * sky::kFullFuel / 4 / 1000) + "K", kFuel);
      }
      vline(left, y0, y1, kAxis);
      vline(width - right, y0, y1, kAxis);
      // -1 means that no point is drawn yet. Levels without a won run on the middle difficulty
      // leave these unchanged, so the curve runs straight on from the last point to the next one.
      int last_x = -1, last_y = 0;  // the fuel curve, through the levels some run won
      for (size_t i = 0; i < lists[l].size(); ++i) {
        const std::vector<Measure>& ms = lists[l][i][g];
        const int x = left + step / 2 + static_cast<int>(i) * step;
        // Centres the group on `x`: three bars of 3 pixels start at x - 4 and end at x + 4.
        const int x_first = x - bar_width * static_cast<int>(kinds) / 2;
        for (size_t d = 0; d < kinds; ++d) {
          // A share of 30 wins in 40 gives 90 of the 120 pixels. With no win the height is 0 and
          // the loop in vline has nothing to draw, so the axis stays visible.
          const int h = static_cast<int>(panel * ms[d].rate() + 0.5);
          for (int dx = 0; dx < bar_width; ++dx)
            vline(x_first + static_cast<int>(d) * bar_width + dx, y1 - h, y1 - 1,
                  static_cast<uint8_t>(bar + d * 3 / kinds));
        }
        // The mark needs every measured difficulty to be without a win; one win on any of them
        // leaves the short bars to speak for themselves.
        if (std::all_of(ms.begin(), ms.end(), [](const Measure& m) { return m.wins == 0; }))
          assetc::draw_label(c, x - 1, y1 - 7, "X", kNone);
        if (ms[mid].median_fuel >= 0) {
          const int fy = y1 - panel * ms[mid].median_fuel / sky::kFullFuel;
          if (last_x >= 0) {
            // Steps along the longer of the two distances, so a steep piece of the curve has no
            // holes. `x` grows by at least one level step, so `n` is never 0 in the divisions
            // below.
            const int n = std::max(x - last_x, std::abs(fy - last_y));
            for (int t = 0; t <= n; ++t) c.set(last_x + (x - last_x) * t / n, last_y + (fy - last_y) * t / n, kFuel);
          }
          for (int dy = -1; dy <= 1; ++dy) hline(x - 1, x + 1, fy + dy, kFuel);
          last_x = x, last_y = fy;
        }
        const std::string n = std::to_string(tables.curve_numbers[l][i]);
        // Moves left by 2 pixels for each digit, half a character's width, to centre the number
        // under its bars.
        assetc::draw_label(c, x - 2 * static_cast<int>(n.size()) + 1, y1 + 4, n, kText);
      }
      assetc::draw_label(
          c, left, y1 + 12,
          "LEVEL  IN THE ORDER OF THE LIST  FUEL ON " + std::string(pilot::difficulty_name(opt.measured_on[mid])),
          kText);
    }
  }
  return assetc::write_png(path, c, pal, 2, error);
}

// "FIRST..LAST", seeds from 1 to 1000000 with FIRST <= LAST.
std::optional<SeedRange> seed_range(std::string_view v) {
  // Both halves have to parse completely: a missing number, a second pair of dots or a value out
  // of range gives nullopt, and the caller then prints what it expected.
  const size_t dots = v.find("..");
  if (dots == std::string_view::npos) return std::nullopt;
  const cli::Whole seed{1, 1000000};
  const std::optional<int64_t> first = seed.parse(v.substr(0, dots)), last = seed.parse(v.substr(dots + 2));
  if (!first || !last || *first > *last) return std::nullopt;
  return SeedRange{static_cast<uint32_t>(*first), static_cast<uint32_t>(*last)};
}

// The command line into `opt`; a status to end with when it is not to run.
std::optional<int> parse_options(int argc, char** argv, Options& opt) {
  cli::Options o("skyfare-levelcheck",
                 "The level rules of the asset compiler, run on the level sources, and a report of\n"
                 "every level: what it brings in and uses, and how the pilot does on it, on every\n"
                 "difficulty and with a handicap.");
  // The lower bounds carry meaning: --jobs and --levels cannot be 0, while --runs can, which
  // switches the handicapped runs off.
  const cli::Whole count{1, 100000}, runs{0, 100000}, frames{0, 100000};
  o.path("--assets", "DIR", "the sources (default the tree's own)", opt.assets);
  o.path("--generated", "DIR", "the generated art: sprites and tile maps (default the build's own)", opt.generated);
  o.flag("--static", "the rules only; nothing is flown", opt.static_only);
  o.path("--report", "FILE", "the report, also written to this file", opt.report);
  o.path("--png", "FILE", "the measured difficulty drawn over the level order", opt.png);
  o.number("--runs", "K", "handicapped runs of each level, grade and difficulty, from the first seed (0: none)",
           opt.runs, runs);
  o.value("--seeds", "FIRST..LAST",
          "the seeds of the handicapped runs, one run each (default " + std::to_string(kHeldOutSeeds.first) + ".." +
              std::to_string(kHeldOutSeeds.last) + ", never used to tune the grades; they were tuned on " +
              std::to_string(kTuningSeeds.first) + ".." + std::to_string(kTuningSeeds.last) + ")",
          [&opt](std::string_view v) {
            const std::optional<SeedRange> r = seed_range(v);
            // These callbacks return an empty text when the value is taken, and otherwise the
            // words that say what was expected.
            if (!r) return "two seeds from 1 to 1000000, the first no higher: 1001..1040";
            opt.seeds = *r;
            opt.seeds_given = true;
            return "";
          });
  std::string grade_names;
  for (const Grade& g : kGrades) grade_names += (grade_names.empty() ? "" : "|") + g.name;
  o.value("--grade", grade_names,
          "measure with this grade of the handicapped pilot (default every one); may be given again",
          [&opt, grade_names](std::string_view v) {
            for (const Grade& g : kGrades)
              if (v == g.name) {
                // Each use of the option adds a grade. The default of all grades is filled in
                // after parsing, because grades present from the start could not be told from
                // chosen ones.
                opt.grades.push_back(g);
                return std::string();
              }
            return "one of " + grade_names;
          })
      .repeated();
  o.number("--late", "N", "a custom grade: the handicapped pilot sees the game N frames late", opt.late, frames);
  o.number("--slop", "N", "a custom grade: each thrust key of the handicapped pilot up to N frames late", opt.slop,
           frames);
  o.value("--difficulty", "easy|medium|hard", "the handicapped runs on this difficulty only (default all three)",
          [&opt](std::string_view v) {
            for (pilot::Difficulty d : kDifficulties) {
              std::string name = pilot::difficulty_name(d);
              for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
              if (v == name) {
                // Replaces the whole list, so the last --difficulty given is the one that holds.
                opt.measured_on = {d};
                return "";
              }
            }
            return "easy, medium or hard";
          });
  o.number("--levels", "N", "fly only the first N levels of each list", opt.levels, count);
  o.text("--level", "FILE|TITLE",
         "report on this level only and fly only it: its file (l05_blown_away.txt, .txt may be left out) or its "
         "title (any case, its lines apart by spaces)",
         opt.level);
  o.number("--jobs", "N", "flights at a time (default one per processor, at most 4)", opt.jobs, count);
  o.flag("--whole-game",
         "instead: the plain pilot plays a whole game in each mode from level 1 without a password, on each "
         "difficulty of --difficulty (default all three), and every level of it is told",
         opt.whole_game);
  if (const std::optional<int> status = o.parse(argc, argv)) return status;
  // Tests for >= 0 and not > 0, so that --runs 0 together with --seeds is refused too.
  if (opt.runs >= 0 && opt.seeds_given) {
    std::fprintf(stderr, "skyfare-levelcheck: --runs and --seeds both say how many runs; give one\n");
    return cli::kUsageStatus;
  }
  // The count is turned into a range: --runs 25 keeps the first seed 1001 and ends at 1025.
  if (opt.runs > 0) opt.seeds.last = opt.seeds.first + static_cast<uint32_t>(opt.runs) - 1;
  // 0 has to be kept apart, because the seed range still holds its 40 default seeds then. In the
  // other cases the range decides, which also replaces the -1 of "not given".
  opt.runs = opt.runs == 0 ? 0 : opt.seeds.count();
  if (opt.late >= 0 || opt.slop >= 0) {
    if (!opt.grades.empty()) {
      std::fprintf(stderr, "skyfare-levelcheck: --late and --slop make a custom grade; --grade names another\n");
      return cli::kUsageStatus;
    }
    const Grade& regular = kGrades[1];
    // The half that was not given comes from the regular grade: --late 4 alone makes late 4, slop
    // 6.
    opt.grades.push_back({"custom", opt.late >= 0 ? opt.late : regular.late, opt.slop >= 0 ? opt.slop : regular.slop});
  }
  // Has to follow the custom grade; filled in earlier, the named grades would look like a
  // conflicting --grade.
  if (opt.grades.empty()) opt.grades.assign(std::begin(kGrades), std::end(kGrades));
  if (opt.runs == 0 && !opt.png.empty()) {
    std::fprintf(stderr, "skyfare-levelcheck: --png draws the handicapped runs; --runs 0 has none\n");
    return cli::kUsageStatus;
  }
  return std::nullopt;
}

// The source `name` gives (see --level), if any.
std::optional<size_t> named_level(const std::vector<LevelSource>& levels, const std::string& name) {
  // Only the given name is raised to capitals, so a title matches only if the source holds it in
  // capitals. File names are compared as typed, with or without .txt. The first source that fits
  // is taken.
  std::string upper = name;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSource& lv = levels[i];
    std::string title;
    for (const std::string& line : lv.title) title += (title.empty() ? "" : " ") + line;
    if (name == lv.file || name + ".txt" == lv.file || upper == title || upper == lv.title_text()) return i;
  }
  return std::nullopt;
}

// The rules, as the asset compiler applies them, with the report's head in
// `out`. False when the sources cannot be read or break a rule (said on
// standard error).
bool check_rules(const Options& opt, assetc::CheckedLevels& checked, std::ostream& out) {
  std::string error;
  // source_files gives an empty list for a missing directory as well, so a wrong --assets ends
  // here with a clear message and not as a check of no levels.
  if (assetc::source_files(opt.assets / "levels", ".txt").empty()) {
    std::fprintf(stderr, "skyfare-levelcheck: no level sources in %s\n", (opt.assets / "levels").string().c_str());
    return false;
  }
  auto sprites = std::make_unique<assetc::SpriteSet>();
  std::vector<uint8_t> maps;
  std::vector<bool> given;
  if (!assetc::read_sprite_sources(opt.generated / "sprites", *sprites, error) ||
      !assetc::build_tile_maps(opt.generated / "tilemaps", maps, given, error)) {
    std::fprintf(stderr, "skyfare-levelcheck: %s\n", error.c_str());
    return false;
  }
  // `art` only points at the sprites and maps, so these locals have to live until check_levels is
  // done.
  const assetc::LevelArt art{sprites.get(), &maps, &given};
  const bool ok = assetc::check_levels(opt.assets / "levels", &art, checked, error);
  // No levels, no faults and an error text together mean that reading failed. Broken rules come
  // with a list of faults and are printed one by one further down.
  if (!ok && checked.levels.empty() && !error.empty() && checked.faults.empty()) {
    std::fprintf(stderr, "skyfare-levelcheck: %s\n", error.c_str());  // a source that cannot be read
    return false;
  }
  const auto& lists = checked.lists;
  out << "Level check of " << (opt.assets / "levels").string() << ": " << checked.levels.size() << " level sources, "
      << lists.one.size() << " in the one-player list, " << lists.team.size() << " in the team list\n";
  // Goes to the report, which main does not print when the rules are broken; in that case only the
  // faults on standard error are seen.
  for (const std::string& n : checked.notes) out << "note: " << n << "\n";
  if (!ok) {
    for (const std::string& f : checked.faults) std::fprintf(stderr, "skyfare-levelcheck: %s\n", f.c_str());
    std::fprintf(stderr, "skyfare-levelcheck: %zu broken rules\n", checked.faults.size());
    return false;
  }
  out << "Every level keeps every rule.\n";
  return true;
}

// The game holds the levels of these sources, in the same lists; each one it
// does not is named in `out`.
bool game_holds(const assetc::CheckedLevels& checked, std::ostream& out) {
  // Compares titles place by place and goes on after a difference, so that one run names every
  // entry that differs. The flights use the levels built into the game, so results for a different
  // level would be told under the wrong source.
  bool same = true;
  for (int players : {1, 2}) {
    const auto& list = players == 1 ? checked.lists.one : checked.lists.team;
    for (size_t k = 0; k < list.size(); ++k) {
      const std::string mine = checked.levels[list[k]].title_text(),
                        built = game_title(players, static_cast<uint16_t>(k));
      if (mine != built) {
        out << "The game was built from other level sources (" << (players == 1 ? "one-player" : "team") << " level "
            << k + 1 << " is '" << built << "' there, '" << mine << "' here): build it again to fly these levels.\n";
        same = false;
      }
    }
  }
  return same;
}

// Each list entry flown by the plain pilot on every difficulty and by the handicapped one `runs` times; with
// `only`, the entries of that source alone.
std::vector<Task> plan_flights(const Options& opt, const std::vector<LevelSource>& levels,
                               const assetc::LevelLists& lists, std::optional<size_t> only) {
  std::vector<Task> tasks;
  for (int players : {1, 2}) {
    const auto& list = players == 1 ? lists.one : lists.team;
    // `k` remains the place in the full list even when entries are passed over, since it is the
    // index by which the game finds the level.
    for (size_t k = 0; k < list.size() && (opt.levels < 0 || static_cast<int>(k) < opt.levels); ++k) {
      if (only && list[k] != *only) continue;
      const auto index = static_cast<uint16_t>(k);
      const auto plain = [&](pilot::Difficulty d) { return pilot::flight_of(players, index, d); };
      // For an entry without needs, three grades, three difficulties and 40 seeds make 3 + 3 * 3 *
      // 40 = 363 flights. Each need adds three more.
      for (pilot::Difficulty d : kDifficulties) tasks.push_back({list[k], players, index, plain(d), false, 0, {}});
      for (const LevelSource::Need& need : levels[list[k]].needs)
        for (pilot::Difficulty d : kDifficulties) {
          Task t{list[k], players, index, plain(d), false, 0, need.what};
          // Takes away just the one skill that goes with the need. Without such a skill the flight
          // stays as it is, and a win then shows the need as not proven.
          if (bool* skill = pilot::skill_for(t.flight.skills, need.what)) *skill = false;
          tasks.push_back(t);
        }
      for (size_t g = 0; g < opt.grades.size(); ++g)
        for (pilot::Difficulty d : opt.measured_on)
          for (int r = 0; r < opt.runs; ++r) {
            // Each grade and difficulty gets the same seeds, so their win counts differ by skill
            // and not by the draw of seeds.
            const uint32_t seed = opt.seeds.first + static_cast<uint32_t>(r);
            const pilot::Handicap h{opt.grades[g].late, opt.grades[g].slop, seed};
            // A different time of day too: the game's own random numbers vary as well.
            const int time_of_day = 3600 + 61 * static_cast<int>(seed - 1);
            pilot::LevelFlight f = plain(d);
            f.handicap = h;
            f.time_of_day_seconds = time_of_day;
            tasks.push_back({list[k], players, index, f, true, g, {}});
          }
    }
  }
  return tasks;
}

// Whether the seeds are those the grades were tuned on.
std::string seeds_said(const SeedRange& r) {
  // One shared seed is enough to lose the held-out claim: 40 to 80 overlaps the tuning range, 41
  // to 80 does not.
  if (r.last < kTuningSeeds.first || r.first > kTuningSeeds.last) return "never used to tune the grades";
  return "NOT held out: the grades were tuned on seeds " + std::to_string(kTuningSeeds.first) + " to " +
         std::to_string(kTuningSeeds.last);
}

// The crash speeds and multipliers are fixed text here and are not read from the game, so they
// have to be kept in step with it by hand.
void explain_flights(const Options& opt, std::ostream& out) {
  out << "\nThe difficulty (F3 on the menu steps MEDIUM, HARD, EASY) sets the crash speed, the knock at\n"
         "which a cab is wrecked (EASY 3100, MEDIUM 2300, HARD 1380), and the highest multiplier (3, 9, 99).\n"
         "pilot: the plain pilot from the level's password on each difficulty: frames of play to the level\n"
         "done, fuel left, the hardest knock a cab took, passengers taken from the water.\n";
  if (opt.runs == 0) {
    out << "handicapped: no runs (--runs 0).\n";
    return;
  }
  out << "handicapped: " << opt.runs << " runs of each level on";
  for (pilot::Difficulty d : opt.measured_on) out << " " << pilot::difficulty_name(d);
  out << " for each grade, seeds " << opt.seeds.first << " to " << opt.seeds.last << " (" << seeds_said(opt.seeds)
      << ");\nwon: the level done, no life lost. A grade sees the game LATE frames late and presses and\n"
         "releases each thrust key up to SLOP frames late:";
  for (const Grade& g : opt.grades) out << " " << g.name << " (late " << g.late << ", slop " << g.slop << ")";
  out << ".\n";
}

// The plain pilot's flights of an entry, one per difficulty, are one flight: the same frames, fuel and knock.
bool flights_alike(const std::vector<const Result*>& plain) {
  // Compares the printed texts, so swimmers, fruit and stone hits count too, and so does the way a
  // flight was lost.
  return std::all_of(plain.begin(), plain.end(),
                     [&](const Result* r) { return plain_result(*r) == plain_result(*plain[0]); });
}

std::string losses_said(const std::map<pilot::Loss, int>& losses) {
  std::string s;
  for (const auto& [loss, n] : losses) s += (s.empty() ? "" : ", ") + std::to_string(n) + " " + pilot::loss_name(loss);
  return s.empty() ? "none" : s;
}

Tables tabulate(const Options& opt, const assetc::CheckedLevels& checked, const std::vector<Task>& tasks,
                const std::vector<Result>& results) {
  Tables t;
  std::ostringstream table;
  table << "\nPilot results (plain pilot):\n";
  char line[400];
  std::snprintf(line, sizeof line, "%-6s %-5s %-58s %-58s %-58s\n", "mode", "level", "EASY", "MEDIUM", "HARD");
  table << line;
  std::ostringstream difficulty;
  difficulty << "\nMeasured difficulty (handicapped pilot): runs won of " << opt.runs << " on";
  for (pilot::Difficulty d : opt.measured_on) difficulty << " " << pilot::difficulty_name(d);
  difficulty << ", by grade\n";
  std::snprintf(line, sizeof line, "%-6s %-5s %-24s", "mode", "level", "title");
  difficulty << line;
  for (const Grade& g : opt.grades) {
    std::snprintf(line, sizeof line, " %*s", static_cast<int>(3 * opt.measured_on.size()), g.name.c_str());
    difficulty << line;
  }
  difficulty << "\n";
  // Adds up over both modes by grade and difficulty. The median fuel in it stays -1, because
  // medians cannot be added.
  std::map<std::pair<size_t, pilot::Difficulty>, Measure> sums;
  for (int players : {1, 2}) {
    const auto& list = players == 1 ? checked.lists.one : checked.lists.team;
    for (size_t k = 0; k < list.size(); ++k) {
      std::vector<const Result*> plain;
      std::map<std::pair<size_t, pilot::Difficulty>, std::vector<const Result*>> handicapped;
      for (size_t i = 0; i < tasks.size(); ++i) {
        // Flights without a skill are left out: they are meant to fail and would spoil both the
        // table and the comparison of the plain flights. They are judged in prove_need.
        if (tasks[i].players != players || tasks[i].index != k || !tasks[i].without.empty()) continue;
        if (tasks[i].handicapped) {
          handicapped[{tasks[i].grade, tasks[i].flight.difficulty}].push_back(&results[i]);
        } else {
          plain.push_back(&results[i]);
        }
      }
      // Not flown, because of --levels, --level or --static. Such entries get no row, no place in
      // the curve and no share in the sums.
      if (plain.empty()) continue;
      ++t.entries;
      t.alike += flights_alike(plain) ? 1 : 0;
      std::snprintf(line, sizeof line, "%-6s %-5zu %-58s %-58s %-58s\n", players == 1 ? "one" : "team", k + 1,
                    plain_result(*plain[0]).c_str(), plain_result(*plain[1]).c_str(), plain_result(*plain[2]).c_str());
      table << line;
      // Happens with --runs 0; the entry then has a plain row only.
      if (handicapped.empty()) continue;
      std::snprintf(line, sizeof line, "%-6s %-5zu %-24.24s", players == 1 ? "one" : "team", k + 1,
                    checked.levels[list[k]].title_text().c_str());
      difficulty << line;
      bool failed = false;
      auto& level_curve = t.curve[players - 1].emplace_back();
      for (size_t g = 0; g < opt.grades.size(); ++g) {
        difficulty << " ";
        // Filled in the order of opt.grades, and below it in the order of opt.measured_on.
        // draw_difficulty indexes the curve by these positions.
        auto& grade_curve = level_curve.emplace_back();
        for (pilot::Difficulty d : opt.measured_on) {
          const Measure m = measure(handicapped[{g, d}]);
          t.measured[{players, static_cast<uint16_t>(k), g, d}] = m;
          grade_curve.push_back(m);
          Measure& sum = sums[{g, d}];
          sum.runs += m.runs, sum.wins += m.wins, sum.failed += m.failed;
          for (const auto& [loss, n] : m.losses) sum.losses[loss] += n;
          failed = failed || m.failed;
          std::snprintf(line, sizeof line, "%3d", m.wins);
          difficulty << line;
        }
      }
      // Pushed once for each level added to `curve`, behind the same early exits, which keeps the
      // two parallel.
      t.curve_numbers[players - 1].push_back(static_cast<int>(k) + 1);
      difficulty << (failed ? "  (program failed in some runs)" : "") << "\n";
    }
  }
  std::ostringstream summary;
  // An entry whose three flights were alike counts once, the others three times: 10 entries with 4
  // alike make 30 flights and 4 + 3 * 6 = 22 distinct proofs.
  summary << "\nSummary:\nplain pilot: " << t.entries << " list entries flown on EASY, MEDIUM and HARD, "
          << 3 * t.entries << " flights; " << t.alike << " entries flew the three alike (one flight proves them), so "
          << t.alike + 3 * (t.entries - t.alike) << " distinct proofs\n";
  if (!sums.empty()) {
    summary << "handicapped pilot, over all levels of both lists, seeds " << opt.seeds.first << " to " << opt.seeds.last
            << " (" << seeds_said(opt.seeds) << "):\n";
    for (size_t g = 0; g < opt.grades.size(); ++g)
      for (pilot::Difficulty d : opt.measured_on) {
        const Measure& m = sums[{g, d}];
        std::snprintf(line, sizeof line,
                      "  %-8s (late %d, slop %d) %-6s won %5d of %5d (%5.1f %%); lost: ", opt.grades[g].name.c_str(),
                      opt.grades[g].late, opt.grades[g].slop, pilot::difficulty_name(d), m.wins, m.runs,
                      100 * m.rate());
        summary << line << losses_said(m.losses) << (m.failed ? "; the program failed in some runs" : "") << "\n";
      }
  }
  t.plain = table.str();
  t.difficulty = difficulty.str();
  t.summary = summary.str();
  return t;
}

// A need of a list entry, proven: every flight of the plain pilot won doing it, and
// every flight without its skill lost. What was seen, in words.
struct NeedProof {
  bool proven = false;
  std::string said;
};

NeedProof prove_need(const std::vector<Task>& tasks, const std::vector<Result>& results, int players, uint16_t k,
                     const std::string& need) {
  NeedProof p;
  // Both start as true and are only ever cleared, so an entry without flights would pass as
  // proven. The callers ask only for entries that were flown.
  bool done = true, lost = true;
  std::string with = "done", without = "without it";
  for (size_t t = 0; t < tasks.size(); ++t) {
    const Task& task = tasks[t];
    // One pass serves both sides: the full-skill flights and those without this need's skill.
    // Flights made for another need of the same level match neither branch.
    if (task.players != players || task.index != k || task.handicapped) continue;
    const pilot::LevelOutcome& o = results[t].outcome;
    const bool won = !results[t].program_failed && o.won && o.min_lives == 3;
    const char* d = pilot::difficulty_name(task.flight.difficulty);
    if (task.without.empty()) {
      const int n = pilot::times_done(o, need);
      // Winning is not enough: the flight must also have done the needed thing at least once, on
      // each difficulty.
      done = done && won && n > 0;
      with += std::string(" ") + d + " " + (won ? std::to_string(n) : std::string("(not won)"));
    } else if (task.without == need) {
      // A loss counts only if a round really started and the program did not fail; otherwise a
      // crash of the program would pass as proof that the level cannot be won.
      lost = lost && !won && !results[t].program_failed && o.started;
      without += std::string(" ") + d + " " + (won ? "WON" : pilot::loss_name(o.loss));
    }
  }
  p.proven = done && lost;
  p.said = (p.proven ? "proven: " : "NOT PROVEN: ") + with + " times; " + without;
  return p;
}

// One level's part of the report: its lists, what it introduces and uses, and its flights.
void describe_level(const Options& opt, const assetc::CheckedLevels& checked, size_t i, const std::vector<Task>& tasks,
                    const std::vector<Result>& results, const Tables& tables,
                    const std::map<size_t, std::vector<std::string>>& intro_one,
                    const std::map<size_t, std::vector<std::string>>& intro_team, std::ostream& out) {
  const auto& lists = checked.lists;
  const LevelSource& lv = checked.levels[i];
  const auto one_at = std::find(lists.one.begin(), lists.one.end(), i);
  const auto team_at = std::find(lists.team.begin(), lists.team.end(), i);
  out << "\n" << lv.file << "  \"" << lv.title_text() << "\"  map " << lv.map << "\n  lists: ";
  if (one_at != lists.one.end()) out << "one-player " << (one_at - lists.one.begin()) + 1 << ", ";
  if (team_at != lists.team.end()) {
    out << "team " << (team_at - lists.team.begin()) + 1 << "\n";
  } else {
    out << "team " << lv.team << " once the team list reaches it (in no list yet, not flown)\n";
  }
  const bool one_player = one_at != lists.one.end();
  // intro_one has entries only for the one-player list, so it may be asked only after the test
  // above. intro_team covers the levels held back as well.
  const auto& mine = one_player ? intro_one.at(i) : intro_team.at(i);
  out << "  introduces: " << joined(mine);
  // What is new depends on what came before, so a level in both lists can introduce different
  // things in each; the team version is added only when it differs.
  if (one_player && intro_team.at(i) != mine) out << " (in the team list: " << joined(intro_team.at(i)) << ")";
  out << "\n  uses: " << uses_of(lv) << "\n  " << lv.platforms.size() << " platforms, " << lv.routes()
      << " passenger routes, " << lv.routes_left << " to run to their end\n";
  std::vector<std::string> needs;
  for (const LevelSource::Need& n : lv.needs) needs.push_back(n.what);
  out << "  needs: " << joined(needs, "nothing declared") << "\n";
  for (int players : {1, 2}) {
    const auto& list = players == 1 ? lists.one : lists.team;
    const auto at = std::find(list.begin(), list.end(), i);
    if (at == list.end()) continue;
    const auto k = static_cast<uint16_t>(at - list.begin());
    const char* mode = players == 1 ? "one player" : "team mode";
    std::vector<std::pair<std::string, std::string>> flown;  // difficulty, result
    for (size_t t = 0; t < tasks.size(); ++t) {
      if (tasks[t].players != players || tasks[t].index != k || tasks[t].handicapped || !tasks[t].without.empty())
        continue;
      flown.emplace_back(pilot::difficulty_name(tasks[t].flight.difficulty), plain_result(results[t]));
    }
    // With no flights this is true as well, so the test for an empty list below is needed before
    // the first result is read.
    const bool alike =
        std::all_of(flown.begin(), flown.end(), [&](const auto& f) { return f.second == flown[0].second; });
    if (alike && !flown.empty()) {
      out << "  pilot (" << mode << "), EASY MEDIUM HARD alike: " << flown[0].second << "\n";
    } else {
      for (const auto& [d, r] : flown) out << "  pilot (" << mode << "), " << d << ": " << r << "\n";
    }
    for (const std::string& need : needs)
      if (!flown.empty())
        out << "  needs " << need << " (" << mode << "), " << prove_need(tasks, results, players, k, need).said << "\n";
    for (size_t g = 0; g < opt.grades.size(); ++g)
      for (pilot::Difficulty d : opt.measured_on) {
        // find and not [], since an entry that was not flown has no measure and `tables` is const.
        const auto m = tables.measured.find({players, k, g, d});
        if (m == tables.measured.end()) continue;
        out << "  handicapped (" << mode << "), " << opt.grades[g].name << ", " << pilot::difficulty_name(d) << ": won "
            << m->second.wins << " of " << m->second.runs << ", median fuel left "
            << (m->second.median_fuel >= 0 ? std::to_string(m->second.median_fuel) : "-");
        for (const auto& [loss, n] : m->second.losses) out << ", " << n << " lost (" << pilot::loss_name(loss) << ")";
        out << "\n";
      }
  }
}

// Every flight of the plain pilot won.
bool plain_pilot_won_all(const std::vector<Task>& tasks, const std::vector<Result>& results) {
  // True when there are no flights at all, which lets a run with --static succeed.
  for (size_t t = 0; t < tasks.size(); ++t) {
    if (tasks[t].handicapped || !tasks[t].without.empty()) continue;
    const pilot::LevelOutcome& o = results[t].outcome;
    if (results[t].program_failed || !o.won || o.min_lives != 3) return false;
  }
  return true;
}

// The needs of every list entry flown, and those proven.
std::pair<int, int> needs_proven(const assetc::CheckedLevels& checked, const std::vector<Task>& tasks,
                                 const std::vector<Result>& results) {
  // A set, because each entry has many tasks that would name the same need again and again. A need
  // of a level in both lists counts once for each mode and is proven separately there.
  std::set<std::tuple<int, uint16_t, std::string>> flown;
  for (const Task& t : tasks)
    for (const LevelSource::Need& n : checked.levels[t.level].needs) flown.insert({t.players, t.index, n.what});
  int proven = 0;
  for (const auto& [players, k, need] : flown) proven += prove_need(tasks, results, players, k, need).proven ? 1 : 0;
  return {static_cast<int>(flown.size()), proven};
}

}  // namespace

// A whole game in each mode: every level's frames, lowest fuel, hardest knock and
// lost lives, and where it came closest to losing. True when every game reached the ending.
bool report_whole_games(const Options& opt, const assetc::CheckedLevels& checked, std::ostream& out) {
  // Stays true only if each game reached the ending; a game that fails does not stop the others
  // from being flown and told.
  bool all_ended = true;
  for (int players : {1, 2}) {
    const auto& list = players == 1 ? checked.lists.one : checked.lists.team;
    for (pilot::Difficulty d : opt.measured_on) {
      const pilot::GameOutcome g = pilot::fly_game(players, d, 5000000);
      all_ended = all_ended && g.ended;
      int64_t play = 0;
      int lost = 0;
      // These point into g.levels, which lives for this one pass of the loop. The strict
      // comparisons keep the earliest level when two are equal, and both stay null when no level
      // was logged.
      const pilot::GameLevelLog* low = nullptr;
      const pilot::GameLevelLog* hard = nullptr;
      for (const pilot::GameLevelLog& l : g.levels) {
        play += l.play_frames;
        lost += l.lives_lost;
        if (!low || l.min_fuel < low->min_fuel) low = &l;
        if (!hard || l.max_impact > hard->max_impact) hard = &l;
      }
      // Play time is reckoned at 70 frames a second: 12670 frames are 181 seconds, told as 3 min 1
      // s.
      out << "\nwhole game, " << (players == 1 ? "one player" : "team mode") << ", " << pilot::difficulty_name(d)
          << ": "
          << (g.ended       ? "the ending"
              : g.game_over ? "GAME OVER"
                            : "NOT ENDED")
          << " at frame " << g.frames << " after " << g.levels.size() << " of " << list.size() << " levels; " << play
          << " frames of play (" << play / 70 / 60 << " min " << play / 70 % 60 << " s), " << lost
          << " lives lost, score " << (g.levels.empty() ? 0 : g.levels.back().score) << "\n";
      if (low && hard)
        out << "  closest to losing: fuel down to " << low->min_fuel << " on level " << low->level + 1
            << "; the hardest knock " << hard->max_impact << " (a crash from " << g.crash_speed << ") on level "
            << hard->level + 1 << "\n";
      out << "  level  frames   fuel  knock  lost  score\n";
      for (const pilot::GameLevelLog& l : g.levels) {
        char line[96];
        std::snprintf(line, sizeof line, "  %5d  %6lld  %5d  %5d  %4d  %lu\n", l.level + 1,
                      static_cast<long long>(l.play_frames), l.min_fuel, l.max_impact, l.lives_lost,
                      static_cast<unsigned long>(l.score));
        out << line;
      }
    }
  }
  return all_ended;
}

int main(int argc, char** argv) {
  Options opt;
  if (const std::optional<int> status = parse_options(argc, argv, opt)) return *status;
  assetc::CheckedLevels checked;
  // The report is gathered here and printed at the end, so the same text can go to standard output
  // and to the file.
  std::ostringstream out;
  if (!check_rules(opt, checked, out)) return 1;
  std::optional<size_t> only;
  if (!opt.level.empty()) {
    only = named_level(checked.levels, opt.level);
    if (!only) {
      std::fprintf(stderr, "skyfare-levelcheck: no level in %s has the file name or title '%s'\n",
                   (opt.assets / "levels").string().c_str(), opt.level.c_str());
      return cli::kUsageStatus;
    }
    const auto& team = checked.lists.team;
    const bool listed =
        std::find(checked.lists.one.begin(), checked.lists.one.end(), *only) != checked.lists.one.end() ||
        std::find(team.begin(), team.end(), *only) != team.end();
    // With --static an unlisted level may still be described, since nothing has to be flown for
    // that.
    if (!opt.static_only && !listed) {
      std::fprintf(stderr, "skyfare-levelcheck: %s is in no list yet: there is nothing to fly\n",
                   checked.levels[*only].file.c_str());
      return 1;
    }
  }

  // Flights of the game's own levels: they must be the levels of these sources.
  const bool built_from_these = opt.static_only || game_holds(checked, out);
  // When the game holds other levels, the rest still runs with empty task lists: the levels are
  // described without results, and the exit status at the end tells of the difference.
  const bool fly = !opt.static_only && built_from_these;
  if (opt.whole_game && fly) {
    const bool ended = report_whole_games(opt, checked, out);
    std::fputs(out.str().c_str(), stdout);
    if (!ended) std::fprintf(stderr, "skyfare-levelcheck: a whole game did not reach the ending\n");
    return ended ? 0 : 1;
  }
  std::vector<Task> tasks;
  std::vector<Result> results;
  if (fly) {
    tasks = plan_flights(opt, checked.levels, checked.lists, only);
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1, and
    // turns 16 into 4. An explicit --jobs is not limited to 4.
    const int jobs = opt.jobs > 0 ? opt.jobs : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    results = fly_all(tasks, jobs);
    explain_flights(opt, out);
  }

  // Per level, in the team list's order (it holds them all).
  const Tables tables = tabulate(opt, checked, tasks, results);
  const auto intro_one = introductions(checked.levels, checked.lists.one);
  // Takes in the levels held back, so that every level described below has an entry.
  const auto intro_team = introductions(checked.levels, checked.lists.team_and_held_back);
  for (size_t i : checked.lists.team_and_held_back)
    if (!only || i == *only) describe_level(opt, checked, i, tasks, results, tables, intro_one, intro_team, out);
  if (fly) out << tables.plain << (opt.runs > 0 ? tables.difficulty : "") << tables.summary;
  const auto [needs, proven] = needs_proven(checked, tasks, results);
  if (fly)
    out << "needs: " << needs << " declared needs of the list entries flown, " << proven
        << " proven (won doing it on every difficulty, not won without it on any)\n";

  bool written = true;
  std::string error;
  if (fly && !opt.png.empty()) {
    if (draw_difficulty(opt.png, tables, opt, error)) {
      out << "\nThe measured difficulty is drawn in " << opt.png.string() << "\n";
    } else {
      std::fprintf(stderr, "skyfare-levelcheck: %s\n", error.c_str());
      written = false;
    }
  }
  // Printed before the file is tried, so a report that cannot be written is still seen.
  std::fputs(out.str().c_str(), stdout);
  if (!opt.report.empty()) {
    std::ofstream f(opt.report);
    f << out.str();
    // Closed before the test, because buffered data may fail to be written only at this point.
    f.close();
    if (!f) {
      std::fprintf(stderr, "skyfare-levelcheck: cannot write %s\n", opt.report.string().c_str());
      written = false;
    }
  }
  const bool all_won = plain_pilot_won_all(tasks, results);
  if (!all_won) std::fprintf(stderr, "skyfare-levelcheck: the pilot did not win every level on every difficulty\n");
  if (proven < needs) std::fprintf(stderr, "skyfare-levelcheck: %d of the levels' needs not proven\n", needs - proven);
  if (!built_from_these) std::fprintf(stderr, "skyfare-levelcheck: the game holds other levels; nothing was flown\n");
  // Success needs all four: files written, each plain flight won, each need proven, and the game
  // built from these levels. With --static the last three hold of themselves, as nothing is flown
  // or compared.
  return written && all_won && proven == needs && built_from_these ? 0 : 1;
}
