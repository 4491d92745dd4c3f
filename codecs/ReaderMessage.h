// What a picture reader has to tell the user: one message box each. The
// readers only collect them; the program shows them (ShowReaderMessages), so
// every reader reports its failures the same way.
#pragma once

#include "common/Platform.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora {

struct ReaderMessage {
    ReaderMessage(std::string text, std::string caption = {}, MessageIcon icon = MessageIcon::None)
        : text(std::move(text)), caption(std::move(caption)), icon(icon) {}

    std::string text;
    // Empty: the box is captioned with the program's name.
    std::string caption;
    MessageIcon icon = MessageIcon::None;

    bool operator==(const ReaderMessage&) const = default;
};

using ReaderMessages = std::vector<ReaderMessage>;

// Shows each message in an OK box, in order; an empty caption becomes
// `programName`.
void ShowReaderMessages(const ReaderMessages& messages, MessageBoxes& boxes, const std::string& programName);

} // namespace velmora
