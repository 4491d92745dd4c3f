// The lock screen's picture on Windows 10 and later:
// Windows.System.UserProfile.LockScreen.SetImageFileAsync through the
// Windows Runtime, reached by RoGetActivationFactory from combase.dll at
// run time (so that older systems still start velmora). The image the lock
// screen showed before the first picture (LockScreen.OriginalImageFile,
// when it is a file) is named in %LOCALAPPDATA%\Velmora\lockscreen-before
// for Restore. Where the class does not exist (older Windows, Wine) it
// says so once per run and changes nothing.
#pragma once

#include "common/Platform.h"

#include <string>

namespace velmora::win32 {

class WinRtLockScreen final : public LockScreenSetter {
public:
    // `messages` shows the one message of a run that cannot set it;
    // `keptFile` names the file of the earlier image.
    WinRtLockScreen(MessageBoxes& messages, std::string keptFile);

    void Show(const std::string& path) override;
    void Restore() override;

    // The message shown where the system has no lock-screen class.
    static constexpr char kUnavailableText[] =
        "The lock screen picture cannot be set on this system: it offers no "
        "Windows.System.UserProfile.LockScreen (Windows 10 or later has it). Nothing was changed.";

private:
    void Tell(const std::string& text);

    MessageBoxes& messages_;
    std::string keptFile_;
    bool told_ = false;
};

} // namespace velmora::win32
