// How the presenters show what the rotation layer has to tell the user.
#pragma once

#include "common/Services.h"
#include "rotation/Notice.h"

namespace velmora {

// Shows each notice, in order, as a message box with an OK button.
inline void ShowNotices(const Notices& notices, Services& services) {
    for (const Notice& notice : notices)
        services.messages->Show(notice.text, notice.caption, MessageButtons::Ok, notice.icon);
}

} // namespace velmora
