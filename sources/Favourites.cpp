/*
 * Copies a picture into a folder without taking a name already in use. CopyToFavourites tries the
 * names NumberedName builds until one is free, then streams the picture through ReplaceFileWith.
 * Failures come back as nullopt, with a cause for the caller who passed `error`.
 */
#include "sources/Favourites.h"

#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "common/Platform.h"

#include <cstdio>
#include <memory>

namespace velmora {

namespace {

std::string NameOf(const std::string& path) {
    std::size_t slash = path.size();
    while (slash > 0 && !IsDirSeparator(path[slash - 1])) --slash;
    return path.substr(slash);
}

// Taken numbers beyond this many mean something is wrong with the folder.
constexpr int kMostCopiesOfAName = 10000;

} // namespace

std::string NumberedName(const std::string& name, int number) {
    if (number <= 1) return name;
    // Only the last dot starts the ending, and a leading dot does not count: "a.tar.gz" becomes
    // "a.tar (2).gz", ".cover" becomes ".cover (2)".
    const std::size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ending = dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
    return stem + " (" + std::to_string(number) + ")" + ending;
}

std::optional<std::string> CopyToFavourites(const std::string& picture, const std::string& folder,
                                            std::error_code* error) {
    const auto fail = [&](std::errc cause) -> std::optional<std::string> {
        if (error) *error = std::make_error_code(cause);
        return std::nullopt;
    };
    if (KindOfFile(picture) != FileKind::Regular) return fail(std::errc::no_such_file_or_directory);
    if (!CreateFolders(folder, error)) return std::nullopt;
    const std::string name = NameOf(picture);
    std::string target;
    // Number 1 yields the plain name, so a suffix appears only when that is taken: with "sea.jpg"
    // and "sea (2).jpg" present, the copy becomes "sea (3).jpg".
    for (int number = 1; number <= kMostCopiesOfAName; ++number) {
        const std::string candidate = folder + kDirSeparator + NumberedName(name, number);
        if (KindOfFile(candidate) == FileKind::Missing) {
            target = candidate;
            break;
        }
    }
    if (target.empty()) return fail(std::errc::file_exists);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen(picture.c_str(), "rb"), &std::fclose);
    if (!source) {
        if (error) *error = LastSystemError();
        return std::nullopt;
    }
    ReplaceOptions options;
    options.permissionsFrom = picture;
    const ReplaceOutcome outcome = ReplaceFileWith(
        target,
        [&](FileSink& sink) {
            char buffer[65536];
            for (;;) {
                const std::size_t got = std::fread(buffer, 1, sizeof buffer, source.get());
                if (got > 0 && !sink.Write(buffer, got)) return false;
                // A short read means end of file or a read error, and ferror tells them apart, so
                // a half-read picture is not reported as a success. A file of exactly 65536 bytes
                // needs a second read, which gets 0 bytes and ends the loop.
                if (got < sizeof buffer) return std::ferror(source.get()) == 0;
            }
        },
        options, error);
    if (outcome != ReplaceOutcome::Replaced) return std::nullopt;
    return target;
}

} // namespace velmora
