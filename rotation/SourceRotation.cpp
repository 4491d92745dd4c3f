/*
 * Decides which pictures a change shows when folders feed the rotation beside the image list, and
 * remembers what was shown, drawn and banned. List entries and folder pictures form one row of
 * positions, the list first; a LookPool narrows that row to the share of the light or dark look.
 * Choose finds the current place and walks or draws on from there, and the caller reports the
 * result with Shown, which writes the history and the shuffle. Load fills the state from the same
 * files and belongs before the first Choose.
 */
#include "rotation/SourceRotation.h"

#include "rotation/Schedule.h"
#include "sources/Favourites.h"
#include "sources/StoredLines.h"

#include <algorithm>
#include <random>

namespace velmora {

namespace {

constexpr char kShuffleHeader[] = "velmora shuffle 1";

Notice ProblemNotice(const std::string& text) {
    return Notice{text, kMessageCaption, MessageIcon::Exclamation};
}

// The first draw is shifted into the high 32 bits and the second fills the low ones, since one
// call of the device gives only an unsigned int.
std::uint64_t FreshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace

// Works through the whole set even after a failure: one failed copy turns `done` to false, while
// the text still gets a line for each distinct picture. A set holding A, A and B gives two lines.
SourceCommandResult CopyShownToFavourites(const ShownSet& showing, Services& services) {
    SourceCommandResult result;
    if (showing.empty()) return {false, "velmora: no picture is shown yet\n"};
    const std::string pictures = services.paths ? services.paths->PicturesDirectory() : std::string();
    if (pictures.empty()) return {false, "velmora: there is no Pictures folder to keep favourites in\n"};
    const std::string folder = pictures + kDirSeparator + kFavouritesFolderName;
    std::vector<std::string> copied;
    result.done = true;
    for (const ShownPicture& picture : showing) {
        if (std::find(copied.begin(), copied.end(), picture.path) != copied.end()) continue;
        copied.push_back(picture.path);
        std::error_code error;
        if (const std::optional<std::string> target = CopyToFavourites(picture.path, folder, &error)) {
            result.text += "Copied " + picture.path + " to " + *target + "\n";
        } else {
            result.done = false;
            result.text += "velmora: " + picture.path + " could not be copied to " + folder + " (" +
                           error.message() + ")\n";
        }
    }
    return result;
}

SourceCommandResult UnbanText(bool unbanned, const std::string& path) {
    if (unbanned) return {true, path + " can be shown again.\n"};
    return {false, "velmora: " + path + " is not banned\n"};
}

std::string UndecodableFolderPictureText(const std::string& path) {
    return "The picture " + path + " cannot be read; velmora shows the next one instead.";
}

SourceRotation::SourceRotation(FolderLibrary& library, Services& services)
    : library_(library), services_(services) {}

std::string SourceRotation::FilePath(const char* name) const {
    return services_.paths->ListDirectory() + kDirSeparator + name;
}

Notices SourceRotation::Load() {
    Notices notices;
    std::optional<std::string> problem;
    history_ = LoadHistory(FilePath(kHistoryFileName), &problem);
    if (problem) notices.push_back(ProblemNotice(*problem));
    banned_ = LoadBannedList(FilePath(kBannedFileName), &problem);
    if (problem) notices.push_back(ProblemNotice(*problem));
    const std::string shufflePath = FilePath(kShuffleFileName);
    StoredLines stored = ReadStoredLines(shufflePath, kShuffleHeader, "shuffle");
    shuffle_ = {};
    darkShuffle_ = {};
    if (stored.problem) {
        notices.push_back(ProblemNotice(*stored.problem));
    } else if (!stored.lines.empty()) {
        // The light round, then the dark one once a dark folder was used.
        std::optional<ShuffleState> light, dark = ShuffleState{};
        // More than two lines leave `light` unset and so count as damage, while a single line
        // keeps the default dark round. Neither round is taken over unless both are good.
        if (stored.lines.size() <= 2) light = ParseShuffleLine(stored.lines[0]);
        if (stored.lines.size() == 2) dark = ParseShuffleLine(stored.lines[1]);
        if (light && dark) {
            shuffle_ = *light;
            darkShuffle_ = *dark;
        } else {
            notices.push_back(ProblemNotice(DamagedFileText(
                "shuffle", shufflePath, std::string("line ") + (light ? "3" : "2") + " is not a state")));
        }
    }
    return notices;
}

bool SourceRotation::Widened() const { return !library_.Folders().empty() || !banned_.Empty(); }

bool SourceRotation::HasDarkFolders() const { return AnyDarkFolder(library_.Folders()); }

// Turns a shown picture back into its place in the joined row, the reverse of PictureAt. With 5
// list entries, list position 3 gives 2, and the folder picture found at 2 gives 5 + 2 = 7. A
// negative entryCount counts as 0 here.
std::optional<std::size_t> SourceRotation::WholePositionOf(const ShownPicture& picture, const ListState& list,
                                                           const FolderSources& pictures) const {
    if (picture.fromFolder) {
        const std::optional<std::size_t> found = pictures.Find(picture.path);
        if (!found) return std::nullopt;
        return static_cast<std::size_t>(std::max(list.entryCount, 0)) + *found;
    }
    if (picture.listPosition >= 1 && picture.listPosition <= list.entryCount)
        return static_cast<std::size_t>(picture.listPosition - 1);
    return std::nullopt;
}

bool SourceRotation::ShowingFitsLook(const ListState& list) const {
    const std::optional<ShownSet> current = history_.Current();
    if (!current || current->empty() || !HasDarkFolders()) return true;
    return FitsLook(current->front(), look_, list);
}

bool SourceRotation::FitsLook(const ShownPicture& picture, Look look, const ListState& list) const {
    const std::shared_ptr<const FolderSources> pictures = library_.Pictures();
    const LookPool pool = LookPool::For(look, static_cast<std::size_t>(std::max(list.entryCount, 0)),
                                        library_.Folders(), *pictures);
    const std::optional<std::size_t> whole = WholePositionOf(picture, list, *pictures);
    return whole && pool.PoolOf(*whole);
}

// Tries four places in turn and returns the first that lies in the pool: the change shown now, the
// look's last pick, the earlier history, then lastindex. With none of them it returns -1, from
// which Choose steps to 0.
std::int64_t SourceRotation::CurrentPoolPosition(const LookPool& pool, Look look, const ListState& list,
                                                 std::int32_t lastindex,
                                                 const FolderSources& pictures) const {
    const auto inPool = [&](const ShownPicture& picture) -> std::optional<std::size_t> {
        const std::optional<std::size_t> whole = WholePositionOf(picture, list, pictures);
        return whole ? pool.PoolOf(*whole) : std::nullopt;
    };
    // What is shown now, when it is of this look (also after going back).
    const std::optional<ShownSet> current = history_.Current();
    if (current && !current->empty())
        if (const std::optional<std::size_t> at = inPool(current->front()))
            return static_cast<std::int64_t>(*at);
    // Else where this look was left: its last pick of this run, or the
    // latest change of the history that was of this look.
    if (const std::optional<ShownPicture>& last = lastOfLook_[look == Look::Dark ? 1 : 0])
        if (const std::optional<std::size_t> at = inPool(*last)) return static_cast<std::int64_t>(*at);
    for (const ShownSet& earlier : history_.Earlier())
        if (!earlier.empty())
            if (const std::optional<std::size_t> at = inPool(earlier.front()))
                return static_cast<std::int64_t>(*at);
    if (lastindex >= 1 && lastindex <= list.entryCount)
        if (const std::optional<std::size_t> at = pool.PoolOf(static_cast<std::size_t>(lastindex - 1)))
            return static_cast<std::int64_t>(*at);
    return -1;
}
// A folder picture is looked up by its path, since its place can move when the folders change;
// anything else falls back on the 1-based lastindex.
std::int64_t SourceRotation::CurrentPosition(const ListState& list, std::int32_t lastindex,
                                             const FolderSources& pictures) const {
    const std::optional<ShownSet> current = history_.Current();
    if (current && !current->empty() && current->front().fromFolder) {
        if (const std::optional<std::size_t> found = pictures.Find(current->front().path))
            return list.entryCount + static_cast<std::int64_t>(*found);
    }
    if (lastindex >= 1 && lastindex <= list.entryCount) return lastindex - 1;
    return -1;
}

// Maps a place in the joined row to a picture: with 5 entries, 2 becomes list position 3, and 7
// the folder picture at 2. A list entry whose path cannot be read keeps an empty path, which
// Choose passes over.
ShownPicture SourceRotation::PictureAt(std::size_t position, const ListState& list,
                                       const FolderSources& pictures) {
    ShownPicture picture;
    if (position < static_cast<std::size_t>(std::max(list.entryCount, 0))) {
        picture.listPosition = static_cast<std::int32_t>(position + 1);
        if (std::optional<std::string> path = ListEntryPath(list, picture.listPosition, services_).value)
            picture.path = std::move(*path);
        return picture;
    }
    picture.fromFolder = true;
    picture.path = pictures.PathAt(position - static_cast<std::size_t>(std::max(list.entryCount, 0)));
    return picture;
}

// Gives fewer than `count` pictures when the search for one fails, and may repeat a picture within
// one change when few are usable. In order, the place carries over from pick to pick; at random,
// the round moves on in memory and reaches the file with the next Shown.
ShownSet SourceRotation::Choose(std::size_t count, const ListState& list, std::int32_t lastindex,
                                bool inOrder, const std::function<bool(const std::string&)>& refused,
                                std::optional<Look> forLook) {
    // One snapshot serves the whole call, as the pool's positions only make sense against the
    // pictures they were made from.
    const std::shared_ptr<const FolderSources> pictures = library_.Pictures();
    const std::size_t entries = static_cast<std::size_t>(std::max(list.entryCount, 0));
    const Look look = forLook.value_or(look_);
    const std::vector<SourceFolder> folders = library_.Folders();
    const bool byLook = AnyDarkFolder(folders);
    const LookPool pool = LookPool::For(look, entries, folders, *pictures);
    const std::size_t total = pool.Count();
    ShownSet chosen;
    // Also keeps the modulo below from dividing by zero.
    if (total == 0) return chosen;
    // A position is passed over when its picture is banned or refused; a
    // list entry is looked at by its path, so it is read for the check.
    const auto usable = [&](const ShownPicture& picture) {
        return !picture.path.empty() && !banned_.Contains(picture.path) &&
               !(refused && refused(picture.path));
    };
    const auto pictureAt = [&](std::size_t at) { return PictureAt(pool.WholeAt(at), list, *pictures); };
    // Without dark folders the pool is the whole rotation, and where it
    // stands is what the history shows now, as it always was.
    std::int64_t position = byLook ? CurrentPoolPosition(pool, look, list, lastindex, *pictures)
                                   : CurrentPosition(list, lastindex, *pictures);
    ShuffleState& shuffle = byLook && look == Look::Dark ? darkShuffle_ : shuffle_;
    for (std::size_t n = 0; n < count; ++n) {
        std::optional<ShownPicture> picked;
        if (inOrder) {
            // At most `total` steps, one full lap, so a pool with nothing usable ends the search.
            // With total 3, a start at -1 tries 0, 1, 2, and so does a start at 2, by wrapping
            // round.
            for (std::size_t tries = 0; tries < total && !picked; ++tries) {
                position = (position + 1) % static_cast<std::int64_t>(total);
                ShownPicture picture = pictureAt(static_cast<std::size_t>(position));
                if (usable(picture)) picked = std::move(picture);
            }
        } else {
            // Banned pictures are passed over without costing a read; a
            // refused one is found only once read, and then drawn again.
            for (std::size_t tries = 0; tries < 64 && !picked; ++tries) {
                const std::optional<std::size_t> drawn = NextShuffled(
                    shuffle, total,
                    [&](std::size_t at) {
                        const std::size_t whole = pool.WholeAt(at);
                        // The test for a folder position comes first, because `whole - entries`
                        // would wrap round for a list entry. Banned list entries are caught by
                        // usable() after the draw.
                        return whole >= entries && banned_.Contains(pictures->PathAt(whole - entries));
                    },
                    FreshSeed);
                if (!drawn) break;
                ShownPicture picture = pictureAt(*drawn);
                // An unusable pick leaves `picked` empty and costs one of the 64 tries, which
                // bounds the loop when `refused` turns down everything.
                if (usable(picture)) picked = std::move(picture);
            }
        }
        if (!picked) break;
        chosen.push_back(std::move(*picked));
    }
    if (byLook && !chosen.empty()) lastOfLook_[look == Look::Dark ? 1 : 0] = chosen.front();
    return chosen;
}

// The one place from which the shuffle is stored, so a choice that is not reported here leaves the
// file as it was until the next report.
void SourceRotation::Shown(ShownSet shown) {
    history_.Record(std::move(shown));
    SaveHistory(FilePath(kHistoryFileName), history_);
    SaveShuffle();
}

// Load tells the rounds apart by line order, so the light one must come first even when it has not
// begun.
void SourceRotation::SaveShuffle() {
    std::vector<std::string> lines = {ShuffleLine(shuffle_)};
    // The dark round only once it began, so that the file is as it always
    // was for a rotation without dark folders.
    if (darkShuffle_ != ShuffleState{}) lines.push_back(ShuffleLine(darkShuffle_));
    WriteStoredLines(FilePath(kShuffleFileName), kShuffleHeader, lines);
}

void SourceRotation::NotShown(const std::string& path) {
    history_.DropCurrent(path);
    SaveHistory(FilePath(kHistoryFileName), history_);
}

std::optional<ShownSet> SourceRotation::Back() {
    std::optional<ShownSet> shown = history_.Back();
    if (shown) SaveHistory(FilePath(kHistoryFileName), history_);
    return shown;
}

std::optional<ShownSet> SourceRotation::Forward(const ListState& list) {
    // Looks at the change ahead before moving, so a refusal leaves the history where it stands and
    // nothing is written.
    if (const std::optional<ShownSet> ahead = history_.Ahead();
        ahead && !ahead->empty() && HasDarkFolders() && !FitsLook(ahead->front(), look_, list))
        return std::nullopt;
    std::optional<ShownSet> shown = history_.Forward();
    if (shown) SaveHistory(FilePath(kHistoryFileName), history_);
    return shown;
}

// The list in memory is changed first because the save writes that list; when the write fails the
// ban is taken back, so that memory and file keep agreeing.
bool SourceRotation::Ban(const std::string& path) {
    if (!banned_.Ban(path)) return false;
    if (SaveBannedList(FilePath(kBannedFileName), banned_)) return true;
    banned_.Unban(path);
    return false;
}

bool SourceRotation::Unban(const std::string& path) {
    if (!banned_.Unban(path)) return false;
    if (SaveBannedList(FilePath(kBannedFileName), banned_)) return true;
    banned_.Ban(path);
    return false;
}

// One flag covers every path, so a second picture that does not decode stays silent even if it is
// a different one.
std::optional<Notice> SourceRotation::FirstUndecodable(const std::string& path) {
    if (toldUndecodable_) return std::nullopt;
    toldUndecodable_ = true;
    return Notice{UndecodableFolderPictureText(path), kMessageCaption, MessageIcon::Exclamation};
}

} // namespace velmora
