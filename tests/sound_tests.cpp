// The sound system on the emulated PC: timer service, FM driver, sequencer
// and the sound calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/bios.h"
#include "program_fixture.h"
#include "sound/opl_driver.h"
#include "sound/sequencer.h"
#include "sound/sound.h"
#include "sound/timer_service.h"

namespace {

using sky::timer_service;

int g_fast_calls = 0;
int g_slow_calls = 0;
void fast_client() { ++g_fast_calls; }
void slow_client() { ++g_slow_calls; }

uint32_t bios_ticks(pc::Machine& m) {
  return m.peek16(pc::bda::kSegment, pc::bda::kTicks) |
         static_cast<uint32_t>(m.peek16(pc::bda::kSegment, pc::bda::kTicks + 2)) << 16;
}

class TimerServiceTest : public test::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    g_fast_calls = g_slow_calls = 0;
  }
  // Machine time passes with interrupts enabled.
  void run_for(pc::Nanos ns) {
    const pc::Nanos end = m().now() + ns;
    while (m().now() < end) m().idle();
  }
};

TEST_F(TimerServiceTest, AloneTheOldHandlerKeepsTheStandardRate) {
  sky::timer_install();
  const uint64_t writes = m().pit().reload_writes();
  const uint32_t ticks = bios_ticks(m());
  run_for(10 * pc::kNanosPerSecond);
  EXPECT_EQ(m().pit().reload_writes(), writes) << "the interval timer is never reprogrammed";
  EXPECT_NEAR(static_cast<double>(bios_ticks(m()) - ticks), 182.065, 1.0);
  sky::timer_install();  // a second call does nothing
  EXPECT_EQ(timer_service.last_slot, 0);
}

TEST_F(TimerServiceTest, ClientsAreCalledAtTheirOwnPeriods) {
  sky::timer_install();
  const uint16_t fast = sky::timer_add_client(fast_client, 1421);
  sky::timer_add_client(slow_client, 119275);
  EXPECT_NE(fast, 0);
  run_for(pc::kNanosPerSecond / 10);  // the first interval is still the standard one
  g_fast_calls = g_slow_calls = 0;
  const uint32_t ticks = bios_ticks(m());
  EXPECT_EQ(m().pit().period(), 1421u);
  run_for(20 * pc::kNanosPerSecond);
  const double interrupts = 20.0 * 1193182 / 1421;
  EXPECT_NEAR(g_fast_calls, interrupts, 3);
  // The fade clock about every 84th interrupt, the old handler about every 46th.
  EXPECT_NEAR(interrupts / g_slow_calls, 84.0, 1.0);
  EXPECT_NEAR(interrupts / (bios_ticks(m()) - ticks), 46.1, 0.5);
}

TEST_F(TimerServiceTest, RemovingTheNewestClientLeavesTheOthersInPlace) {
  sky::timer_install();
  const uint16_t fast = sky::timer_add_client(fast_client, 1421);
  const uint16_t slow = sky::timer_add_client(slow_client, 700);
  EXPECT_EQ(timer_service.next_period, 700u);
  sky::timer_remove_client(slow);
  EXPECT_EQ(timer_service.last_slot, 1);
  EXPECT_EQ(timer_service.slot_of_handle[fast], 1);
  EXPECT_EQ(timer_service.clients[1].callback, &fast_client);
  EXPECT_EQ(timer_service.next_period, 1421u);
  EXPECT_TRUE(timer_service.slot_of_handle[slow] & sky::kFreeHandle);
}

TEST_F(TimerServiceTest, RemovingAnOlderClientMovesTheLastIntoItsSlot) {
  sky::timer_install();
  const uint16_t fast = sky::timer_add_client(fast_client, 1421);
  const uint16_t slow = sky::timer_add_client(slow_client, 119275);
  sky::timer_remove_client(fast);
  EXPECT_EQ(timer_service.last_slot, 1);
  EXPECT_EQ(timer_service.slot_of_handle[slow], 1);
  EXPECT_EQ(timer_service.handle_of_slot[1], slow);
  EXPECT_EQ(timer_service.next_period, 65536u);
  // The free handle is given again, searching down from the new slot.
  EXPECT_EQ(sky::timer_add_client(fast_client, 2000), fast);
  sky::timer_set_period(fast, 1000);
  EXPECT_EQ(timer_service.next_period, 1000u);
}

TEST_F(TimerServiceTest, RemovalRestoresTheStandardRateAndVector) {
  const pc::FarPtr before = m().vector(8);
  sky::timer_install();
  sky::timer_add_client(fast_client, 1421);
  run_for(pc::kNanosPerSecond / 5);
  EXPECT_EQ(m().pit().period(), 1421u);
  sky::timer_remove();
  EXPECT_EQ(m().vector(8), before);
  EXPECT_EQ(m().pit().period(), 65536u);
  const int calls = g_fast_calls;
  run_for(pc::kNanosPerSecond / 5);
  EXPECT_EQ(g_fast_calls, calls) << "clients still registered are no longer called";
}

}  // namespace
