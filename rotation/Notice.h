// What an operation of the rotation layer has to tell the user. The layer
// shows nothing itself: it hands its notices back, in the order they arose,
// and the presenter that called it shows each one as an OK message box (see
// dialogs/ShowNotices.h). A caller without a screen (the command line) may
// print them or leave them.
#pragma once

#include "common/Services.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora {

struct Notice {
    std::string text;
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

// The system's text for the last system error, captioned with the
// application's name, with an exclamation icon: what ReportLastError shows.
// Take it right after the failed call.
Notice LastErrorNotice(Services& services);

// Appends `more` to `notices`.
inline void Append(Notices& notices, Notices more) {
    for (Notice& notice : more) notices.push_back(std::move(notice));
}

} // namespace velmora
