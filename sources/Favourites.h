// The favourites folder: copies of pictures the user wants to keep, under
// their own names, in "Velmora Favourites" in the user's Pictures folder.
#pragma once

#include <optional>
#include <string>
#include <system_error>

namespace velmora {

inline constexpr char kFavouritesFolderName[] = "Velmora Favourites";

// `name` ("sea.jpg") as the `number`th of its kind: "sea (2).jpg"; the
// first keeps the name as it is.
std::string NumberedName(const std::string& name, int number);

// Copies `picture` into `folder` (created when missing) under its own
// name, or the first NumberedName that is free. A copy is complete before
// it appears under its name. The path of the copy; nullopt with the cause
// in `error` when nothing could be copied.
std::optional<std::string> CopyToFavourites(const std::string& picture, const std::string& folder,
                                            std::error_code* error = nullptr);

} // namespace velmora
