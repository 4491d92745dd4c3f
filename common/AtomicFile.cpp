/*
 * Replaces files by way of a uniquely named neighbour that is renamed over the target, and reads
 * regular files whole. ReplaceFileWith settles the real target and its kind, then hands over to
 * the per-system steps, which call back into the naming helpers and Fail here. The names carry the
 * writer's process id, so a later replacement can tell leftovers of a dead writer from files still
 * being written.
 */
#include "common/AtomicFile.h"

#include "common/AtomicFileSteps.h"
#include "common/FileOps.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace atomic_file {

std::string BaseName(const std::string& path) {
    // Scans back to the last separator; a path ending in one gives an empty name.
    std::size_t start = path.size();
    while (start > 0 && !IsDirSeparator(path[start - 1])) --start;
    return path.substr(start);
}

unsigned long WriterOf(std::string_view name, std::string_view target) {
    // The check guarantees digits followed by a dash, so the conversion stops at that dash: for
    // target "a.bmp", the name "a.bmp.tmp-412-3" gives 412.
    if (!IsReplacementName(name, target)) return 0;
    const std::string digits(name.substr(target.size() + kReplacementMarker.size()));
    return std::strtoul(digits.c_str(), nullptr, 10);
}

std::string NewReplacementName(const std::string& target, unsigned long processId) {
    // The process id keeps processes apart and the atomic counter keeps threads of one process
    // apart.
    static std::atomic<unsigned> counter{0};
    return target + std::string(kReplacementMarker) + std::to_string(processId) + "-" +
           std::to_string(counter.fetch_add(1));
}

ReplaceOutcome Fail(ReplaceOutcome outcome, const std::error_code& cause, std::error_code* error) {
    if (error) *error = cause;
    SetLastSystemError(cause);
    return outcome;
}

} // namespace atomic_file

using namespace atomic_file;

bool IsReplacementName(std::string_view name, std::string_view target) {
    // At least one character must follow the marker; this also keeps the substr positions below
    // within the name.
    if (name.size() <= target.size() + kReplacementMarker.size()) return false;
    if (name.substr(0, target.size()) != target) return false;
    if (name.substr(target.size(), kReplacementMarker.size()) != kReplacementMarker) return false;
    // "<pid>-<counter>": digits, one dash, digits.
    const std::string_view rest = name.substr(target.size() + kReplacementMarker.size());
    const std::size_t dash = rest.find('-');
    auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // A second dash lands in the last part and fails the digit test: "12-3" passes, "12-3-4" and
    // "-3" do not.
    return dash != std::string_view::npos && digits(rest.substr(0, dash)) && digits(rest.substr(dash + 1));
}

ReplaceOutcome ReplaceFileWith(const std::string& path, const std::function<bool(FileSink&)>& produce,
                               const ReplaceOptions& options, std::error_code* error) {
    // Links are resolved first because the new file must lie beside the real one, and a rename
    // onto the link would replace the link itself.
    const std::string target = FollowLinks(path);
    if (options.createFolders && !CreateFolders(ParentFolder(target)))
        return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);
    const FileKind kind = KindOfFile(target);
    if (kind == FileKind::Directory)
        return Fail(ReplaceOutcome::NotOpened, std::make_error_code(std::errc::is_a_directory), error);
    if (kind == FileKind::Other && options.writeInPlaceIfNotAFile)
        return WriteInPlace(target, produce, error);

    RemoveStaleReplacements(target);
    const ReplaceOutcome outcome = WriteAndRename(target, produce, options, error);
    // Fail fills the error only on failure, so a value left from an earlier call is cleared here.
    if (outcome == ReplaceOutcome::Replaced && error) error->clear();
    return outcome;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view content, const ReplaceOptions& options,
                           std::error_code* error) {
    // The view is captured without copying the content; that suffices because the producer runs
    // before ReplaceFileWith returns.
    const auto writeContent = [content](FileSink& sink) {
        return sink.Write(content.data(), content.size());
    };
    return ReplaceFileWith(path, writeContent, options, error) == ReplaceOutcome::Replaced;
}

bool ReadWholeFile(const std::string& path, std::string& content, std::error_code* error,
                   std::uint64_t maxBytes) {
    content.clear();
    auto fail = [&](const std::error_code& cause) {
        content.clear();
        if (error) *error = cause;
        SetLastSystemError(cause);
        return false;
    };
    // Only a regular file is read: a pipe or a device could block for ever.
    const FileKind kind = KindOfFile(path);
    if (kind == FileKind::Directory) return fail(std::make_error_code(std::errc::is_a_directory));
    if (kind == FileKind::Other) return fail(std::make_error_code(std::errc::invalid_argument));

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return fail(LastSystemError());
    char buffer[65536];
    std::size_t got;
    bool tooLarge = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // Checked before appending, so the content never grows past the cap, and a file of exactly
        // that size is accepted. With a cap of 100000, a second full chunk would make 131072 and
        // stops the loop.
        if (content.size() + got > maxBytes) {
            tooLarge = true;
            break;
        }
        content.append(buffer, got);
    }
    const bool failed = std::ferror(file) != 0;
    // Taken before fclose, which may change the last system error.
    const std::error_code cause = failed ? LastSystemError() : std::error_code();
    std::fclose(file);
    if (tooLarge) return fail(std::make_error_code(std::errc::file_too_large));
    if (failed) return fail(cause);
    if (error) error->clear();
    return true;
}

} // namespace velmora
