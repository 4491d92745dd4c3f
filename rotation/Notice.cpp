/*
 * Reads the last error code once, then builds the notice from it.
 */
#include "rotation/Notice.h"

namespace velmora {

Notice LastErrorNotice(Services& services) {
    const int code = services.errors->LastErrorCode();
    return {services.errors->ErrorText(code), services.appName, MessageIcon::Exclamation};
}

} // namespace velmora
