#include "codecs/DecodeFailure.h"

namespace velmora {

namespace {

const char* Reason(DecodeFailure failure) {
    switch (failure) {
    case DecodeFailure::None:
        return "No error.";
    case DecodeFailure::CannotOpen:
        return "The file cannot be opened.";
    case DecodeFailure::ReadError:
        return "The file cannot be read.";
    case DecodeFailure::NotThisFormat:
        return "The file is not a picture of this kind.";
    case DecodeFailure::CutOff:
        return "The file ends before the picture does.";
    case DecodeFailure::BadHeader:
        return "The picture's header is invalid.";
    case DecodeFailure::Damaged:
        return "The picture data is damaged.";
    case DecodeFailure::Unsupported:
        return "The picture uses a feature this reader does not support.";
    case DecodeFailure::TooLarge:
        return "Picture too large.";
    case DecodeFailure::OutOfMemory:
        return "Out of memory.";
    }
    return "Unknown error.";
}

} // namespace

std::string DecodeFailureText(const char* formatName, const std::string& path, DecodeFailure failure) {
    const std::string verb = failure == DecodeFailure::CannotOpen ? "Can't open " : "Can't read ";
    return std::string(formatName) + " :\n" + verb + path + "\n" + Reason(failure) + "\n";
}

} // namespace velmora
