// Fuzz target: the reading operations of the image list file on arbitrary
// bytes. They share one way of cutting the file into pieces, so they must
// agree with each other: the count is the number of pieces ReadListEntry
// can reach, and LoadListFile gives each non-blank piece without its last
// character.
#include "fuzz/FuzzSupport.h"
#include "rotation/ImageList.h"

#include <algorithm>
#include <vector>

using namespace velmora;

namespace {

// Beyond this many entries only the first ones are compared piece by piece
// (each ReadListEntry reads the file from its start).
constexpr std::int32_t kComparedEntries = 16;

void CheckPiece(const std::string& piece) {
    FUZZ_CHECK(piece.size() <= static_cast<std::size_t>(kListPieceChars));
    const std::size_t lineEnd = piece.find('\n');
    FUZZ_CHECK(lineEnd == std::string::npos || lineEnd == piece.size() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::MemoryFile input("list-input");
    input.Store(data, size);

    fuzz::SilentMessages messages;
    fuzz::ErrnoErrors errors;
    Services services;
    services.messages = &messages;
    services.errors = &errors;
    services.appName = "velmora";

    const int openBefore = fakes::OpenDescriptorCount();
    ListState list;
    list.listPath = input.Path();
    // A readable list has nothing to tell.
    std::size_t notices = 0;
    const Outcome<std::int32_t> counted = CountListEntries(list.listPath, services);
    notices += counted.notices.size();
    const std::int32_t count = counted.value;
    FUZZ_CHECK(count >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(count) <= size);
    list.entryCount = count;

    std::vector<std::string> pieces;
    for (std::int32_t n = 1; n <= std::min(count, kComparedEntries); ++n) {
        Outcome<std::optional<std::string>> read = ReadListEntry(list, n, services);
        notices += read.notices.size();
        const std::optional<std::string>& piece = read.value;
        FUZZ_CHECK(piece.has_value());
        CheckPiece(*piece);
        pieces.push_back(*piece);
    }
    // Positions outside the list: 0 gives the last piece, past the count the first.
    for (std::int32_t n : {0, -1, count + 1, count + 1000}) {
        Outcome<std::optional<std::string>> read = ReadListEntry(list, n, services);
        notices += read.notices.size();
        const std::optional<std::string>& piece = read.value;
        FUZZ_CHECK(piece.has_value());
        CheckPiece(*piece);
        if (n > count && !pieces.empty()) FUZZ_CHECK(*piece == pieces.front());
        if (n <= 0 && count > 0 && count <= kComparedEntries) FUZZ_CHECK(*piece == pieces.back());
        if (count == 0) FUZZ_CHECK(piece->empty());
    }

    const std::vector<std::string> items = LoadListFile(list);
    FUZZ_CHECK(items.size() <= static_cast<std::size_t>(count));
    for (const std::string& item : items)
        FUZZ_CHECK(!item.empty() && item.size() < static_cast<std::size_t>(kListPieceChars));
    if (count <= kComparedEntries) {
        std::vector<std::string> expected;
        for (const std::string& piece : pieces)
            if (piece.size() > 1) expected.push_back(piece.substr(0, piece.size() - 1));
        FUZZ_CHECK(items == expected);
    }
    FUZZ_CHECK(fakes::OpenDescriptorCount() == openBefore);
    FUZZ_CHECK(notices == 0);
    FUZZ_CHECK(messages.shown == 0);
    return 0;
}
