/*
 * Turns the last system error, or the shell's own explanation when it has one, into a notice and
 * shows it.
 */
#include "common/LastError.h"

namespace velmora {

Notice LastErrorNotice(Services& services) {
    // Read before anything else, since later calls could replace the error.
    const int code = services.errors->LastErrorCode();
    return {services.errors->ErrorText(code), services.appName, MessageIcon::Exclamation};
}

void ReportLastError(Services& services) { ShowNotices({LastErrorNotice(services)}, services); }

void ReportShellFailure(Services& services) {
    const std::string text = services.shell->FailureText();
    if (text.empty()) {
        ReportLastError(services);
        return;
    }
    ShowNotices({{text, services.appName, MessageIcon::Exclamation}}, services);
}

} // namespace velmora
