// The command line's way to a running velmora on a Linux desktop: the
// single-instance lock and socket, the Linux services for work done here,
// and standard output and error.
#pragma once

#include "control/CommandRunner.h"
#include "frontend/qt-velmora/SingleInstance.h"
#include "platform/linux/LinuxServices.h"

#include <QCoreApplication>

#include <memory>

namespace velmora {

class QtCommandPlatform final : public CommandPlatform {
public:
    QtCommandPlatform(int& argc, char** argv) : app_(argc, argv) {}

    bool InstanceRuns() override { return instance_.Lock() == SingleInstance::Outcome::AlreadyRuns; }
    std::optional<std::string> Ask(const ControlRequest& request, int timeoutMs) override {
        return instance_.Ask(request, timeoutMs);
    }
    bool WaitUntilEnded(int timeoutMs) override { return instance_.WaitUntilEnded(timeoutMs); }
    Services& LocalServices(MessageBoxes& console) override;
    void FinishChanges() override;
    void Print(const std::string& text) override;
    void PrintError(const std::string& text) override;

private:
    QCoreApplication app_;
    SingleInstance instance_;
    std::unique_ptr<linux_desktop::LinuxServices> services_;
};

} // namespace velmora
