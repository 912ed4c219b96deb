// One game as a sequence of rounds, and the frame loop of a round.
#pragma once

namespace sky {

void run_game();
void start_level();
// One frame of a round; false once its fade-out has finished.
bool round_frame();

}  // namespace sky
