/*
 * Builds the status of a picture read: an empty one for success, otherwise the outcome with a
 * message that ends in a sentence picked by Reason.
 */
#include "codecs/DecodeFailure.h"

namespace velmora {

namespace {

const char* Reason(CodecOutcome outcome) {
    switch (outcome) {
    case CodecOutcome::CannotOpen:
        return "The file cannot be opened.";
    case CodecOutcome::NotAPicture:
        return "The file is not a picture of this kind.";
    case CodecOutcome::Truncated:
        return "The file ends before the picture does.";
    case CodecOutcome::Corrupt:
        return "The picture data is damaged.";
    case CodecOutcome::Unsupported:
        return "The picture uses a feature this reader does not support.";
    case CodecOutcome::TooLarge:
        return "Picture too large.";
    case CodecOutcome::OutOfMemory:
        return "Out of memory.";
    // Outcomes without a case here, such as NoName or Tolerated, get this general sentence, so the
    // result is never null.
    default:
        return "The picture cannot be read.";
    }
}

} // namespace

CodecStatus DecodeStatus(const char* formatName, const std::string& path, CodecOutcome outcome) {
    // Success must leave before Reason, whose default would describe it as a failure.
    if (outcome == CodecOutcome::Ok) return {};
    const std::string verb = outcome == CodecOutcome::CannotOpen ? "Can't open " : "Can't read ";
    return {outcome, std::string(formatName) + " :\n" + verb + path + "\n" + Reason(outcome) + "\n"};
}

} // namespace velmora
