/*
 * Lays out checked levels as one block of bytes whose parts refer to each other by 16-bit offsets
 * from its start. Three words at the front lead to the one-player, team and fruit lists; the level
 * lists lead to fixed-size records, and each record to its platforms, cargo, creatures and title.
 * Offsets are known only once a part is placed, so space is reserved first and filled in later.
 * Previews and password lists are built beside the image from the same levels.
 */
#include "tools/compilers/assetc/level_blocks.h"

#include <algorithm>

#include "assets/sprite_format.h"
#include "assets/text_format.h"

namespace assetc {

namespace {

using namespace level_kind;
// The trees' shared fruit list: fruit kinds in the order they drop.
constexpr int kFruitOrder[] = {1, 9, 6, 8, 7, 2, 5, 4, 3};

// Gathers the values for drawing a level. Heights go through scale_y here, while the level's
// record keeps them unscaled. Shifting right by 5 turns pixels into cells of 32: a difference of
// 70 gives cell 2. The water height is capped before its shift, so the row cannot pass the one
// that kWaterLimit falls in.
LevelBlocks::Preview preview(const LevelSource& lv) {
  LevelBlocks::Preview pv{lv.file, lv.map, {}, {}, {}, 0, {}};
  using assets::level_format::scale_y;
  for (const LevelSource::Platform& p : lv.platforms)
    pv.platforms.push_back({p.x_left, p.x_right, scale_y(p.y), p.label, p.appear_x, p.wait_x, p.anchor_x});
  pv.cab_x[0] = (lv.p1x - assets::level_format::kCabCentreX) >> 5;
  pv.cab_y[0] = (scale_y(lv.p1y) - assets::level_format::kCabCentreY) >> 5;
  pv.cab_x[1] = (lv.p2x - assets::level_format::kCabCentreX) >> 5;
  pv.cab_y[1] = (scale_y(lv.p2y) - assets::level_format::kCabCentreY) >> 5;
  pv.water_row = std::min(scale_y(lv.water), assets::level_format::kWaterLimit) >> 5;
  pv.bubbles = bubble_places(lv);
  return pv;
}

// Growing buffer of bytes and low-byte-first words. Places in it are kept as offsets, since
// appending may move the storage.
class Image {
 public:
  std::vector<uint8_t> bytes;
  size_t here() const { return bytes.size(); }
  // Keeps the low 16 bits, so -1 is stored as FF FF.
  void word(int v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  void byte(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
  // Overwrites a word that must already have been appended; it never grows the buffer.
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
  // One placeholder per level, filled after the loop below has placed the records.
  for (size_t k = 0; k < lists.one.size(); ++k) im.word(0);
  im.word(assets::level_format::kEndMark);
  const size_t team_list = im.here();
  im.patch(assets::level_format::kTeamListRef, static_cast<int>(team_list));
  for (size_t k = 0; k < lists.team.size(); ++k) im.word(0);
  im.word(assets::level_format::kEndMark);
  const size_t fruit_list = im.here();
  im.patch(assets::level_format::kFruitListRef, static_cast<int>(fruit_list));
  // Kinds count from 1, so kind 1 is stored as kFruit1 itself and kind 9 as kFruit1 + 8 *
  // kFruitStep.
  for (int f : kFruitOrder) im.word(kFruit1 + kFruitStep * (f - 1));
  im.word(assets::level_format::kEndMark);

  std::vector<size_t> record_of(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelSource& lv = levels[i];
    // Done ahead of the skip below, so these two take an entry for each level, even one without a
    // record.
    out.maps_used.push_back(lv.map);
    out.previews.push_back(preview(lv));
    // A level held back from the team list is in no list yet: no record.
    if (!lv.one && std::find(lists.team.begin(), lists.team.end(), i) == lists.team.end()) continue;
    const size_t record = im.here();
    record_of[i] = record;
    // Holds the record's place ahead of its lists, whose offsets are not known yet.
    for (int k = 0; k < assets::level_format::kRecordBytes; ++k) im.byte(0);
    const size_t platforms = im.here();
    for (const LevelSource::Platform& p : lv.platforms) {
      // Eight words, 16 bytes, per platform, the last one zero.
      for (int v : {p.x_left, p.x_right, p.y, p.appear_x, p.wait_x, p.anchor_x, p.label, 0}) im.word(v);
    }
    im.word(assets::level_format::kEndMark);
    std::vector<size_t> routes;
    for (const LevelSource::Cargo& c : lv.cargo) {
      if (c.kind == kStone) {
        // A stone has no route; the 0 keeps routes in step with lv.cargo for the loop that writes
        // the cargo list.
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
      // In a tree's words, -1 stands for the shared fruit list and becomes its offset. In other
      // creatures it is written unchanged.
      for (int v : c.words) im.word(v == -1 && c.kind == kTree ? static_cast<int>(fruit_list) : v);
    }
    im.word(assets::level_format::kEndMark);
    const size_t title = im.here();
    for (size_t t = 0; t < lv.title.size(); ++t) {
      im.byte(assets::text_code::kCentre);
      for (char ch : lv.title[t]) im.byte(ch);
      // Two title lines give centre, text, line, centre, text, end.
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
    // Fills the space reserved at the start of this round; the image keeps its length.
    std::copy(r.begin(), r.end(), im.bytes.begin() + static_cast<std::ptrdiff_t>(record));
  }
  // Entries are two bytes wide, so entry 3 lies 6 bytes into its list.
  for (size_t k = 0; k < lists.one.size(); ++k) im.patch(one_list + 2 * k, static_cast<int>(record_of[lists.one[k]]));
  for (size_t k = 0; k < lists.team.size(); ++k)
    im.patch(team_list + 2 * k, static_cast<int>(record_of[lists.team[k]]));
  // Offsets were cut to 16 bits as they were written; this limit ensures that none lost its high
  // bits.
  if (im.here() > 0xFFFF) return error = "level data beyond 64 KiB", false;
  out.image = std::move(im.bytes);

  // Passwords follow the order of the level lists, so the same index finds a level and its
  // password. An empty list yields just kListEnd.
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
