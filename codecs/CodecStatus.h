// The outcome of reading or writing a picture: one typed value saying what
// happened, with the text the user is shown for it. Code decides by the
// outcome, never by the text (the texts name files and differ per reader).
#pragma once

#include <string>
#include <utility>

namespace velmora {

enum class CodecOutcome {
    Ok,
    // The picture was read; the file had a defect the reader worked around,
    // which the text describes.
    Tolerated,
    // Failures: no picture was read, or no file was written.
    NoName,
    CannotOpen,
    // The file is not a picture of the format its reader decodes.
    NotAPicture,
    // A picture of the format in a variant the reader does not decode (a
    // compression, a pixel depth, a version).
    Unsupported,
    // The file ended, or could not be read, before the picture was complete.
    Truncated,
    // The picture's data contradicts itself.
    Corrupt,
    // The picture is beyond the size the codecs hold (kMaxPixelCount).
    TooLarge,
    OutOfMemory,
    // The file to write could not be created.
    CannotCreate,
    // Writing the file failed part way (a full disk); nothing was replaced.
    WriteFailed,
};

class CodecStatus {
public:
    // Ok, with no text.
    CodecStatus() = default;
    CodecStatus(CodecOutcome outcome, std::string text) : outcome_(outcome), text_(std::move(text)) {}

    CodecOutcome Outcome() const { return outcome_; }
    // What the user is shown; empty when Ok.
    const std::string& Text() const { return text_; }

    bool IsOk() const { return outcome_ == CodecOutcome::Ok; }
    bool IsTolerated() const { return outcome_ == CodecOutcome::Tolerated; }
    // No picture was read, or no file written.
    bool IsFailure() const { return !IsOk() && !IsTolerated(); }

private:
    CodecOutcome outcome_ = CodecOutcome::Ok;
    std::string text_;
};

} // namespace velmora
