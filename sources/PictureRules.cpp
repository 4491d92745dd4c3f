/*
 * Chooses a folder's pictures by their names alone, without opening a file. PictureNames sorts
 * first, since both the order of its result and the binary search for a conversion's source depend
 * on it.
 */
#include "sources/PictureRules.h"

#include "common/AsciiCase.h"

#include <algorithm>
#include <array>

namespace velmora {

namespace {

constexpr std::array<std::string_view, 6> kPictureEndings{".bmp", ".gif", ".jpg", ".jpeg", ".png", ".webp"};
constexpr std::string_view kConversionEnding = ".bmp";

} // namespace

bool HasPictureEnding(std::string_view name) {
    return std::any_of(kPictureEndings.begin(), kPictureEndings.end(), [&](std::string_view ending) {
        // The name must be longer than the ending, so a bare ".png" does not count.
        return name.size() > ending.size() && EndsWithIgnoringCase(name, ending);
    });
}

bool IsDotName(std::string_view name) { return name.starts_with('.'); }

std::vector<std::string> PictureNames(std::vector<std::string> fileNames) {
    std::sort(fileNames.begin(), fileNames.end());
    std::vector<std::string> pictures;
    pictures.reserve(fileNames.size());
    for (const std::string& name : fileNames) {
        if (IsDotName(name) || !HasPictureEnding(name)) continue;
        // "a.png.bmp" is left out only when "a.png" is there too; "a.bmp" stays, since "a" has no
        // picture ending.
        if (name.ends_with(kConversionEnding)) {
            const std::string_view source =
                std::string_view(name).substr(0, name.size() - kConversionEnding.size());
            if (HasPictureEnding(source) && std::binary_search(fileNames.begin(), fileNames.end(), source))
                continue;
        }
        pictures.push_back(name);
    }
    return pictures;
}

} // namespace velmora
