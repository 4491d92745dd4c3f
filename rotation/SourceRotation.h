// The rotation's memory beyond the image list, for a velmora that has
// folders as sources: the folders' pictures (FolderLibrary), the history of
// the changes, the shuffle of the random order and the banned pictures,
// each kept in its own file beside the image list. The schedule asks it
// which pictures come next and tells it what was shown.
#pragma once

#include "common/Services.h"
#include "rotation/ImageList.h"
#include "rotation/LookPool.h"
#include "common/Notice.h"
#include "sources/BannedList.h"
#include "sources/FolderLibrary.h"
#include "sources/History.h"
#include "sources/Shuffle.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

class SourceRotation {
public:
    SourceRotation(FolderLibrary& library, Services& services);

    // Reads the history, the shuffle and the banned list; a damaged one
    // starts afresh and is told, the others are left as they are.
    Notices Load();

    FolderLibrary& Library() { return library_; }
    const History& GetHistory() const { return history_; }
    const BannedList& Banned() const { return banned_; }
    // True once a folder is on the list or a picture is banned: the
    // rotation then runs over list entries and folder pictures together.
    bool Widened() const;

    // True once a folder on the list is marked dark: the looks then draw
    // from shares of their own (see LookPool).
    bool HasDarkFolders() const;
    // The look the rotation draws for (light until told).
    void SetLook(Look look) { look_ = look; }
    Look CurrentLook() const { return look_; }
    // Whether the change shown now belongs to the share of the look: false
    // when the look changed since it was chosen.
    bool ShowingFitsLook(const ListState& list) const;
    // Whether `picture` belongs to the share of `look` now.
    bool FitsLook(const ShownPicture& picture, Look look, const ListState& list) const;

    // The `count` pictures of the next change in rotation order, from the
    // share of `look` (the current one when not given): the list's
    // entries first (positions 1 to entryCount), then the folders'
    // pictures; banned ones and those `refused` are passed over. In list
    // order it continues after what is shown now (after what this look
    // showed last, when the change shown now is of the other look); at
    // random each picture comes once before any repeats, each look with a
    // round of its own. Empty when nothing can be shown.
    ShownSet Choose(std::size_t count, const ListState& list, std::int32_t lastindex, bool inOrder,
                    const std::function<bool(const std::string&)>& refused = {},
                    std::optional<Look> look = std::nullopt);

    // The change was shown: recorded in the history (and the shuffle's
    // state stored).
    void Shown(ShownSet shown);
    // One change back or forward in the history (nullopt at its end).
    std::optional<ShownSet> Back();
    // Forward only goes to a change of the look's share once a folder is
    // marked dark (else nullopt, and the next change is a new one).
    std::optional<ShownSet> Forward(const ListState& list);
    bool CanGoForward() const { return history_.CanGoForward(); }

    // Bans `path` (stored at once); false when it was banned already or
    // the list could not be written.
    bool Ban(const std::string& path);
    bool Unban(const std::string& path);

    // The change whose first picture is `path` could not be shown: it
    // leaves the history again.
    void NotShown(const std::string& path);
    // A folder picture that does not decode is told once per run.
    std::optional<Notice> FirstUndecodable(const std::string& path);

private:
    std::string FilePath(const char* name) const;
    // Where the rotation stands now, as a position of the whole (list
    // entries then folder pictures); -1 when before the first.
    std::int64_t CurrentPosition(const ListState& list, std::int32_t lastindex,
                                 const FolderSources& pictures) const;
    // The whole position of a picture a change showed; nullopt when it is
    // in neither the list nor the folders now.
    std::optional<std::size_t> WholePositionOf(const ShownPicture& picture, const ListState& list,
                                               const FolderSources& pictures) const;
    // As CurrentPosition, as a position of `pool` (dark folders exist).
    std::int64_t CurrentPoolPosition(const LookPool& pool, Look look, const ListState& list,
                                     std::int32_t lastindex, const FolderSources& pictures) const;
    void SaveShuffle();
    ShownPicture PictureAt(std::size_t position, const ListState& list, const FolderSources& pictures);

    FolderLibrary& library_;
    Services& services_;
    History history_;
    // The random round of the light look (and of everything while no
    // folder is dark), and that of the dark look.
    ShuffleState shuffle_;
    ShuffleState darkShuffle_;
    Look look_ = Look::Light;
    // The first picture each look was last given (light, dark), for a
    // look whose pictures the history does not hold last.
    std::optional<ShownPicture> lastOfLook_[2];
    BannedList banned_;
    bool toldUndecodable_ = false;
};

// What --favourite, --ban and --unban did: the text for the user, and
// whether it was done.
struct SourceCommandResult {
    bool done = false;
    std::string text;
};

// Copies each distinct picture of `showing` into kFavouritesFolderName in
// the user's Pictures folder; says where each went.
SourceCommandResult CopyShownToFavourites(const ShownSet& showing, Services& services);
SourceCommandResult UnbanText(bool unbanned, const std::string& path);

// "The picture PATH cannot be read; velmora shows the next one instead."
std::string UndecodableFolderPictureText(const std::string& path);

} // namespace velmora
