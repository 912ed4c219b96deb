// Packer for the "ICE!" block format: the cheapest parse over the format's
// real bit costs, found by dynamic programming over the matches that a
// bounded search of earlier positions finds (384 candidates a position).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

// The packed block, or nullopt with a reason (data of 65536 bytes or more,
// or data the format cannot express).
std::optional<std::vector<uint8_t>> pack_ice(std::span<const uint8_t> data, std::string* error = nullptr);

}  // namespace tools
