// Telling the user why a system call failed.
#pragma once

#include "common/Notice.h"
#include "common/Services.h"

namespace velmora {

// Shows the system's text for the last system error in an exclamation box
// with an OK button, captioned with the application's name. Call it right
// after the failed call. An error without text gives an empty box.
void ReportLastError(Services& services);

// The same text as a notice (captioned with the application's name, with an
// exclamation icon), for a layer that hands its notices back. Take it right
// after the failed call.
Notice LastErrorNotice(Services& services);

// After a Shell call returned false: what the shell has to say of it
// (Shell::FailureText) in the same box, else the last system error.
void ReportShellFailure(Services& services);

} // namespace velmora
