#include "tools/compilers/assetc/levels.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "assets/sprite_format.h"
#include "assets/text_format.h"
#include "tools/compilers/assetc/level_check.h"
#include "tools/compilers/assetc/source_text.h"

namespace assetc {

namespace {

using namespace level_kind;
// The trees' shared fruit list: fruit kinds in the order they drop.
constexpr int kFruitOrder[] = {1, 9, 6, 8, 7, 2, 5, 4, 3};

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

int LevelSource::line(const std::string& key) const {
  const auto at = line_of.find(key);
  return at == line_of.end() ? 0 : at->second;
}

// Only the form of each line is checked here; what the values may be, the level rules check.
bool read_level(const std::filesystem::path& path, LevelSource& lv, std::string& error) {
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
      std::getline(words, rest);
      lv.title.push_back(trim(rest));
      lv.title_lines.push_back(src.line_no());
      continue;
    }
    std::vector<std::string> args;
    for (std::string a; words >> a;) args.push_back(a);
    std::vector<int> n(args.size());
    auto numbers = [&](size_t from) {
      for (size_t i = from; i < args.size(); ++i)
        if (!parse_int(args[i], n[i])) return false;
      return true;
    };
    auto want = [&](size_t count) { return args.size() == count && numbers(0); };
    const bool one_value = key != "platform" && key != "cargo" && key != "creature";
    if (one_value && lv.line_of.count(key)) return fail(key + " given twice");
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
      lv.platforms.push_back({n[0], n[1], n[2], n[3], n[4], n[5], n[6], src.line_no()});
    } else if (key == "cargo") {
      if (args.empty()) return fail("cargo KIND ... expected");
      const std::string kind = args[0];
      if (kind == "stone") {
        if (args.size() != 2 || !numbers(1)) return fail("cargo stone PLATFORM expected");
        lv.cargo.push_back({kStone, n[1], {}, src.line_no()});
      } else if (kind == "man" || kind == "granny" || kind == "girl") {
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
    } else {
      return fail("unknown line '" + key + "'");
    }
    if (one_value) lv.line_of[key] = src.line_no();
  }
  auto fail_level = [&](const std::string& why) { return src.fail_file(error, why); };
  for (const char* key : {"map", "routes_left", "start1", "start2", "water"})
    if (!lv.line_of.count(key)) return fail_level(std::string("no ") + key + " line");
  if (lv.one == 0 && lv.team == 0) return fail_level("in neither list (one N / team N)");
  return true;
}

namespace {

LevelBlocks::Preview preview(const LevelSource& lv) {
  LevelBlocks::Preview pv{lv.file, lv.map, {}, {}, {}, 0};
  using assets::level_format::scale_y;
  for (const LevelSource::Platform& p : lv.platforms)
    pv.platforms.push_back({p.x_left, p.x_right, scale_y(p.y), p.label});
  pv.cab_x[0] = (lv.p1x - assets::level_format::kCabCentreX) >> 5;
  pv.cab_y[0] = (scale_y(lv.p1y) - assets::level_format::kCabCentreY) >> 5;
  pv.cab_x[1] = (lv.p2x - assets::level_format::kCabCentreX) >> 5;
  pv.cab_y[1] = (scale_y(lv.p2y) - assets::level_format::kCabCentreY) >> 5;
  pv.water_row = std::min(scale_y(lv.water), assets::level_format::kWaterLimit) >> 5;
  return pv;
}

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

bool build_levels(const std::filesystem::path& dir, LevelBlocks& out, std::string& error, const LevelArt* art) {
  CheckedLevels checked;
  if (!check_levels(dir, art, checked, error)) return false;
  const std::vector<LevelSource>& levels = checked.levels;
  const LevelLists& lists = checked.lists;
  out.notes = checked.notes;

  Image im;
  im.word(0);  // one-player list
  im.word(0);  // team list
  im.word(0);  // shared fruit list
  const size_t one_list = im.here();
  im.patch(assets::level_format::kOnePlayerListRef, static_cast<int>(one_list));
  for (size_t k = 0; k < lists.one.size(); ++k) im.word(0);
  im.word(assets::level_format::kEndMark);
  const size_t team_list = im.here();
  im.patch(assets::level_format::kTeamListRef, static_cast<int>(team_list));
  for (size_t k = 0; k < lists.team.size(); ++k) im.word(0);
  im.word(assets::level_format::kEndMark);
  const size_t fruit_list = im.here();
  im.patch(assets::level_format::kFruitListRef, static_cast<int>(fruit_list));
  for (int f : kFruitOrder) im.word(kFruit1 + kFruitStep * (f - 1));
  im.word(assets::level_format::kEndMark);

  std::vector<size_t> record_of(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSource& lv = levels[i];
    out.maps_used.push_back(lv.map);
    out.previews.push_back(preview(lv));
    // A level held back from the team list is in no list yet: no record.
    if (!lv.one && std::find(lists.team.begin(), lists.team.end(), i) == lists.team.end()) continue;
    const size_t record = im.here();
    record_of[i] = record;
    for (int k = 0; k < assets::level_format::kRecordBytes; ++k) im.byte(0);
    const size_t platforms = im.here();
    for (const LevelSource::Platform& p : lv.platforms) {
      for (int v : {p.x_left, p.x_right, p.y, p.appear_x, p.wait_x, p.anchor_x, p.label, 0}) im.word(v);
    }
    im.word(assets::level_format::kEndMark);
    std::vector<size_t> routes;
    for (const LevelSource::Cargo& c : lv.cargo) {
      if (c.kind == kStone) {
        routes.push_back(0);
        continue;
      }
      routes.push_back(im.here());
      for (int v : c.route) im.word(v);
      im.word(assets::level_format::kEndMark);
    }
    const size_t cargo = im.here();
    for (size_t k = 0; k < lv.cargo.size(); ++k) {
      const LevelSource::Cargo& c = lv.cargo[k];
      im.word(c.kind);
      im.word(c.kind == kStone ? c.home : 0);
      im.word(static_cast<int>(routes[k]));
    }
    im.word(assets::level_format::kEndMark);
    const size_t creatures = im.here();
    for (const LevelSource::Creature& c : lv.creatures) {
      im.word(c.kind);
      for (int v : c.words) im.word(v == -1 && c.kind == kTree ? static_cast<int>(fruit_list) : v);
    }
    im.word(assets::level_format::kEndMark);
    const size_t title = im.here();
    for (size_t t = 0; t < lv.title.size(); ++t) {
      im.byte(assets::text_code::kCentre);
      for (char ch : lv.title[t]) im.byte(ch);
      im.byte(t + 1 < lv.title.size() ? assets::text_code::kLine : assets::text_code::kEnd);
    }
    // The record itself.
    std::vector<uint8_t> r(assets::level_format::kRecordBytes, 0);
    auto put = [&](int at, int v) {
      r[at] = static_cast<uint8_t>(v);
      r[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(assets::level_record::kMapOffset, assets::map_offset(lv.map));
    put(assets::level_record::kPlatformList, static_cast<int>(platforms));
    put(assets::level_record::kCargoList, static_cast<int>(cargo));
    put(assets::level_record::kCreatureList, static_cast<int>(creatures));
    r[assets::level_record::kRoutesLeft] = static_cast<uint8_t>(lv.routes_left);
    put(assets::level_record::kTitle, static_cast<int>(title));
    r[assets::level_record::kWind] = static_cast<uint8_t>(lv.wind);
    put(assets::level_record::kStart1X, lv.p1x);
    put(assets::level_record::kStart1Y, lv.p1y);
    put(assets::level_record::kStart2X, lv.p2x);
    put(assets::level_record::kStart2Y, lv.p2y);
    put(assets::level_record::kWaterLevel, lv.water);
    put(assets::level_record::kWaterSpeed, lv.water_speed);
    r[assets::level_record::kReserved] = static_cast<uint8_t>(lv.reserved);
    std::copy(r.begin(), r.end(), im.bytes.begin() + static_cast<std::ptrdiff_t>(record));
  }
  for (size_t k = 0; k < lists.one.size(); ++k) im.patch(one_list + 2 * k, static_cast<int>(record_of[lists.one[k]]));
  for (size_t k = 0; k < lists.team.size(); ++k)
    im.patch(team_list + 2 * k, static_cast<int>(record_of[lists.team[k]]));
  if (im.here() > 0xFFFF) return error = "level data beyond 64 KiB", false;
  out.image = std::move(im.bytes);

  for (const auto& [list, is_team] : {std::pair{&lists.one, false}, std::pair{&lists.team, true}}) {
    auto& bytes = is_team ? out.team_passwords : out.one_player_passwords;
    bytes.clear();
    for (size_t i : *list) {
      const std::string& p = is_team ? levels[i].team_password : levels[i].password;
      bytes.insert(bytes.end(), p.begin(), p.end());
      bytes.push_back(assets::password_list::kPasswordEnd);
    }
    bytes.push_back(assets::password_list::kListEnd);
  }
  out.one_player_levels = static_cast<int>(lists.one.size());
  out.team_levels = static_cast<int>(lists.team.size());
  return true;
}

}  // namespace assetc
