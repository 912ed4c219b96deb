// No heap allocation in the frames of a round, on every level that exists, one test a level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "display/video.h"
#include "game_levels.h"
#include "input/keyboard.h"
#include "play/round_loop.h"
#include "program_fixture.h"
#include "state/game_state.h"

namespace {
// Raised just around the measured frames. Flag and count are both thread_local, so what another
// thread allocates meanwhile is left out.
thread_local bool counting = false;
thread_local long allocations = 0;

// Both replaced operator new forms end here. A request for 0 bytes asks malloc for 1, because
// malloc(0) may return null while operator new has to return a usable pointer or throw.
void* allocate(std::size_t n) {
  if (counting) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
// The memory came from malloc, so all four delete forms must give it back with free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using sky::game;

class RoundAllocation : public test::ProgramTest, public ::testing::WithParamInterface<test::GameLevel> {};

TEST_P(RoundAllocation, NoneInAnyFrameOfARound) {
  const test::GameLevel& l = GetParam();
  const uint16_t players = static_cast<uint16_t>(l.players);
  play_screen(true);
  game.player_count = players;
  ASSERT_LT(l.level, game.level_count[players - 1]) << test::level_name(l);
  game.level_index = l.level;
  game.lives = 3;
  game.multiplier = 1;
  leaving_intros(sky::start_level);
  using K = sky::ControlState::Kind;
  long frames = 0;
  counting = true;
  allocations = 0;
  // Climb and drift to the right and back, so that the cabs meet what the level holds.
  for (; frames < 3000; ++frames) {
    for (int p = 0; p < players; ++p) {
      // Up is released on each third frame. Right is held in frames 0 to 399, left in 400 to 799,
      // then right again; fire is down for single frames: 100, 300, 500 and so on.
      game.per_level.controls.at(K::kUp, p) = (frames % 3 != 0) ? 0xFF : 0;
      game.per_level.controls.at(K::kRight, p) = (frames / 400) % 2 == 0 ? 0xFF : 0;
      game.per_level.controls.at(K::kLeft, p) = (frames / 400) % 2 == 1 ? 0xFF : 0;
      game.per_level.controls.at(K::kFire, p) = (frames % 200 == 100) ? 0xFF : 0;
    }
    if (!sky::round_frame()) break;
  }
  // Lowered before the checks, whose failure messages allocate.
  counting = false;
  EXPECT_EQ(allocations, 0) << test::level_name(l) << " of mode " << players << ", " << frames << " frames";
  // A round that ended at once would pass the check above with hardly a frame measured.
  EXPECT_GT(frames, 100);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, RoundAllocation, ::testing::ValuesIn(test::game_levels()),
                         test::level_test_name_of);

}  // namespace
