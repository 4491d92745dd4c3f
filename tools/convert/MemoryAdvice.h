// How velmora-convert asks the system to back large pixel blocks.
#pragma once

#include <cstddef>

namespace velmora {

// Asks for transparent huge pages over the 2 MB-aligned part of the block
// (Linux); elsewhere does nothing. Filling a multi-megabyte picture then
// takes a few page faults instead of thousands.
void AdviseHugePages(void* block, std::size_t bytes);

} // namespace velmora
