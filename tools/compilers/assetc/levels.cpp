/*
 * Turns one level source file into a LevelSource, checking the shape of each line and stopping at
 * the first one it cannot accept. Map rows go through their own reader before comments are
 * stripped; other lines are stripped, split into words and handled by key. The line_of map ties
 * the steps together: it catches repeated keys, makes the look line come before the drawing, and
 * shows at the end which required keys were missing.
 */
#include "tools/compilers/assetc/levels.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "tools/compilers/assetc/source_text.h"

namespace assetc {

namespace {

using namespace level_kind;

constexpr int kMapRows = 16, kMapColumns = 20;

std::string first_word(const std::string& line) {
  std::istringstream words(line);
  std::string w;
  words >> w;
  return w;
}

// "row N CELLS [# comment]": the cells may hold '#' (the look's mass), so a
// comment starts only at a word after them.
bool read_map_row(const std::string& line, const SourceLines& src, LevelSource& lv, std::string& error) {
  std::istringstream words(line);
  std::string key, number, cells, rest;
  words >> key >> number >> cells;
  int r = 0;
  // A fourth word is accepted only if it begins with '#', so a comment needs a space before it;
  // written against the cells it would count as more cells.
  if (!parse_int(number, r) || cells.empty() || (words >> rest && rest[0] != '#'))
    return src.fail(
        error, "row N CELLS expected: " + std::to_string(kMapColumns) + " cells, no spaces, then at most a comment");
  if (!lv.line_of.count("look")) return src.fail(error, "row before the look line");
  // The rows stored so far give the number expected next: after rows 0 to 2 only row 3 passes, so
  // gaps, repeats and swapped rows all fail here, and map_rows[r] is row r.
  const int next = static_cast<int>(lv.map_rows.size());
  if (next == kMapRows) return src.fail(error, "the map has rows 0 to 15 only");
  if (r != next) return src.fail(error, "row " + std::to_string(next) + " expected next, not row " + std::to_string(r));
  if (static_cast<int>(cells.size()) != kMapColumns)
    return src.fail(error, "row " + std::to_string(r) + " has " + std::to_string(cells.size()) + " cells; a row has " +
                               std::to_string(kMapColumns));
  // Both lists grow together, so map_row_lines[r] is the source line of map_rows[r].
  lv.map_rows.push_back(cells);
  lv.map_row_lines.push_back(src.line_no());
  return true;
}

}  // namespace

std::string LevelSource::title_text() const {
  std::string t;
  for (const std::string& line : title) t += (t.empty() ? "" : " / ") + line;
  return t;
}

int LevelSource::routes() const {
  int n = 0;
  for (const Cargo& c : cargo) n += c.kind != kStone ? 1 : 0;
  return n;
}

// Gives 0 for a key that was not recorded. Repeatable keys such as platform or cargo are never
// recorded; their entries carry their own line.
int LevelSource::line(const std::string& key) const {
  const auto at = line_of.find(key);
  return at == line_of.end() ? 0 : at->second;
}

// Only the form of each line is checked here; what the values may be, the level rules check.
bool read_level(const std::filesystem::path& path, LevelSource& lv, std::string& error) {
  // Entries are appended and nothing in lv is cleared, so pass a fresh LevelSource; keys left from
  // an earlier read would be reported as given twice. After a failure lv holds whatever was read
  // up to that line.
  SourceLines src(path, SourceLines::Comments::kAnywhere);
  if (!src.open(error)) return false;
  lv.file = src.name();
  std::string line;
  auto fail = [&](const std::string& why) { return src.fail(error, why); };
  // Comments are dropped here, line by line: a map row's cells keep their '#'.
  while (src.next_raw(line)) {
    if (first_word(line) == "row") {
      if (!read_map_row(line, src, lv, error)) return false;
      continue;
    }
    strip_comment(line);
    std::istringstream words(line);
    std::string key;
    if (!(words >> key)) continue;
    // The title is kept as text, not split into words, so spaces inside it survive. Each further
    // title line adds another entry.
    if (key == "title") {
      std::string rest;
      std::getline(words, rest);
      lv.title.push_back(trim(rest));
      lv.title_lines.push_back(src.line_no());
      continue;
    }
    std::vector<std::string> args;
    for (std::string a; words >> a;) args.push_back(a);
    // n runs parallel to args: n[i] is the value of args[i], and stays 0 where the argument is a
    // word that was not parsed.
    std::vector<int> n(args.size());
    auto numbers = [&](size_t from) {
      for (size_t i = from; i < args.size(); ++i)
        if (!parse_int(args[i], n[i])) return false;
      return true;
    };
    // The count is tested first, and callers test want() before they touch n[0], so a line with
    // too few arguments never indexes past the end.
    auto want = [&](size_t count) { return args.size() == count && numbers(0); };
    // Keys that may repeat are listed here; any other key counts as single. An unknown key does
    // too, but it fails below before it is recorded.
    const bool one_value = key != "platform" && key != "cargo" && key != "creature" && key != "band" &&
                           key != "decor" && key != "sky" && key != "legend" && key != "needs";
    if (one_value && lv.line_of.count(key)) return fail(key + " given twice");
    if (key == "one" || key == "team") {
      // Positions start at 1, which leaves the default 0 to mean "not in this list" for the check
      // at the end.
      if (!want(1) || n[0] < 1) return fail(key + " POSITION (from 1) expected");
      (key == "one" ? lv.one : lv.team) = n[0];
    } else if (key == "password" || key == "team_password") {
      if (args.size() != 1) return fail(key + " WORD expected");
      (key == "password" ? lv.password : lv.team_password) = args[0];
    } else if (key == "map") {
      if (!want(1) || n[0] < 0 || n[0] > 99) return fail("map 0 to 99 expected");
      lv.map = n[0];
    } else if (key == "routes_left") {
      if (!want(1)) return fail("routes_left N expected");
      lv.routes_left = n[0];
    } else if (key == "wind") {
      if (!want(1)) return fail("wind N expected");
      lv.wind = n[0];
    } else if (key == "reserved") {
      if (!want(1) || n[0] < 0 || n[0] > 255) return fail("reserved BYTE expected");
      lv.reserved = n[0];
    } else if (key == "start1" || key == "start2") {
      if (!want(2)) return fail(key + " X Y expected (cab centre, 1/32 pixel and 1/32 level unit)");
      (key == "start1" ? lv.p1x : lv.p2x) = n[0];
      (key == "start1" ? lv.p1y : lv.p2y) = n[1];
    } else if (key == "water") {
      if (!want(2)) return fail("water LEVEL SPEED expected");
      lv.water = n[0], lv.water_speed = n[1];
    } else if (key == "platform") {
      if (!want(7)) return fail("platform X_LEFT X_RIGHT Y APPEAR_X WAIT_X ANCHOR_X LABEL expected");
      if (n[0] < 0) return fail("x_left must not be negative (that ends the list)");
      // The values follow the field order of Platform, which is also the order of the words in the
      // source line.
      lv.platforms.push_back({n[0], n[1], n[2], n[3], n[4], n[5], n[6], src.line_no()});
    } else if (key == "cargo") {
      if (args.empty()) return fail("cargo KIND ... expected");
      const std::string kind = args[0];
      if (kind == "stone") {
        if (args.size() != 2 || !numbers(1)) return fail("cargo stone PLATFORM expected");
        lv.cargo.push_back({kStone, n[1], {}, src.line_no()});
      } else if (kind == "man" || kind == "granny" || kind == "girl") {
        // The size test comes before args[1] is read. Two pairs make six arguments: "cargo man
        // route 1 50 3 20" gives n = {0, 0, 1, 50, 3, 20}, and the route is copied from index 2 as
        // {1, 50, 3, 20}.
        if (args.size() < 2 || args[1] != "route" || !numbers(2) || (args.size() - 2) % 2 != 0 || args.size() < 6)
          return fail("cargo " + kind + " route P0 D0 P1 D1 ... expected (at least two pairs)");
        LevelSource::Cargo c{kind == "man" ? kMan : kind == "granny" ? kGranny : kGirl, 0, {}, src.line_no()};
        c.route.assign(n.begin() + 2, n.end());
        lv.cargo.push_back(std::move(c));
      } else {
        return fail("cargo kind man, granny, girl or stone expected");
      }
    } else if (key == "creature") {
      if (args.empty() || !numbers(1)) return fail("creature KIND ... expected");
      const std::string kind = args[0];
      // w holds only the numbers after the kind. The branches below place them in stored word
      // order and fill the words the source does not give with 0: "creature dino 100 50 8" becomes
      // {100, 50, 0, 8}.
      std::vector<int> w(n.begin() + 1, n.end());
      const int at = src.line_no();
      if (kind == "tree" && w.size() == 1) {
        lv.creatures.push_back({kTree, {w[0], -1}, at});  // -1: the shared fruit list
      } else if (kind == "bird" && w.size() == 2) {
        lv.creatures.push_back({kBird, {0, w[0], w[1]}, at});
      } else if (kind == "dino" && w.size() == 3) {
        lv.creatures.push_back({kDino, {w[0], w[1], 0, w[2]}, at});
      } else if (kind == "triopterus" && w.size() == 2) {
        lv.creatures.push_back({kTriopterus, {w[0], 0, w[1]}, at});
      } else {
        return fail("creature tree PLATFORM | bird DELAY SPEED | dino X Y R | triopterus PLATFORM SPEED expected");
      }
    } else if (key == "needs") {
      if (args.empty()) return fail("needs WHAT expected (fruit, stone_on CREATURE)");
      std::string what;
      // Joining with single spaces makes the text independent of the spacing in the source, so it
      // can be compared as a whole.
      for (const std::string& a : args) what += (what.empty() ? "" : " ") + a;
      lv.needs.push_back({what, src.line_no()});
    } else if (key == "look") {
      // The name itself is not stored; recording the line below is what lets rows and the other
      // drawing lines follow.
      if (args.size() != 1) return fail("look NAME expected");
    } else if (key == "band" || key == "decor" || key == "sky" || key == "legend") {
      // The art generator reads these; they belong to the drawing.
      if (!lv.line_of.count("look")) return fail(key + " before the look line");
    } else {
      return fail("unknown line '" + key + "'");
    }
    // Reached only once the line has been accepted, so a key in line_of means its value was read.
    if (one_value) lv.line_of[key] = src.line_no();
  }
  auto fail_level = [&](const std::string& why) { return src.fail_file(error, why); };
  // Only these keys are compulsory here; wind, reserved and the passwords keep their defaults when
  // left out.
  for (const char* key : {"map", "routes_left", "start1", "start2", "water"})
    if (!lv.line_of.count(key)) return fail_level(std::string("no ") + key + " line");
  if (!lv.line_of.count("look")) return fail_level("no map drawn (a look line and rows 0 to 15)");
  // Only too few rows can show up here, since read_map_row refuses a seventeenth.
  if (static_cast<int>(lv.map_rows.size()) != kMapRows)
    return fail_level("the map has " + std::to_string(lv.map_rows.size()) + " rows; it has 16, numbered 0 to 15");
  if (lv.one == 0 && lv.team == 0) return fail_level("in neither list (one N / team N)");
  return true;
}

}  // namespace assetc
