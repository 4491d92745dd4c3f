// The lock screen's picture on Linux, through the keys of LockScreenKeys.h.
// Before the first picture is written, each key's value is kept in
// $XDG_DATA_HOME/velmora/lockscreen-before, so that Restore puts it back
// even in a later run; Restore then removes that file.
#pragma once

#include "common/Platform.h"
#include "platform/linux/LockScreenKeys.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace velmora::linux_desktop {

class LinuxLockScreen final : public LockScreenSetter {
public:
    // `onFirstProblem` hears, once per run, that a key could not be written
    // (its tools missing or failing).
    using ProblemHandler = std::function<void(const std::string& text)>;

    LinuxLockScreen();
    // For tests: a fixed session and file of earlier values.
    LinuxLockScreen(SessionInfo session, std::string keptFile);

    void SetProblemHandler(ProblemHandler handler) { onFirstProblem_ = std::move(handler); }

    void Show(const std::string& path) override;
    void Restore() override;

    static constexpr std::chrono::milliseconds kTimeLimit{5000};

private:
    DesktopKind Desktop() const;
    // Writes `value` to `key`; false when no way worked.
    bool Write(LockKey key, const std::string& value) const;
    void Tell(const std::string& text);

    std::optional<SessionInfo> session_;
    std::string keptFile_;
    ProblemHandler onFirstProblem_;
    bool told_ = false;
};

// The text of the kept values (one "name<TAB>value" line per key) and back.
std::string KeptValuesText(const std::vector<std::pair<std::string, std::string>>& values);
std::vector<std::pair<std::string, std::string>> ParseKeptValues(const std::string& text);

} // namespace velmora::linux_desktop
