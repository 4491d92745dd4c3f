/*
 * Hands a list line back byte for byte, without decoding.
 */
#include "common/ListText.h"

namespace velmora {

std::string ListLineAsName(std::string line) { return line; }

} // namespace velmora
