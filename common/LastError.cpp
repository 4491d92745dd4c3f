#include "common/LastError.h"

namespace velmora {

void ReportLastError(Services& services) {
    const int code = services.errors->LastErrorCode();
    const std::string text = services.errors->ErrorText(code);
    services.messages->Show(text, services.appName, MessageButtons::Ok, MessageIcon::Exclamation);
}

} // namespace velmora
