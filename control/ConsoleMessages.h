// Message boxes for velmora's command line: no window, so each message is
// written out as one paragraph, prefixed with its caption (by default to
// standard error). A question gets its "No" (or Cancel): nothing is done
// that asks first.
#pragma once

#include "common/Platform.h"

#include <functional>
#include <string>

namespace velmora {

class ConsoleMessages final : public MessageBoxes {
public:
    using Writer = std::function<void(const std::string& line)>;
    ConsoleMessages();
    explicit ConsoleMessages(Writer writer) : writer_(std::move(writer)) {}
    MessageAnswer Show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon icon) override;

private:
    Writer writer_;
};

} // namespace velmora
