// What an operation has to tell the user: one OK message box each. The
// layers below the front ends show nothing themselves: a picture reader, the
// image list or the schedule hands its notices back, in the order they
// arose, and the presenter that called it shows them (ShowNotices). A caller
// without a screen (the command line) may print them or leave them.
#pragma once

#include "common/Services.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora {

struct Notice {
    Notice(std::string text = {}, std::string caption = {}, MessageIcon icon = MessageIcon::None)
        : text(std::move(text)), caption(std::move(caption)), icon(icon) {}

    std::string text;
    // Empty: the box is captioned with the application's name.
    std::string caption;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const Notice&) const = default;
};

using Notices = std::vector<Notice>;

// A result together with what the user is to be told about it.
template <class T>
struct Outcome {
    T value{};
    Notices notices;
};

// Appends `more` to `notices`.
inline void Append(Notices& notices, Notices more) {
    for (Notice& notice : more) notices.push_back(std::move(notice));
}

// Shows each notice, in order, as a message box with an OK button; an empty
// caption becomes `appName`.
inline void ShowNotices(const Notices& notices, MessageBoxes& boxes, const std::string& appName) {
    for (const Notice& notice : notices)
        boxes.Show(notice.text, notice.caption.empty() ? appName : notice.caption, MessageButtons::Ok,
                   notice.icon);
}

inline void ShowNotices(const Notices& notices, Services& services) {
    ShowNotices(notices, *services.messages, services.appName);
}

} // namespace velmora
