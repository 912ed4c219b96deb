// Turns the current level's record into the round's tables.
#pragma once

namespace sky {

void build_level();

}  // namespace sky
