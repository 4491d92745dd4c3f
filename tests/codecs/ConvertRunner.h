// Runs the built velmora-convert program as a child process (POSIX).
#pragma once

#include "tests/support/TempDir.h"

#include <string>
#include <vector>

namespace velmora {

struct RunResult {
    int exitCode = -1;
    std::string errors;
    std::string output;
};

// Runs velmora-convert with `args`; its output and errors go through files
// in `dir`.
RunResult RunConvert(const fakes::TempDir& dir, const std::vector<std::string>& args);

} // namespace velmora
