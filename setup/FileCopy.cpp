/*
 * Streams a regular file into ReplaceFileWith in blocks of 64 KB, so a large file is never held in
 * memory whole.
 */
#include "setup/FileCopy.h"

#include "common/AtomicFile.h"
#include "common/FileOps.h"

#include <cstdio>

namespace velmora {

bool CopyFileReplacing(const std::string& source, const std::string& target) {
    if (KindOfFile(source) != FileKind::Regular) return false;
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (in == nullptr) return false;
    const auto copyBytes = [in](FileSink& sink) {
        char buffer[65536];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            if (!sink.Write(buffer, got)) return false;
        // fread returns 0 both at the end and on an error; without this check a half-read source
        // would replace the target.
        return std::ferror(in) == 0;
    };
    ReplaceOptions options;
    options.permissionsFrom = source;
    const bool copied = ReplaceFileWith(target, copyBytes, options) == ReplaceOutcome::Replaced;
    std::fclose(in);
    return copied;
}

} // namespace velmora
