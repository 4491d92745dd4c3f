#include "common/LastError.h"

namespace velmora {

Notice LastErrorNotice(Services& services) {
    const int code = services.errors->LastErrorCode();
    return {services.errors->ErrorText(code), services.appName, MessageIcon::Exclamation};
}

void ReportLastError(Services& services) { ShowNotices({LastErrorNotice(services)}, services); }

} // namespace velmora
