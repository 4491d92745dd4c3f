#include "setup/FileCopy.h"

#include <filesystem>
#include <system_error>

namespace velmora {

bool CopyFileReplacing(const std::string& source, const std::string& target) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_regular_file(fs::path(source), error)) return false;
    const fs::path partial = fs::path(target + ".part");
    if (!fs::copy_file(fs::path(source), partial, fs::copy_options::overwrite_existing, error)) {
        fs::remove(partial, error);
        return false;
    }
    fs::rename(partial, fs::path(target), error);
    if (error) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return false;
    }
    return true;
}

} // namespace velmora
