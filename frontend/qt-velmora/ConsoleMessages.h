// Message boxes for velmora's command line: no window, so each message is
// written to standard error as one paragraph, prefixed with its caption. A
// question gets its "No" (or Cancel): nothing is done that asks first.
#pragma once

#include "common/Platform.h"

#include <cstdio>

namespace velmora {

class ConsoleMessages final : public MessageBoxes {
public:
    explicit ConsoleMessages(std::FILE* out = stderr) : out_(out) {}
    MessageAnswer Show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon icon) override;

private:
    std::FILE* out_;
};

} // namespace velmora
