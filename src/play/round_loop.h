// One game as a sequence of rounds, and the frame loop of a round.
#pragma once

namespace sky {

void run_game();
void start_level();

}  // namespace sky
