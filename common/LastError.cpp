#include "common/LastError.h"

namespace velmora {

void ReportLastError(Services& services) {
    const int code = services.errors->LastErrorCode();
    const std::string text = services.errors->ErrorText(code);
    services.messages->Show(text, services.appName, MessageButtons::Ok, MessageIcon::Exclamation);
}

void ReportShellFailure(Services& services) {
    const std::string text = services.shell->FailureText();
    if (text.empty()) {
        ReportLastError(services);
        return;
    }
    services.messages->Show(text, services.appName, MessageButtons::Ok, MessageIcon::Exclamation);
}

} // namespace velmora
