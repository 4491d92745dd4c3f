/*
 * Prints each message to the stream given at construction and answers at once from the kind of
 * buttons, without reading any input.
 */
#include "frontend/qt-velmora/ConsoleMessages.h"

#include <string>

namespace velmora {

MessageAnswer ConsoleMessages::Show(const std::string& text, const std::string& caption,
                                    MessageButtons buttons, MessageIcon) {
    std::string shown;
    // Carriage returns are dropped, so "a\r\nb" is printed as "a\nb".
    for (const char c : text)
        if (c != '\r') shown += c;
    std::fprintf(out_, "%s: %s\n", caption.c_str(), shown.c_str());
    std::fflush(out_);
    switch (buttons) {
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    default:
        return MessageAnswer::Ok;
    }
}

} // namespace velmora
