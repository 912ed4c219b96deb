/*
 * Holds level sources to the rules and sorts them into the one-player and team lists. check_levels
 * reads the sources, runs check_level on each and passes them all to make_level_lists, whose lists
 * hold indices into the level vector, so that vector must keep its order afterwards. The check_
 * helpers share one Faults object, which puts the level's name in front of each message. Broken
 * rules are gathered as messages instead of ending the run, while a source that cannot be read
 * ends it at once. The picture rules work on the tile map drawn by draw_level_picture and run only
 * when art is given.
 */
#include "tools/compilers/assetc/level_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "tools/compilers/assetc/source_text.h"

namespace assetc {

namespace {

using namespace level_limits;
using namespace level_kind;

using assets::level_format::scale_y;

// The needs a level may declare, with the creature each one takes.
struct NeedWord {
  // Compared whole with the need's text, so the spelling and the single space have to match.
  const char* what;
  uint16_t creature;
  const char* creature_name;
};
// The message for an unknown need in check_needs spells these four out by hand, so a new row has
// to be added there too.
const NeedWord kNeeds[] = {{"fruit", kTree, "tree"},
                           {"stone_on bird", kBird, "bird"},
                           {"stone_on triopterus", kTriopterus, "triopterus"},
                           {"stone_on dino", kDino, "dino"}};

// Both ends are included, and equal ends give one number: range(2, 2) is "2", range(2, 5) is "2 to
// 5".
std::string range(int a, int b) { return a == b ? std::to_string(a) : std::to_string(a) + " to " + std::to_string(b); }

class Faults {
 public:
  Faults(const LevelSource& lv, std::vector<std::string>& out) : lv_(lv), out_(out) {}
  void add(int line, const std::string& rule) { out_.push_back(level_named(lv_, line) + ": " + rule); }

 private:
  const LevelSource& lv_;
  std::vector<std::string>& out_;
};

// Checks numbers against their limits and platform numbers against the platform list. Nothing here
// returns early, so one pass reports each broken range, and the loops below run over however many
// entries the source has.
void check_record(const LevelSource& lv, Faults& f) {
  const int platforms = static_cast<int>(lv.platforms.size());
  if (platforms < kMinPlatforms || platforms > kMaxPlatforms)
    f.add(0, std::to_string(platforms) + " platforms; a level has " + range(kMinPlatforms, kMaxPlatforms));
  const int routes = lv.routes();
  // The second bound matters when there are few passengers: with 2 routes, a routes_left of 3 is
  // refused although it lies within 1 to 3.
  if (lv.routes_left < kMinRoutesLeft || lv.routes_left > kMaxRoutesLeft || lv.routes_left > routes)
    f.add(lv.line("routes_left"), "routes_left " + std::to_string(lv.routes_left) + "; it is " +
                                      range(kMinRoutesLeft, kMaxRoutesLeft) + " and no more than the " +
                                      std::to_string(routes) + " passenger routes there are");
  if (lv.wind < 0 || lv.wind > 2)
    f.add(lv.line("wind"), "wind " + std::to_string(lv.wind) + "; 0 none, 1 to the left, 2 to the right");
  // In 1/32 units, 5536 to 8128 comes to 173 to 254 whole level units.
  if (lv.water < kMinWater || lv.water > kMaxWater)
    f.add(lv.line("water"),
          "water level " + std::to_string(lv.water) + "; " + range(kMinWater, kMaxWater) + " (1/32 level unit)");
  if (lv.water_speed != 0 && lv.water_speed != -1 && lv.water_speed != -2)
    f.add(lv.line("water"), "water speed " + std::to_string(lv.water_speed) + "; 0 (still), -1 or -2 (rising)");
  const int cargo = static_cast<int>(lv.cargo.size());
  if (cargo < 1 || cargo > kMaxCargo)
    f.add(0, std::to_string(cargo) + " cargo entries; the cargo table holds 1 to " + std::to_string(kMaxCargo));
  // The message points at the first creature past the limit. Index kMaxCreatures exists here
  // because the size has just been found greater than it.
  if (static_cast<int>(lv.creatures.size()) > kMaxCreatures)
    f.add(lv.creatures[kMaxCreatures].line, std::to_string(lv.creatures.size()) +
                                                " creatures; the creature table holds at most " +
                                                std::to_string(kMaxCreatures));

  for (int k = 0; k < platforms; ++k) {
    const LevelSource::Platform& p = lv.platforms[static_cast<size_t>(k)];
    const std::string name = "platform " + std::to_string(k);
    if (p.x_right < p.x_left)
      f.add(p.line, name + ": x_right " + std::to_string(p.x_right) + " is left of x_left " + std::to_string(p.x_left));
    if (p.label < kMinLabel || p.label > kMaxLabel)
      f.add(p.line, name + ": label " + std::to_string(p.label) + "; labels are " + range(kMinLabel, kMaxLabel));
    // Both ends of the platform count as on it. When x_right is left of x_left no x can pass, so
    // such a platform gets these three messages besides its own.
    for (const auto& [what, x] : {std::pair{"appear_x", p.appear_x}, {"wait_x", p.wait_x}, {"anchor_x", p.anchor_x}}) {
      if (x < p.x_left || x > p.x_right)
        f.add(p.line, name + ": " + what + " " + std::to_string(x) + " is off the platform (x " +
                          range(p.x_left, p.x_right) + ")");
    }
  }
  // Platforms go by their index in the list, so with 4 platforms the numbers 0 to 3 exist.
  auto exists = [&](int platform) { return platform >= 0 && platform < platforms; };
  const std::string there_are = " (there are " + std::to_string(platforms) + ", numbered from 0)";
  for (const LevelSource::Cargo& c : lv.cargo) {
    // Only the stone's home is looked at here; for other cargo the platforms come from the route.
    if (c.kind == kStone && !exists(c.home))
      f.add(c.line,
            "the stone lies on platform " + std::to_string(c.home) + ", a platform that does not exist" + there_are);
    // The platforms of a route sit at the even indices, hence the step of 2. bubble_places walks
    // routes the same way, so the two must change together.
    for (size_t i = 0; i < c.route.size(); i += 2) {
      if (!exists(c.route[i]))
        f.add(c.line, "a route goes to platform " + std::to_string(c.route[i]) + ", a platform that does not exist" +
                          there_are);
    }
  }
  for (const LevelSource::Creature& c : lv.creatures) {
    // Only for these two kinds is the first word read as a platform number, so other creatures
    // must not be put through this test.
    if ((c.kind == kTree || c.kind == kTriopterus) && !exists(c.words[0]))
      f.add(c.line, std::string(c.kind == kTree ? "the tree" : "the triopterus") + " stands on platform " +
                        std::to_string(c.words[0]) + ", a platform that does not exist" + there_are);
  }
}

// A platform's plate shows its label, the bubble of a passenger bound there the
// tally of its place in the list: the first place 1, and so on; the last tally
// stands for the sixth place and on, as the last label does.
void check_labels(const LevelSource& lv, Faults& f) {
  for (size_t k = 0; k < lv.platforms.size(); ++k) {
    const LevelSource::Platform& p = lv.platforms[k];
    // Platform 0 wants label 1 and platform 4 wants 5; from platform 5 on the answer stays at 6.
    const int want = std::min(static_cast<int>(k) + 1, kMaxLabel);
    // A label outside the range has already been reported by check_record, so it is passed over to
    // avoid a second message about the same number.
    if (p.label < kMinLabel || p.label > kMaxLabel || p.label == want) continue;
    f.add(p.line, "platform " + std::to_string(k) + ": label " + std::to_string(p.label) +
                      ", but its place in the list " + "makes it " + std::to_string(want) +
                      " on the passengers' bubbles; a platform's label is its " + "place + 1 (6 from the sixth on)");
  }
}

// A kind that is neither man nor granny gets the girl's figure, so only the three passenger kinds
// may be passed in. passenger_name falls back the same way, which keeps name and figure in step.
const assets::sprite::Figure& figure_of(uint16_t kind) {
  namespace sp = assets::sprite;
  return kind == kMan ? sp::kManFigure : kind == kGranny ? sp::kGrannyFigure : sp::kGirlFigure;
}

const char* passenger_name(uint16_t kind) {
  return kind == kMan ? "the man" : kind == kGranny ? "the granny" : "the girl";
}

// A passenger's bubble shows while it waits and from the moment it appears, as
// it walks to its waiting place (a cab that lands then is hailed at once): over
// that walk the bubble lies whole on the screen.
void check_bubbles(const LevelSource& lv, Faults& f) {
  namespace sp = assets::sprite;
  // Places are never left of x 0 and a bubble starts right of its place: the left edge cuts none.
  static_assert(sp::kManFigure.hot_x <= sp::kBubbleDx && sp::kGrannyFigure.hot_x <= sp::kBubbleDx &&
                sp::kGirlFigure.hot_x <= sp::kBubbleDx);
  // The platform numbers come from bubble_places, which counts over lv.platforms itself, so they
  // index the list without a check.
  for (const BubblePlace& b : bubble_places(lv)) {
    const LevelSource::Platform& p = lv.platforms[static_cast<size_t>(b.platform)];
    const std::string who = passenger_name(b.kind);
    const sp::Figure& figure = figure_of(b.kind);
    const std::string where = "platform " + std::to_string(b.platform) + ": " + who +
                              "'s bubble, shown from appear_x " + std::to_string(p.appear_x) + " to wait_x " +
                              std::to_string(p.wait_x) + ", ";
    // The last column the bubble covers, itself included: a bubble at x with width w ends at x + w
    // - 1.
    const int last = b.x + sp::kBubbleWidth - 1;
    // The limit in the message is the position formula of bubble_places solved for the passenger's
    // place: the furthest right that still keeps the last column on the screen. A change to that
    // formula has to be made here as well.
    if (last >= kPlayWidth)
      f.add(p.line, where + "reaches x " + std::to_string(last) + ", cut by the screen's right edge; for " + who +
                        " both are " + std::to_string(kPlayWidth - sp::kBubbleWidth - sp::kBubbleDx + figure.hot_x) +
                        " or less");
    const bool room = scale_y(p.y) >= kCabHeight && scale_y(p.y) < kPlayHeight;  // else the picture rules say so
    // The row named in the message is the surface for which bubble_places gives a bubble top of
    // exactly 0.
    if (b.y < 0 && room)
      f.add(p.line, "platform " + std::to_string(b.platform) + ": " + who + "'s bubble reaches pixel row " +
                        std::to_string(b.y) + ", cut by the screen's top; for " + who +
                        " the surface lies at pixel row " + std::to_string(figure.height + sp::kBubbleDy) +
                        " or lower");
  }
}

// What a level says the pilot needs, it has the things for: the stone for any of
// them, the tree for fruit, the creature to drop the stone on.
void check_needs(const LevelSource& lv, Faults& f) {
  const auto has = [&](uint16_t kind) {
    return std::any_of(lv.creatures.begin(), lv.creatures.end(), [&](const auto& c) { return c.kind == kind; });
  };
  const bool stone =
      std::any_of(lv.cargo.begin(), lv.cargo.end(), [](const LevelSource::Cargo& c) { return c.kind == kStone; });
  // Needs already met in this level, to catch one that is repeated.
  std::set<std::string> said;
  for (const LevelSource::Need& n : lv.needs) {
    const std::string what = "needs " + n.what;
    const auto known =
        std::find_if(std::begin(kNeeds), std::end(kNeeds), [&](const NeedWord& w) { return n.what == w.what; });
    if (known == std::end(kNeeds)) {
      f.add(n.line, what + ": a level needs fruit, stone_on bird, stone_on triopterus or stone_on dino");
      continue;
    }
    // A repeated need is reported and then still checked for its things, so it can give two
    // messages.
    if (!said.insert(n.what).second) f.add(n.line, what + " given twice");
    // Holds at most the creature and the stone, in that order, so the message needs no more than
    // two entries. Fruit with neither gives "no tree and no stone".
    std::vector<std::string> missing;
    if (!has(known->creature)) missing.push_back(known->creature_name);
    if (!stone) missing.push_back("stone");
    if (!missing.empty())
      f.add(n.line,
            what + ", but the level has no " + missing[0] + (missing.size() > 1 ? " and no " + missing[1] : ""));
  }
}

// The two lists take different forms: "AB" will do for the team list but is too short for the
// one-player list, while "LEVEL1" will do for one-player but not for team, which takes no digits.
// An empty password fails on its length.
bool password_ok(const std::string& p, bool team) {
  const size_t min = team ? 2 : 4;
  bool ok = p.size() >= min && p.size() <= assets::password_list::kMaxLetters && p != "NONE";
  for (char c : p) ok = ok && ((c >= 'A' && c <= 'Z') || (!team && c >= '0' && c <= '9'));
  return ok;
}

// A password for each list the level is in, of the form that list's password entry takes.
void check_passwords(const LevelSource& lv, Faults& f) {
  for (const bool team : {false, true}) {
    // The fields one and team are positions counted from 1, and 0 means the level is not in that
    // list. A level in both lists is checked twice, once for each password.
    if (!(team ? lv.team : lv.one)) continue;
    const char* key = team ? "team_password" : "password";
    const std::string& p = team ? lv.team_password : lv.password;
    if (p.empty()) {
      f.add(0, std::string("no ") + key + " for the " + (team ? "team" : "one-player") + " list");
    } else if (!password_ok(p, team)) {
      f.add(lv.line(key), "password '" + p + "' must be " + (team ? "2" : "4") + " to 20 " +
                              (team ? "capitals" : "capitals and digits") + ", not NONE");
    }
  }
}

void check_title(const LevelSource& lv, Faults& f) {
  const int lines = static_cast<int>(lv.title.size());
  // With too many lines the message points at the first surplus one; with none there is no line to
  // name.
  if (lines < 1 || lines > kTitleLines)
    f.add(lines > kTitleLines ? lv.title_lines[kTitleLines] : 0,
          "the title has " + std::to_string(lines) + " lines; a title has 1 to " + std::to_string(kTitleLines));
  for (size_t i = 0; i < lv.title.size(); ++i) {
    const std::string& t = lv.title[i];
    if (t.empty() || static_cast<int>(t.size()) > kTitleWidth)
      f.add(lv.title_lines[i], "the title line '" + t + "' has " + std::to_string(t.size()) +
                                   " characters; a line has 1 to " + std::to_string(kTitleWidth));
    for (char c : t) {
      if (!((c >= 'A' && c <= 'Z') || c == ' ' || c == '!' || c == '\'' || c == '?')) {
        f.add(lv.title_lines[i], std::string("title character '") + c +
                                     "' is not one of the font's letters for titles (A to Z, space, ! ' ?)");
        // One message for each title line is enough, so the first character outside the font ends
        // the search in that line.
        break;
      }
    }
  }
}

// The map's units: a tile column is 16 pixels wide, a tile row 12 pixels high
// (16 level units).
constexpr int kTileWidth = 16, kTileHeight = 12;

// Columns from x0 to x1 where `bad` holds, as runs in tile columns and pixels:
// "columns 4 to 6 (x 64 to 111), column 9 (x 150 to 152)".
template <typename Bad>
std::string bad_columns(int x0, int x1, Bad bad) {
  // Stays empty when no column is bad or when x1 is left of x0; callers take the empty string as a
  // pass.
  std::string runs;
  int count = 0;
  for (int x = x0; x <= x1; ++x) {
    if (!bad(x)) continue;
    int end = x;
    while (end + 1 <= x1 && bad(end + 1)) ++end;
    // Only the first three runs are spelled out, while the count goes on: five runs give three and
    // then "and 2 more".
    if (++count <= 3) {
      const int c0 = x / kTileWidth, c1 = end / kTileWidth;
      if (!runs.empty()) runs += ", ";
      runs += c0 == c1 ? "column " : "columns ";
      runs += range(c0, c1);
      runs += " (x " + range(x, end) + ")";
    }
    // Jumps to the end of the run, and the loop's own step then goes past it. The column after a
    // run is tested twice, so `bad` must give the same answer each time and bear being called
    // again.
    x = end;
  }
  if (count > 3) runs += " and " + std::to_string(count - 3) + " more";
  return runs;
}

// "map row 13 (line 41)", or "map rows 10 to 11 (lines 38 to 39)": the rows
// holding pixel rows y0 to y1, with the lines that draw them.
std::string map_rows(const LevelSource& lv, int y0, int y1) {
  // Whole division gives the map row: pixel rows 156 to 167 all lie in row 13.
  const int r0 = y0 / kTileHeight, r1 = y1 / kTileHeight;
  auto line = [&](int r) {
    return r < static_cast<int>(lv.map_row_lines.size()) ? lv.map_row_lines[static_cast<size_t>(r)] : 0;
  };
  std::string s = std::string(r0 == r1 ? "map row " : "map rows ") + range(r0, r1);
  // A row beyond the known map lines yields 0, and when that is the first row the part about lines
  // is left out.
  if (line(r0) > 0) s += std::string(r0 == r1 ? " (line " : " (lines ") + range(line(r0), line(r1)) + ")";
  return s;
}

// Draws the level's map and tests three things on its pixels: that each platform has solid ground
// at its surface, that a cab has room above it, and that both cabs start clear of solid pixels.
void check_picture(const LevelSource& lv, const LevelArt& art, Faults& f) {
  // The negative test comes first because the number is used as an index right after it. Without a
  // map there is no picture, so this one message replaces the other picture rules.
  if (lv.map < 0 || !(*art.maps_given)[static_cast<size_t>(lv.map)]) {
    f.add(lv.line("map"),
          "map " + std::to_string(lv.map) +
              " is not among the tile maps (the build makes one from the map drawn in each level file)");
    return;
  }
  const Canvas picture = draw_level_picture(*art.sprites, *art.maps, lv.map);
  // Points outside the play area count as open, so a cab box that reaches past an edge is not
  // blocked by it.
  auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kPlayWidth && y < kPlayHeight && solid_colour(picture.at(x, y));
  };
  // A platform's top covers pixels x_left to x_right - 1, whole tiles as the maps
  // are drawn; a cab lands with its centre from x_left to x_right.
  for (size_t k = 0; k < lv.platforms.size(); ++k) {
    const LevelSource::Platform& p = lv.platforms[k];
    const std::string name = "platform " + std::to_string(k);
    const int surface = scale_y(p.y);
    // Clipped to the screen, with x_right itself left out: a platform from 64 to 112 is tested
    // over columns 64 to 111.
    const int x0 = std::max(0, p.x_left), x1 = std::min(kPlayWidth, p.x_right) - 1;
    const std::string at_y = name + ": its surface at y " + std::to_string(p.y);
    // A surface above this limit would put the top of the cab's box at a negative row, and one
    // below the play area has no pixels to test, so the remaining tests for this platform are
    // skipped.
    if (surface < kCabHeight || surface >= kPlayHeight) {
      f.add(p.line, at_y + " (pixel row " + std::to_string(surface) +
                        ") leaves no room for a cab above it: surfaces lie in pixel rows " +
                        range(kCabHeight, kPlayHeight - 1));
      continue;
    }
    const std::string holes = bad_columns(x0, x1, [&](int x) { return !solid(x, surface); });
    if (!holes.empty()) {
      // Surface row 156 is the top of map row 13, since 156 is 13 times 12; row 160 falls inside
      // the same map row and is named by its pixel row.
      const std::string place = surface % kTileHeight == 0 ? "the top of " + map_rows(lv, surface, surface)
                                                           : "pixel row " + std::to_string(surface) + ", inside " +
                                                                 map_rows(lv, surface, surface);
      f.add(p.line, at_y + " is " + place + ", but the map is not solid there at " + holes);
    }
    // A landed cab's box: the 20 rows above the top, clear over the platform and
    // wide enough for the whole cab somewhere along it.
    const int top = surface - kCabHeight;
    // Start out reversed so that the first solid pixel sets both. They mean something only after
    // column_free has met one, which is why `walls` is worked out before the message reads them.
    int hit_top = kPlayHeight, hit_bottom = -1;
    // Goes down the whole column instead of stopping at the first solid pixel, so that the message
    // can name the full span of map rows in the way.
    auto column_free = [&](int x) {
      bool free = true;
      for (int y = top; y < surface; ++y)
        if (solid(x, y)) free = false, hit_top = std::min(hit_top, y), hit_bottom = std::max(hit_bottom, y);
      return free;
    };
    const std::string walls = bad_columns(x0, x1, [&](int x) { return !column_free(x); });
    if (!walls.empty())
      f.add(p.line, name + ": a cab standing on it (pixel rows " + range(top, surface - 1) +
                        ") meets solid pixels of " + map_rows(lv, hit_top, hit_bottom) + " at " + walls);
    bool fits = false;
    // Tries each centre on the platform, both ends included, until one fits. The box begins 16
    // left of the centre: centre 80 covers columns 64 to 94. Columns beyond the platform's ends
    // are tested too, so a wall beside a narrow platform can rule out each centre.
    for (int centre = p.x_left; centre <= p.x_right && !fits; ++centre) {
      fits = true;
      for (int x = centre - 16; x < centre - 16 + kCabWidth && fits; ++x) fits = column_free(x);
    }
    if (!fits)
      f.add(p.line, name + ": no cab fits on it: nowhere along it are 31 columns free in pixel rows " +
                        range(top, surface - 1) + ", in " + map_rows(lv, top, surface - 1));
  }
  for (int cab = 0; cab < 2; ++cab) {
    // Start positions carry 5 fraction bits. The centre offset is in that same unit, so it is
    // taken off before the shift: a difference of 3200 gives pixel 100. The y value goes through
    // scale_y first, as the offset is in screen units.
    const int x = ((cab == 0 ? lv.p1x : lv.p2x) - assets::level_format::kCabCentreX) >> 5;
    const int y = (scale_y(cab == 0 ? lv.p1y : lv.p2y) - assets::level_format::kCabCentreY) >> 5;
    int hits = 0, hx = 0, hy = 0;
    // Runs from the bottom right corner to the top left, so the last hit stored is the topmost
    // row's leftmost one, which the message calls the first.
    for (int dy = kCabHeight - 1; dy >= 0; --dy)
      for (int dx = kCabWidth - 1; dx >= 0; --dx)
        if (solid(x + dx, y + dy)) ++hits, hx = x + dx, hy = y + dy;
    if (hits > 0)
      f.add(lv.line(cab == 0 ? "start1" : "start2"),
            "cab " + std::to_string(cab + 1) + " starts in solid pixels: its box (corner " + std::to_string(x) + ", " +
                std::to_string(y) + ", 31 x 20) holds " + std::to_string(hits) + ", the first at (" +
                std::to_string(hx) + ", " + std::to_string(hy) + "), in " + map_rows(lv, hy, hy) + ", column " +
                std::to_string(hx / kTileWidth));
  }
}

// The team list holds every one-player level in the same order, with team-only
// level k (from 0) inserted at team position 12 + 6k (from 1): 12, 18, ..., 78.
constexpr int kFirstTeamOnly = 12, kTeamOnlyEvery = 6, kTeamOnlyLevels = 12;
// Spells out the constants above: the twelfth team-only level, k = 11, lands at 12 + 6 * 11 = 78.
// The text has to change along with them.
const char* const kTeamListRule =
    "the team list holds the one-player levels in their order, with the team-only levels at team positions 12, 18, "
    "24, ..., 78, one every 6";

}  // namespace

// The map number is not tested here, so the caller must know that it is in the archive;
// check_picture makes sure before it calls.
Canvas draw_level_picture(const SpriteSet& sprites, const std::vector<uint8_t>& maps, int map) {
  Canvas canvas(kPlayWidth, kPlayHeight, 0);
  for (int r = 0; r < assets::kMapRows; ++r)
    for (int col = 0; col < assets::kMapColumns; ++col) {
      const Sprite& s = sprites[maps[assets::map_offset(map) + r * assets::kMapColumns + col]];
      // The canvas starts at colour 0, so a tile without a sprite leaves its cell open, just as
      // transparent pixels do.
      if (!s.defined) continue;
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
          if (s.at(x, y))
            canvas.set(col * assets::sprite::kTileWidth + x, r * assets::sprite::kTileHeight + y, s.at(x, y));
    }
  return canvas;
}

std::string level_named(const LevelSource& lv, int line) {
  return lv.file + (line > 0 ? ":" + std::to_string(line) : "") + " (" +
         (lv.title.empty() ? "no title" : lv.title_text()) + ")";
}

// The result is ordered by kind and then by platform, with one entry however many passengers of
// that kind wait there.
std::vector<BubblePlace> bubble_places(const LevelSource& lv) {
  namespace sp = assets::sprite;
  std::vector<BubblePlace> out;
  for (uint16_t kind : {kMan, kGranny, kGirl}) {
    for (int k = 0; k < static_cast<int>(lv.platforms.size()); ++k) {
      bool waits = false;
      // A passenger waits at each stop that has another after it; the last stop is only where it
      // gets off. With platforms 0, 2 and 3 on a route, it waits on 0 and 2.
      for (const LevelSource::Cargo& c : lv.cargo)
        for (size_t i = 0; c.kind == kind && i + 2 < c.route.size(); i += 2) waits = waits || c.route[i] == k;
      if (!waits) continue;
      const LevelSource::Platform& p = lv.platforms[static_cast<size_t>(k)];
      const sp::Figure& figure = figure_of(kind);
      // Of the two places the one further right counts. Taking off hot_x goes from the passenger's
      // place to the figure's left edge, and the figure's height leads from the surface to its
      // top; the bubble's offsets are applied from there.
      out.push_back({kind, k, std::max(p.appear_x, p.wait_x) - figure.hot_x + sp::kBubbleDx,
                     scale_y(p.y) - figure.height - sp::kBubbleDy});
    }
  }
  return out;
}

// Each check runs whatever the earlier ones found, so the later ones must cope with a level that
// has already failed. Messages come out in the order of the calls.
std::vector<std::string> check_level(const LevelSource& lv, const LevelArt* art) {
  std::vector<std::string> out;
  Faults f(lv, out);
  check_record(lv, f);
  check_labels(lv, f);
  check_bubbles(lv, f);
  check_title(lv, f);
  check_passwords(lv, f);
  check_needs(lv, f);
  if (art != nullptr) check_picture(lv, *art, f);
  return out;
}

// Adds to the lists, notes and faults without clearing them, so the lists must come in empty. A
// level refused for its position may still stay in a list, so the lists are fit for use only when
// there are no faults.
void make_level_lists(const std::vector<LevelSource>& levels, LevelLists& lists, std::vector<std::string>& notes,
                      std::vector<std::string>& faults) {
  auto refuse = [&](const LevelSource& lv, const char* key, const std::string& why) {
    faults.push_back(level_named(lv, lv.line(key)) + ": " + why);
  };
  // The team positions of one-player levels are checked once the team list stands.
  std::map<int, size_t> one, team_only;
  // The maps are keyed by position, so walking them later gives list order whatever order the
  // files came in. When a position is taken twice the first level keeps it, and the second is
  // reported and left out.
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSource& lv = levels[i];
    if (lv.one && !one.emplace(lv.one, i).second)
      refuse(lv, "one",
             "one-player position " + std::to_string(lv.one) + " taken twice (also " + levels[one[lv.one]].file + ")");
    if (lv.one && !lv.team) refuse(lv, "one", "a one-player level is in the team list too (team N)");
    if (!lv.one && !team_only.emplace(lv.team, i).second)
      refuse(
          lv, "team",
          "team position " + std::to_string(lv.team) + " taken twice (also " + levels[team_only[lv.team]].file + ")");
  }
  int expect = 1;
  for (const auto& [pos, i] : one) {
    if (pos != expect) {
      faults.push_back("the one-player list has no level at position " + std::to_string(expect) + " (the next is " +
                       levels[i].file + " at " + std::to_string(pos) + ")");
      // Picks up again at the position found, so a gap gives one message: positions 1, 2, 4, 5
      // report only that 3 is missing.
      expect = pos;
    }
    ++expect;
    lists.one.push_back(i);
  }
  std::vector<size_t> waiting;
  for (const auto& [pos, i] : team_only) {
    const int k = static_cast<int>(waiting.size());
    if (k == kTeamOnlyLevels) {
      refuse(levels[i], "team", "more than " + std::to_string(kTeamOnlyLevels) + " team-only levels; " + kTeamListRule);
      break;
    }
    // The first belongs at 12, the second at 18, the third at 24.
    const int at = kFirstTeamOnly + kTeamOnlyEvery * k;
    if (pos != at) {
      refuse(levels[i], "team",
             "team-only level at team position " + std::to_string(pos) + ", but " + kTeamListRule +
                 ": this one, team-only level " + std::to_string(k + 1) + ", belongs at " + std::to_string(at));
      // Stops at the first misplaced level, since those after it would be counted from the wrong
      // k. With 12 and 24 given, the second is told it belongs at 18 and the walk ends.
      break;
    }
    waiting.push_back(i);
  }
  // Team-only level k joins once the one-player levels before its position exist.
  size_t next = 0;
  // The next level is due when the team list is one short of its position: at 11 entries the first
  // becomes number 12, and after five more one-player levels, at 17 entries, the second becomes
  // number 18.
  auto place_due = [&] {
    for (; next < waiting.size() && lists.team.size() == kFirstTeamOnly - 1 + kTeamOnlyEvery * next; ++next)
      lists.team.push_back(waiting[next]);
  };
  for (size_t i : lists.one) {
    place_due();
    lists.team.push_back(i);
  }
  // The loop tests only before it adds a level. With exactly 11 one-player levels the eleventh
  // makes position 12 due after the last test, and this call fills it.
  place_due();
  lists.team_and_held_back = lists.team;
  for (size_t k = next; k < waiting.size(); ++k) {
    const LevelSource& lv = levels[waiting[k]];
    // Counts one-player levels only, as the earlier team-only ones fill places too: for position
    // 18, k is 1 and 11 + 5 = 16 are needed, which with one team-only level makes the 17 before
    // it.
    const int needs = kFirstTeamOnly - 1 + (kTeamOnlyEvery - 1) * static_cast<int>(k);
    notes.push_back("team-only level " + level_named(lv) + " stays out of the team list until " +
                    std::to_string(needs) + " one-player levels come before its position " + std::to_string(lv.team) +
                    " (there are " + std::to_string(lists.one.size()) + ")");
    lists.team_and_held_back.push_back(waiting[k]);
  }
  // The game plays so many levels of each list; any after them is built but never reached.
  for (const auto& [list, mode, plays] : {std::tuple{&lists.one, "one-player", assets::level_format::kOnePlayerLevels},
                                          std::tuple{&lists.team, "team", assets::level_format::kTeamLevels}})
    for (size_t p = plays; p < list->size(); ++p)
      notes.push_back(level_named(levels[(*list)[p]]) + " is " + mode + " level " + std::to_string(p + 1) +
                      ", after the game's last (" + std::to_string(plays) + "): it is never reached");
  for (size_t p = 0; p < lists.team.size(); ++p) {
    const LevelSource& lv = levels[lists.team[p]];
    // Team-only levels had their position checked above. This is for levels in both lists, which
    // shift by one after each team-only level: the twelfth one-player level belongs at team
    // position 13.
    if (lv.one && lv.team && lv.team != static_cast<int>(p) + 1)
      refuse(lv, "team",
             "team position " + std::to_string(lv.team) + ", but " + kTeamListRule + ": this level belongs at " +
                 std::to_string(p + 1));
  }
  // Each password once in its list.
  for (const auto& [list, is_team] : {std::pair{&lists.one, false}, std::pair{&lists.team_and_held_back, true}}) {
    // Begins afresh for each list. The team side includes the levels held back, so that their
    // passwords are already unique when they join.
    std::map<std::string, size_t> seen;
    for (size_t i : *list) {
      const LevelSource& lv = levels[i];
      const std::string& p = is_team ? lv.team_password : lv.password;
      // check_passwords reports a missing password; without this skip, two missing ones would also
      // count as the same password used twice.
      if (p.empty()) continue;
      const auto [at, fresh] = seen.emplace(p, i);
      if (!fresh)
        refuse(lv, is_team ? "team_password" : "password",
               "password '" + p + "' used twice in its list (also " + levels[at->second].file + ")");
    }
  }
  // And once in both: typed on the menu, a password means one level.
  std::map<std::string, size_t> one_player;
  for (size_t i : lists.one)
    if (!levels[i].password.empty()) one_player.emplace(levels[i].password, i);
  for (size_t i : lists.team_and_held_back) {
    const LevelSource& lv = levels[i];
    // Empty passwords were never put in the map, so a missing team password matches nothing. A
    // level that uses one word for both of its own passwords is refused here as well.
    const auto at = one_player.find(lv.team_password);
    if (at != one_player.end())
      refuse(lv, "team_password",
             "team password '" + lv.team_password + "' is also the one-player password of " + levels[at->second].file +
                 "; a password is used once in both lists");
  }
}

bool check_levels(const std::filesystem::path& dir, const LevelArt* art, CheckedLevels& out, std::string& error) {
  // Clears what an earlier call left, which make_level_lists relies on because it only appends.
  out = CheckedLevels{};
  for (const auto& f : source_files(dir, ".txt")) {
    LevelSource lv;
    // Sources are read to the end before any rule is checked, so a read failure comes back alone
    // in `error`, with no faults listed.
    if (!read_level(f, lv, error)) return false;
    out.levels.push_back(std::move(lv));
  }
  for (const LevelSource& lv : out.levels) {
    for (std::string& fault : check_level(lv, art)) out.faults.push_back(std::move(fault));
  }
  make_level_lists(out.levels, out.lists, out.notes, out.faults);
  error.clear();
  // Joins the messages with line breaks between them and none at the end; with no faults `error`
  // stays empty.
  for (const std::string& fault : out.faults) error += (error.empty() ? "" : "\n") + fault;
  return out.faults.empty();
}

}  // namespace assetc
