// The program's level data image and sound blocks, as the asset compiler makes them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "assets/level_format.h"
#include "codec/sound_block.h"
#include "levels/level_data.h"

namespace {

using sky::LevelData;
using sky::LevelRecordView;
using sky::scale_time;
using sky::scale_y;

namespace lf = assets::level_format;
namespace kv = assets::kind_value;

// Copies out the record at position 0 of the list for 1 or 2 players. The references inside it
// stay offsets into the program image, so follow them with a LevelData of that same image.
std::array<uint8_t, lf::kRecordBytes> first_record(uint16_t player_count) {
  const LevelData data = LevelData::program();
  std::array<uint8_t, lf::kRecordBytes> r{};
  data.copy_record(data.level_record(player_count, 0), r.data());
  return r;
}

// Both lists must open with a record of the same values. The bytes left out of the table, 2 to 7,
// 10 and 11, are the references, which move whenever the image is laid out differently.
TEST(LevelData, FirstLevelRecordHoldsItsValues) {
  for (uint16_t mode : {1, 2}) {
    const auto r = first_record(mode);
    // Every byte but the four references.
    const std::vector<std::pair<int, uint8_t>> fixed = {
        {0, 0x40},  {1, 0x01},  {8, 0x01},  {9, 0x00},  {12, 0x00}, {13, 0x00}, {14, 0x14}, {15, 0x80}, {16, 0x0C},
        {17, 0x00}, {18, 0x08}, {19, 0x00}, {20, 0x08}, {21, 0xC0}, {22, 0x1C}, {23, 0x00}, {24, 0x00}, {25, 0x04}};
    for (const auto& [at, v] : fixed) EXPECT_EQ(r[at], v) << "mode " << mode << " byte " << at;
    const LevelRecordView v{r.data()};
    // Unaligned words at odd offsets.
    EXPECT_EQ(v.p1_start_y(), 3200);
    // Low byte first: 0xC0 at offset 21 and 0x1C at 22 make 0x1CC0, which is 7360.
    EXPECT_EQ(v.water_level(), 7360);
    // Cab corners and the water row as the level build makes them.
    EXPECT_EQ((v.p1_start_x() - 512) >> 5, 144);
    // 3200 scales by three quarters to 2400; less 320 is 2080, and 2080 / 32 = 65.
    EXPECT_EQ((scale_y(v.p1_start_y()) - 320) >> 5, 65);
    EXPECT_EQ((v.p2_start_x() - 512) >> 5, 48);
    EXPECT_EQ((scale_y(v.p2_start_y()) - 320) >> 5, 38);
    // 7360 scales to 5520, and 5520 / 32 = 172.5, which the shift cuts to 172.
    EXPECT_EQ(scale_y(v.water_level()) >> 5, 172);
    EXPECT_EQ(v.water_speed(), 0);
  }
}

TEST(LevelData, FirstLevelListsDecode) {
  const LevelData data = LevelData::program();
  const auto r = first_record(1);
  const LevelRecordView v{r.data()};

  struct Platform {
    int16_t x_left, x_right, surface_y, appear_x, wait_x, anchor_x;
    uint16_t label;
  };
  std::vector<Platform> platforms;
  // A negative left edge ends the list. Reads past the image give 0xFFFF, that is -1, so a list
  // without its end mark stops there too.
  for (uint32_t at = v.platform_list(); data.signed_word(at) >= 0; at += lf::kPlatformBytes) {
    platforms.push_back({data.signed_word(at), data.signed_word(at + 2), scale_y(data.signed_word(at + 4)),
                         data.signed_word(at + 6), data.signed_word(at + 8), data.signed_word(at + 10),
                         data.word(at + 12)});
  }
  // This has to stop the test on a mismatch, because the checks below index platforms 0 to 2
  // directly.
  ASSERT_EQ(platforms.size(), 3u);
  const Platform expect[] = {
      {208, 320, 36, 288, 256, 224, 1}, {0, 112, 84, 32, 48, 80, 2}, {64, 256, 156, 224, 192, 96, 3}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(platforms[i].x_left, expect[i].x_left);
    EXPECT_EQ(platforms[i].x_right, expect[i].x_right);
    EXPECT_EQ(platforms[i].surface_y, expect[i].surface_y);
    EXPECT_EQ(platforms[i].appear_x, expect[i].appear_x);
    EXPECT_EQ(platforms[i].wait_x, expect[i].wait_x);
    EXPECT_EQ(platforms[i].anchor_x, expect[i].anchor_x);
    EXPECT_EQ(platforms[i].label, expect[i].label);
  }

  // Cargo: two men with their routes, then the stone on platform 2.
  const uint32_t cargo = v.cargo_list();
  // The second argument is a byte offset within the entry, not a word index.
  auto entry = [&](int n, int word) { return data.word(cargo + n * lf::kCargoBytes + word); };
  EXPECT_EQ(entry(0, assets::cargo_entry::kKind), kv::kMan);
  EXPECT_EQ(entry(1, assets::cargo_entry::kKind), kv::kMan);
  EXPECT_EQ(entry(2, assets::cargo_entry::kKind), kv::kStone);
  EXPECT_EQ(entry(2, assets::cargo_entry::kHome), 2);
  EXPECT_EQ(entry(3, assets::cargo_entry::kKind), kv::kNone);
  // The stone's corner: anchor x less its hot x of 8, surface less its height of 11.
  EXPECT_EQ(platforms[2].anchor_x - 8, 88);
  EXPECT_EQ(platforms[2].surface_y - 11, 145);

  // Reads pairs of platform and scaled time, so a stored 100 comes back as 150. The closing
  // negative word is kept in the result, which makes the comparison check where the route ends as
  // well as its stops.
  auto route = [&](uint32_t at) {
    std::vector<int16_t> pairs;
    for (;; at += 4) {
      const int16_t p = data.signed_word(at);
      pairs.push_back(p);
      if (p < 0) break;
      pairs.push_back(scale_time(data.signed_word(at + 2)));
    }
    return pairs;
  };
  EXPECT_EQ(route(entry(0, assets::cargo_entry::kRoute)), (std::vector<int16_t>{0, 150, 2, 450, 1, 750, 0, 300, -1}));
  EXPECT_EQ(route(entry(1, assets::cargo_entry::kRoute)), (std::vector<int16_t>{1, 450, 0, 300, 2, 900, 1, 450, -1}));

  // One tree on platform 1, with the shared fruit list; corner 16 left of and 24 above its anchor.
  const uint32_t creatures = v.creature_list();
  EXPECT_EQ(data.word(creatures), kv::kTree);
  EXPECT_EQ(data.word(creatures + 2), 1);
  EXPECT_EQ(platforms[1].anchor_x - 16, 64);
  EXPECT_EQ(platforms[1].surface_y - 24, 60);
  // The length of a creature entry depends on its kind, so the step to the next one is asked for
  // by kind and doubled from words to bytes.
  EXPECT_EQ(data.word(creatures + 2u * lf::creature_entry_words(kv::kTree)), kv::kNone);
  const uint32_t fruit = data.word(creatures + 4);
  const int order[] = {1, 9, 6, 8, 7, 2, 5, 4, 3};
  for (int k = 0; k < kv::kFruits; ++k) EXPECT_EQ(data.word(fruit + 2u * k), kv::fruit(order[k])) << k;
  EXPECT_EQ(data.word(fruit + 2u * kv::kFruits), kv::kNone);

  const std::string title = "\xFEINTRODUCING\r\xFEPLATFORMS";
  // Runs one past the last character to check the closing zero as well.
  for (size_t i = 0; i <= title.size(); ++i) {
    EXPECT_EQ(data.byte(v.title() + static_cast<uint32_t>(i)), i < title.size() ? static_cast<uint8_t>(title[i]) : 0)
        << i;
  }
}

TEST(LevelData, ConversionsRoundAsTheShiftsDo) {
  EXPECT_EQ(scale_y(48), 36);
  EXPECT_EQ(scale_y(112), 84);
  EXPECT_EQ(scale_y(208), 156);
  EXPECT_EQ(scale_y(8128) >> 5, 190);
  // A quarter of -5 is -1.25, which the shift makes -2, and -5 + 2 = -3. Multiplying by 3 before
  // shifting would give -4.
  EXPECT_EQ(scale_y(-5), -3);  // the shift rounds the quarter towards minus infinity
  EXPECT_EQ(scale_time(100), 150);
  // Half of 101 is cut to 50, giving 151.
  EXPECT_EQ(scale_time(101), 151);
}

TEST(LevelData, ReadsOutsideTheImageEndLists) {
  const std::vector<uint8_t> image = {4, 0, 6, 0, 0xFF};  // list refs point past the end
  const LevelData data(image);
  // Both references, 4 and 6, lead to a word that reads 0xFFFF, so the list is empty from its
  // first entry.
  EXPECT_EQ(data.level_count(1), 0);
  EXPECT_EQ(data.word(4), 0xFFFF);  // its second byte lies past the end
  EXPECT_EQ(data.byte(100), 0xFF);
  std::array<uint8_t, 26> r{};
  // 26 bytes from 0xFFF0 run beyond 0xFFFF. An offset wrapped to 16 bits would come back to the
  // start of the image and show its 4, 0, 6, 0 here.
  data.copy_record(0xFFF0, r.data());
  for (uint8_t b : r) EXPECT_EQ(b, 0xFF);
}

TEST(SoundAssets, EveryBlockThatExistsReadsToItsEnd) {
  for (const assets::Block* block :
       {&assets::menu_music, &assets::level_music, &assets::ending_music, &assets::level_intro_jingle,
        &assets::game_over_jingle, &assets::bird_cry, &assets::bird_flight, &assets::dino_blow, &assets::item_appears,
        &assets::stone_drop}) {
    // A block of size 0 has no data to decode and is passed over.
    if (block->size == 0) continue;
    const auto layout = codec::read_sound_block(block->bytes());
    ASSERT_TRUE(layout.has_value());
    uint32_t at = layout->track;
    int events = 0;
    for (;; ++events) {
      const auto e = codec::decode_event(block->bytes(), at, 0, false);
      if (e.kind == codec::TrackEvent::Kind::kEnd) break;
      at += e.length;
      // Bounds the walk, since an event of length 0 would otherwise keep it in place forever.
      ASSERT_LT(events, 100000);
    }
    // The loop breaks before adding the end event's length, so the position still points at that
    // event.
    EXPECT_EQ(at, block->size - 1);  // the end event is the last byte
  }
}

}  // namespace
