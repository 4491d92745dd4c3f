/*
 * Writes a message box as text through the writer and answers it at once, so that a command never
 * waits for a person.
 */
#include "control/ConsoleMessages.h"

#include <cstdio>

namespace velmora {

ConsoleMessages::ConsoleMessages()
    : writer_([](const std::string& line) {
          std::fputs(line.c_str(), stderr);
          std::fflush(stderr);
      }) {}

MessageAnswer ConsoleMessages::Show(const std::string& text, const std::string& caption,
                                    MessageButtons buttons, MessageIcon) {
    std::string shown;
    // Carriage returns are dropped: "a\r\nb" is written as "a\nb".
    for (const char c : text)
        if (c != '\r') shown += c;
    writer_(caption + ": " + shown + "\n");
    switch (buttons) {
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    case MessageButtons::OkCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    }
    // A button set not listed above is answered like a plain notice.
    return MessageAnswer::Ok;
}

} // namespace velmora
