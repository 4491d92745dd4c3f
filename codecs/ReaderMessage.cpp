/*
 * Walks the collected messages in order and hands each to the caller's MessageBoxes, filling in
 * missing captions.
 */
#include "codecs/ReaderMessage.h"

namespace velmora {

void ShowReaderMessages(const ReaderMessages& messages, MessageBoxes& boxes, const std::string& programName) {
    for (const ReaderMessage& message : messages)
        boxes.Show(message.text, message.caption.empty() ? programName : message.caption, MessageButtons::Ok,
                   message.icon);
}

} // namespace velmora
