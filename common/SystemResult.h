// How the file operations end: a failure leaves the last system error in
// `error` (when given) and returns false; a success clears `error`.
#pragma once

#include "common/FileOps.h"

#include <system_error>

namespace velmora {

inline bool ReportFailure(std::error_code* error) {
    if (error) *error = LastSystemError();
    return false;
}

inline bool ReportSuccess(std::error_code* error) {
    if (error) error->clear();
    return true;
}

} // namespace velmora
