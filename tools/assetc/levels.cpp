/*
 * Turns a folder of level text files into one binary image, linked by 16-bit offsets, and two
 * password blocks. Each file is parsed and checked on its own, then all levels are ordered into a
 * one-player and a team list, then passwords are checked, and only then is the image written. The
 * stages share the vector of parsed levels and refer to a level by its index there, so that vector
 * must not be reordered once the lists exist. The first failure stops the work and leaves its
 * reason in the error string.
 */
#include "tools/assetc/levels.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "tools/assetc/source_text.h"

namespace assetc {

namespace {

// Kind codes, written unchanged as the first word of each cargo or creature entry.
constexpr uint16_t kMan = 0x7720, kGranny = 0x77B4, kGirl = 0x7848, kStone = 0x78DC;
constexpr uint16_t kBird = 0x7630, kTriopterus = 0x766C, kDino = 0x76A8, kTree = 0x76E4;
constexpr uint16_t kFruit1 = 0x7970;
// The trees' shared fruit list: fruit kinds in the order they drop.
constexpr int kFruitOrder[] = {1, 9, 6, 8, 7, 2, 5, 4, 3};

// The fields stand in the order of a platform line's numbers, and read_level fills them by
// position, so a reordered field would silently take another's value.
struct Platform {
  int x_left, x_right, y, appear_x, wait_x, anchor_x, label;
};
// A stone uses home and leaves route empty; the other kinds use route, a flat run of P, D pairs,
// and leave home at 0.
struct Cargo {
  uint16_t kind;
  int home;
  std::vector<int> route;
};
// The number of words depends on the kind and is not stored, so a reader of the image has to know
// each kind's length to find the next entry.
struct Creature {
  uint16_t kind;
  std::vector<int> words;  // after the kind
};

// One parsed source. In one and team, 0 means the level is not in that list, as positions count
// from 1. For map and routes_left, 0 is a valid value, so -1 marks a missing line.
struct Level {
  std::string file;
  int one = 0, team = 0;
  std::string password, team_password;
  std::vector<std::string> title;
  int map = -1, routes_left = -1, wind = 0, reserved = 4;
  int p1x = 0, p1y = 0, p2x = 0, p2y = 0, water = 0, water_speed = 0;
  bool has_start1 = false, has_start2 = false, has_water = false;
  std::vector<Platform> platforms;
  std::vector<Cargo> cargo;
  std::vector<Creature> creatures;
};

// Fills lv line by line, then checks it as a whole. A repeated single-value key overwrites the
// earlier value, while title, platform, cargo and creature lines add up. On failure lv may be half
// filled and must not be used.
bool read_level(const std::filesystem::path& path, Level& lv, std::string& error) {
  SourceLines src(path, SourceLines::Comments::kAnywhere);
  if (!src.open(error)) return false;
  lv.file = src.name();
  std::string line;
  auto fail = [&](const std::string& why) { return src.fail(error, why); };
  while (src.next(line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "title") {
      std::string rest;
      // The title is taken as the raw rest of the line, not as words, so that spaces inside it
      // survive; those around it are cut off.
      std::getline(words, rest);
      const auto b = rest.find_first_not_of(' ');
      rest = b == std::string::npos ? "" : rest.substr(b);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
      if (rest.empty() || rest.size() > 19) return fail("a title line has 1 to 19 characters");
      for (char c : rest)
        if (!((c >= 'A' && c <= 'Z') || c == ' ' || c == '!' || c == '\'' || c == '?'))
          return fail(std::string("title character '") + c + "' (A to Z, space, ! ' ? only)");
      lv.title.push_back(rest);
      if (lv.title.size() > 3) return fail("a title has at most three lines");
      continue;
    }
    std::vector<std::string> args;
    for (std::string a; words >> a;) args.push_back(a);
    // Runs parallel to args: n[i] is the value of args[i]. Words that are not parsed as numbers,
    // such as a cargo kind, leave 0 in their place.
    std::vector<int> n(args.size());
    auto numbers = [&](size_t from) {
      for (size_t i = from; i < args.size(); ++i)
        if (!parse_int(args[i], n[i])) return false;
      return true;
    };
    // Tests the count first, so a condition like "!want(1) || n[0] < 1" never reads n[0] when
    // there are no arguments.
    auto want = [&](size_t count) { return args.size() == count && numbers(0); };
    if (key == "one" || key == "team") {
      if (!want(1) || n[0] < 1) return fail(key + " POSITION (from 1) expected");
      (key == "one" ? lv.one : lv.team) = n[0];
    } else if (key == "password" || key == "team_password") {
      if (args.size() != 1) return fail(key + " WORD expected");
      (key == "password" ? lv.password : lv.team_password) = args[0];
    } else if (key == "map") {
      if (!want(1) || n[0] < 0 || n[0] > 99) return fail("map 0 to 99 expected");
      lv.map = n[0];
    } else if (key == "routes_left") {
      if (!want(1) || n[0] < 0 || n[0] > 255) return fail("routes_left N expected");
      lv.routes_left = n[0];
    } else if (key == "wind") {
      if (!want(1) || n[0] < 0 || n[0] > 2) return fail("wind 0, 1 (to the left) or 2 (to the right) expected");
      lv.wind = n[0];
    } else if (key == "reserved") {
      if (!want(1) || n[0] < 0 || n[0] > 255) return fail("reserved BYTE expected");
      lv.reserved = n[0];
    } else if (key == "start1" || key == "start2") {
      if (!want(2)) return fail(key + " X Y expected (cab centre, 1/32 pixel and 1/32 level unit)");
      if (key == "start1") {
        lv.p1x = n[0], lv.p1y = n[1], lv.has_start1 = true;
      } else {
        lv.p2x = n[0], lv.p2y = n[1], lv.has_start2 = true;
      }
    } else if (key == "water") {
      if (!want(2)) return fail("water LEVEL SPEED expected");
      lv.water = n[0], lv.water_speed = n[1], lv.has_water = true;
    } else if (key == "platform") {
      if (!want(7)) return fail("platform X_LEFT X_RIGHT Y APPEAR_X WAIT_X ANCHOR_X LABEL expected");
      // x_left is the first word of an entry, and -1 would be stored as 0xFFFF, the list's end
      // mark.
      if (n[0] < 0) return fail("x_left must not be negative (that ends the list)");
      lv.platforms.push_back({n[0], n[1], n[2], n[3], n[4], n[5], n[6]});
    } else if (key == "cargo") {
      if (args.empty()) return fail("cargo KIND ... expected");
      const std::string kind = args[0];
      if (kind == "stone") {
        if (args.size() != 2 || !numbers(1)) return fail("cargo stone PLATFORM expected");
        lv.cargo.push_back({kStone, n[1], {}});
      } else if (kind == "man" || kind == "granny" || kind == "girl") {
        // The size test comes first because it guards args[1]. The shortest valid line, "man route
        // 0 5 1 7", has 6 arguments: kind, the word route and two pairs.
        if (args.size() < 2 || args[1] != "route" || !numbers(2) || (args.size() - 2) % 2 != 0 || args.size() < 6)
          return fail("cargo " + kind + " route P0 D0 P1 D1 ... expected (at least two pairs)");
        Cargo c{kind == "man" ? kMan : kind == "granny" ? kGranny : kGirl, 0, {}};
        c.route.assign(n.begin() + 2, n.end());
        lv.cargo.push_back(std::move(c));
      } else {
        return fail("cargo kind man, granny, girl or stone expected");
      }
    } else if (key == "creature") {
      if (args.empty() || !numbers(1)) return fail("creature KIND ... expected");
      const std::string kind = args[0];
      std::vector<int> w(n.begin() + 1, n.end());
      if (kind == "tree" && w.size() == 1) {
        lv.creatures.push_back({kTree, {w[0], -1}});  // -1: the shared fruit list
      } else if (kind == "bird" && w.size() == 2) {
        // The zeros put into the bird, dino and triopterus words hold a place in the stored entry
        // that the source line does not set.
        lv.creatures.push_back({kBird, {0, w[0], w[1]}});
      } else if (kind == "dino" && w.size() == 3) {
        lv.creatures.push_back({kDino, {w[0], w[1], 0, w[2]}});
      } else if (kind == "triopterus" && w.size() == 2) {
        lv.creatures.push_back({kTriopterus, {w[0], 0, w[1]}});
      } else {
        return fail("creature tree PLATFORM | bird DELAY SPEED | dino X Y R | triopterus PLATFORM SPEED expected");
      }
    } else {
      return fail("unknown line '" + key + "'");
    }
  }
  // These checks wait for the end of the file, so lines may come in any order: a cargo line may
  // name a platform that is declared further down.
  auto fail_level = [&](const std::string& why) { return src.fail_file(error, why); };
  if (lv.title.empty()) return fail_level("no title");
  if (lv.map < 0) return fail_level("no map");
  if (lv.routes_left < 0) return fail_level("no routes_left");
  if (!lv.has_start1 || !lv.has_start2 || !lv.has_water) return fail_level("start1, start2 and water are needed");
  if (lv.one == 0 && lv.team == 0) return fail_level("in neither list (one N / team N)");
  if (lv.one && lv.password.empty()) return fail_level("no password for the one-player list");
  if (lv.team && lv.team_password.empty()) return fail_level("no team_password for the team list");
  if (lv.platforms.size() > 9) return fail_level("more than 9 platforms");
  if (lv.cargo.empty() || lv.cargo.size() > 15) return fail_level("1 to 15 cargo entries expected");
  if (lv.creatures.size() > 4) return fail_level("more than 4 creatures");
  const int platforms = static_cast<int>(lv.platforms.size());
  for (const Cargo& c : lv.cargo) {
    if (c.kind == kStone && (c.home < 0 || c.home >= platforms))
      return fail_level("stone on a platform that does not exist");
    // Steps by two to test only the platform of each pair; the second number is stored as given.
    for (size_t i = 0; i < c.route.size(); i += 2)
      if (c.route[i] < 0 || c.route[i] >= platforms) return fail_level("route to a platform that does not exist");
  }
  return true;
}

// The limits to capitals and digits also keep 0x00 and 0xFF out of the words, which build_levels
// uses as end marks in the password blocks.
bool check_password(const std::string& p, bool team, const std::string& file, std::string& error) {
  const size_t min = team ? 2 : 4;
  bool ok = p.size() >= min && p.size() <= 20 && p != "NONE";
  for (char c : p) ok = ok && ((c >= 'A' && c <= 'Z') || (!team && c >= '0' && c <= '9'));
  if (!ok) {
    error = file + ": password '" + p + "' must be " + std::to_string(min) + " to 20 " +
            (team ? "capitals" : "capitals and digits") + ", not NONE";
  }
  return ok;
}

// The team list holds every one-player level in the same order, with team-only
// level k (from 0) inserted at team position 12 + 6k (from 1): 12, 18, ..., 78.
constexpr int kFirstTeamOnly = 12, kTeamOnlyEvery = 6, kTeamOnlyLevels = 12;
const char* const kTeamListRule =
    "the team list holds the one-player levels in their order, with the team-only levels at team positions 12, 18, "
    "24, ..., 78, one every 6";

// The indices point into the vector given to make_lists. Only team goes into the image;
// team_and_held_back exists so that the passwords of waiting levels are checked as well.
struct Lists {
  std::vector<size_t> one, team;           // levels (indices) in list order
  std::vector<size_t> team_and_held_back;  // the team list and the team-only levels waiting to join it
};

std::string title_of(const Level& lv) {
  std::string t;
  for (const std::string& line : lv.title) t += (t.empty() ? "" : " / ") + line;
  return t;
}

// Sorts levels by position through two maps, merges them into the team list, and last compares
// each level's stated team position with the place it got. Relies on read_level having refused
// levels that are in neither list.
bool make_lists(const std::vector<Level>& levels, Lists& lists, std::vector<std::string>& notes, std::string& error) {
  auto refuse = [&](const Level& lv, const std::string& why) {
    error = lv.file + ": " + why;
    return false;
  };
  // The team positions of one-player levels are checked once the team list stands.
  std::map<int, size_t> one, team_only;
  for (size_t i = 0; i < levels.size(); ++i) {
    const Level& lv = levels[i];
    if (lv.one && !one.emplace(lv.one, i).second) return refuse(lv, "one-player position taken twice");
    if (lv.one && !lv.team) return refuse(lv, "a one-player level is in the team list too (team N)");
    if (!lv.one && !team_only.emplace(lv.team, i).second) return refuse(lv, "team position taken twice");
  }
  int expect = 1;
  for (const auto& [pos, i] : one) {
    // The map yields positions in rising order, so the first mismatch is a gap. With positions 1,
    // 2 and 4, pos 4 meets expect 3, which then becomes 4, and the message names position 3.
    if (pos != expect++) {
      error = "the one-player list has no level at position " + std::to_string(expect - 1);
      return false;
    }
    lists.one.push_back(i);
  }
  std::vector<size_t> waiting;
  for (const auto& [pos, i] : team_only) {
    // The team-only levels must fill 12, 18, 24 and so on without a gap, so the count accepted so
    // far gives the next one's position: the third has k = 2 and belongs at 24.
    const int k = static_cast<int>(waiting.size());
    if (k == kTeamOnlyLevels)
      return refuse(levels[i], "more than " + std::to_string(kTeamOnlyLevels) + " team-only levels; " + kTeamListRule);
    const int at = kFirstTeamOnly + kTeamOnlyEvery * k;
    if (pos != at)
      return refuse(levels[i], "team-only level at team position " + std::to_string(pos) + ", but " + kTeamListRule +
                                   ": this one, team-only level " + std::to_string(k + 1) + ", belongs at " +
                                   std::to_string(at));
    waiting.push_back(i);
  }
  // Team-only level k joins once the one-player levels before its position exist.
  size_t next = 0;
  // Positions count from 1, so a level for position 12 is due when the list holds 11 entries, and
  // the next one when it holds 17. One call adds at most one level, as the list grows by 1 but the
  // next threshold by 6.
  auto place_due = [&] {
    for (; next < waiting.size() && lists.team.size() == kFirstTeamOnly - 1 + kTeamOnlyEvery * next; ++next)
      lists.team.push_back(waiting[next]);
  };
  for (size_t i : lists.one) {
    place_due();
    lists.team.push_back(i);
  }
  // Needed when the one-player levels end just before a due position: with exactly 11 of them,
  // only this call puts the first team-only level at 12.
  place_due();
  lists.team_and_held_back = lists.team;
  for (size_t k = next; k < waiting.size(); ++k) {
    const Level& lv = levels[waiting[k]];
    // Of the places before a team-only level, k are taken by earlier team-only levels. For k = 1
    // at position 18 that leaves 17 - 1 = 16 one-player levels, or 11 + 5 * 1.
    const int needs = kFirstTeamOnly - 1 + (kTeamOnlyEvery - 1) * static_cast<int>(k);
    notes.push_back("team-only level " + lv.file + " (" + title_of(lv) + ") stays out of the team list until " +
                    std::to_string(needs) + " one-player levels come before its position " + std::to_string(lv.team) +
                    " (there are " + std::to_string(lists.one.size()) + ")");
    lists.team_and_held_back.push_back(waiting[k]);
  }
  // In practice this tests the one-player levels, since the team-only ones were matched to their
  // positions above.
  for (size_t p = 0; p < lists.team.size(); ++p) {
    const Level& lv = levels[lists.team[p]];
    if (lv.team != static_cast<int>(p) + 1)
      return refuse(lv, "team position " + std::to_string(lv.team) + ", but " + kTeamListRule +
                            ": this level belongs at " + std::to_string(p + 1));
  }
  return true;
}

// Converts to preview pixels. Heights shrink to three quarters, so 100 becomes 75. Start points
// are cab centres in 1/32 units: 512 is 16 pixels and 320 is 10, which moves the centre to the
// box's top left corner. A p1y of 1000 gives (750 - 320) >> 5 = 13.
LevelBlocks::Preview preview(const Level& lv) {
  LevelBlocks::Preview pv{lv.file, lv.map, {}, {}, {}, 0};
  auto scale_y = [](int v) { return v - (v >> 2); };
  for (const Platform& p : lv.platforms) pv.platforms.push_back({p.x_left, p.x_right, scale_y(p.y), p.label});
  pv.cab_x[0] = (lv.p1x - 512) >> 5;
  pv.cab_y[0] = (scale_y(lv.p1y) - 320) >> 5;
  pv.cab_x[1] = (lv.p2x - 512) >> 5;
  pv.cab_y[1] = (scale_y(lv.p2y) - 320) >> 5;
  // 6112 is 191 * 32, so water below the picture is drawn on its last row, 191.
  pv.water_row = std::min(scale_y(lv.water), 6112) >> 5;
  return pv;
}

// A growing byte buffer with low byte first words. Values are cut to 16 bits, so -1 is stored as
// FF FF. Places are kept as offsets, not pointers, because growth may move the bytes; patch needs
// two bytes already written there.
class Image {
 public:
  std::vector<uint8_t> bytes;
  size_t here() const { return bytes.size(); }
  void word(int v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void byte(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
  void patch(size_t at, int v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  }
};

}  // namespace

// Expects a fresh out: notes, maps_used and previews are appended to, and some are filled even
// when a later step fails.
bool build_levels(const std::filesystem::path& dir, LevelBlocks& out, std::string& error) {
  std::vector<Level> levels;
  for (const auto& f : source_files(dir, ".txt")) {
    Level lv;
    if (!read_level(f, lv, error)) return false;
    levels.push_back(std::move(lv));
  }
  Lists lists;
  if (!make_lists(levels, lists, out.notes, error)) return false;
  // Passwords must be unique only within their own list; a level may use the same word in both.
  for (const auto& [list, is_team] : {std::pair{&lists.one, false}, std::pair{&lists.team_and_held_back, true}}) {
    std::set<std::string> seen;
    for (size_t i : *list) {
      const std::string& p = is_team ? levels[i].team_password : levels[i].password;
      if (!check_password(p, is_team, levels[i].file, error)) return false;
      if (!seen.insert(p).second)
        return error = levels[i].file + ": password '" + p + "' used twice in its list", false;
    }
  }

  // The image opens with three words holding the offsets of the lists that follow. With two
  // one-player levels, their list starts at 6 and ends with 0xFFFF at 10, and the team list starts
  // at 12.
  Image im;
  im.word(0);  // one-player list
  im.word(0);  // team list
  im.word(0);  // shared fruit list
  const size_t one_list = im.here();
  im.patch(0, static_cast<int>(one_list));
  // Zeros hold the places of the record offsets, which are patched in once the records are
  // written.
  for (size_t k = 0; k < lists.one.size(); ++k) im.word(0);
  im.word(0xFFFF);
  const size_t team_list = im.here();
  im.patch(2, static_cast<int>(team_list));
  for (size_t k = 0; k < lists.team.size(); ++k) im.word(0);
  im.word(0xFFFF);
  const size_t fruit_list = im.here();
  im.patch(4, static_cast<int>(fruit_list));
  // Fruit kinds lie 20 apart, so kind 9 is stored as 0x7970 + 160 = 0x7A10.
  for (int f : kFruitOrder) im.word(kFruit1 + 20 * (f - 1));
  im.word(0xFFFF);

  // Offset of each level's record, by level index. A held-back level keeps 0, which is never read
  // because neither stored list names it.
  std::vector<size_t> record_of(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const Level& lv = levels[i];
    // Done before held-back levels are skipped, so they still get a preview and have their map
    // reported.
    out.maps_used.push_back(lv.map);
    out.previews.push_back(preview(lv));
    // A level held back from the team list is in no list yet: no record.
    if (!lv.one && std::find(lists.team.begin(), lists.team.end(), i) == lists.team.end()) continue;
    const size_t record = im.here();
    record_of[i] = record;
    // Reserves the 26-byte record ahead of its data, since the offsets it holds are not known yet.
    for (int k = 0; k < 26; ++k) im.byte(0);
    const size_t platforms = im.here();
    for (const Platform& p : lv.platforms) {
      // The closing 0 makes each platform entry eight words, 16 bytes.
      for (int v : {p.x_left, p.x_right, p.y, p.appear_x, p.wait_x, p.anchor_x, p.label, 0}) im.word(v);
    }
    im.word(0xFFFF);
    // One item per cargo entry, stones included, so that routes[k] matches cargo[k] below. Routes
    // are written before the cargo table because its entries hold their offsets.
    std::vector<size_t> routes;
    for (const Cargo& c : lv.cargo) {
      if (c.kind == kStone) {
        routes.push_back(0);
        continue;
      }
      routes.push_back(im.here());
      for (int v : c.route) im.word(v);
      im.word(0xFFFF);
    }
    const size_t cargo = im.here();
    for (size_t k = 0; k < lv.cargo.size(); ++k) {
      const Cargo& c = lv.cargo[k];
      im.word(c.kind);
      im.word(c.kind == kStone ? c.home : 0);
      im.word(static_cast<int>(routes[k]));
    }
    im.word(0xFFFF);
    const size_t creatures = im.here();
    for (const Creature& c : lv.creatures) {
      im.word(c.kind);
      // Replaces the -1 that read_level put into a tree with the shared list's offset. The kind is
      // tested too, so that a bird's speed of -1, say, is stored as it is.
      for (int v : c.words) im.word(v == -1 && c.kind == kTree ? static_cast<int>(fruit_list) : v);
    }
    im.word(0xFFFF);
    const size_t title = im.here();
    // Each line starts with 0xFE and ends with 0x0D, or 0x00 after the last: HI and YOU become FE
    // H I 0D FE Y O U 00.
    for (size_t t = 0; t < lv.title.size(); ++t) {
      im.byte(0xFE);
      for (char ch : lv.title[t]) im.byte(ch);
      im.byte(t + 1 < lv.title.size() ? 0x0D : 0x00);
    }
    // The record itself.
    std::vector<uint8_t> r(26, 0);
    // Writes byte by byte because the words from offset 13 on lie at odd places.
    auto put = [&](int at, int v) {
      r[at] = static_cast<uint8_t>(v);
      r[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    // A map is 320 bytes, 20 by 16 tiles, so this is its offset in the unpacked maps: map 3 starts
    // at 960. The highest, 99, gives 31680 and still fits a word.
    put(0, lv.map * 320);
    put(2, static_cast<int>(platforms));
    put(4, static_cast<int>(cargo));
    put(6, static_cast<int>(creatures));
    r[8] = static_cast<uint8_t>(lv.routes_left);
    put(10, static_cast<int>(title));
    r[12] = static_cast<uint8_t>(lv.wind);
    put(13, lv.p1x);
    put(15, lv.p1y);
    put(17, lv.p2x);
    put(19, lv.p2y);
    put(21, lv.water);
    put(23, lv.water_speed);
    r[25] = static_cast<uint8_t>(lv.reserved);
    std::copy(r.begin(), r.end(), im.bytes.begin() + static_cast<std::ptrdiff_t>(record));
  }
  // One record serves both lists: a one-player level's offset is entered here and again in the
  // team list.
  for (size_t k = 0; k < lists.one.size(); ++k) im.patch(one_list + 2 * k, static_cast<int>(record_of[lists.one[k]]));
  for (size_t k = 0; k < lists.team.size(); ++k)
    im.patch(team_list + 2 * k, static_cast<int>(record_of[lists.team[k]]));
  // Beyond this size the 16-bit offsets already written would have lost their high bits, so the
  // image is refused before it reaches out.
  if (im.here() > 0xFFFF) return error = "level data beyond 64 KiB", false;
  out.image = std::move(im.bytes);

  // Uses the same order as the level lists, so password k belongs to list entry k. Held-back
  // levels are left out here, as they are in the image.
  for (const auto& [list, is_team] : {std::pair{&lists.one, false}, std::pair{&lists.team, true}}) {
    auto& bytes = is_team ? out.team_passwords : out.one_player_passwords;
    bytes.clear();
    for (size_t i : *list) {
      const std::string& p = is_team ? levels[i].team_password : levels[i].password;
      bytes.insert(bytes.end(), p.begin(), p.end());
      bytes.push_back(0x00);
    }
    // Ends the block; an empty list gives this byte alone.
    bytes.push_back(0xFF);
  }
  out.one_player_levels = static_cast<int>(lists.one.size());
  out.team_levels = static_cast<int>(lists.team.size());
  return true;
}

}  // namespace assetc
