/*
 * Carries out commands within the calling process: the Linux services are made on first demand,
 * and output is flushed as it is written.
 */
#include "frontend/qt-velmora/QtCommandPlatform.h"

#include "uidata/Resources.h"

#include <cstdio>

namespace velmora {

Services& QtCommandPlatform::LocalServices(MessageBoxes& console) {
    // Later calls return the same services, so only the first call's console is used.
    if (!services_) {
        services_ = linux_desktop::MakeLinuxServices(
            console, nullptr,
            [this](const linux_desktop::WallpaperProblem& problem) {
                PrintError("velmora: " + linux_desktop::WallpaperProblemText(problem) + "\n");
            },
            kAppName);
    }
    return services_->Get();
}

void QtCommandPlatform::FinishChanges() {
    // If LocalServices was never called there is nothing to wait for.
    if (services_) services_->WaitUntilIdle();
}

void QtCommandPlatform::Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void QtCommandPlatform::PrintError(const std::string& text) {
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace velmora
