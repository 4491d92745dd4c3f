/*
 * Carries out the folder commands on a FolderLibrary and words their results. The two Refuse
 * functions check beforehand without changing the stored list; the others work on the library the
 * caller passes in. A success fills `out`, while a refusal fills `err` with exit code 2 and the
 * "velmora: " opening by which the command line recognises a failure in a reply.
 */
#include "control/FolderCommands.h"

#include "common/FileOps.h"

namespace velmora {

namespace {

// Empty when the code is 0 or the services cannot explain errors.
std::string ErrorTextOf(int code, Services& services) {
    return code != 0 && services.errors ? services.errors->ErrorText(code) : std::string();
}

CommandOutput Refusal(const std::string& text) { return {kBadFolderExitCode, {}, "velmora: " + text + "\n"}; }

} // namespace

std::unique_ptr<FolderLibrary> StoredFolders(Services& services) {
    if (!services.folders || !services.paths) return nullptr;
    auto library = std::make_unique<FolderLibrary>(
        FolderListPath(*services.paths), FolderIndexPath(*services.paths), *services.folders, nullptr);
    // Problems found while loading are shown but do not stop the command; the library is returned
    // all the same.
    for (const std::string& problem : library->Load())
        services.messages->Show(problem, kMessageCaption, MessageButtons::Ok, MessageIcon::Exclamation);
    return library;
}

std::optional<CommandOutput> RefuseFolderToAdd(const std::string& folder, Services& services) {
    if (!services.folders) return Refusal("folders cannot be read on this system");
    // Only the folder itself is looked at: whether it is on the list is the
    // running velmora's (or the stored list's) business.
    std::vector<SourceFolder> none;
    const FolderAdd add = AddFolder(none, folder, *services.folders);
    if (!IsFolderRefusal(add.result)) return std::nullopt;
    return Refusal(FolderAddText(add, ErrorTextOf(add.errorCode, services)));
}

std::optional<CommandOutput> RefuseFolderToRemove(const std::string& folder, Services& services) {
    if (!services.paths) return std::nullopt;
    std::vector<SourceFolder> folders = LoadFolderList(FolderListPath(*services.paths)).folders;
    // Tries the removal on a local copy of the list, which is then dropped; nothing is written
    // back here.
    if (RemoveFolder(folders, folder)) return std::nullopt;
    return Refusal(FolderNotOnListText(folder));
}

CommandOutput AddFolderTo(FolderLibrary& library, const std::string& folder, Services& services, bool dark) {
    const FolderAdd add = library.Add(folder, dark);
    const std::string text = FolderAddText(add, ErrorTextOf(add.errorCode, services));
    if (IsFolderRefusal(add.result)) return Refusal(text);
    return {0, text + "\n", {}};
}

CommandOutput RemoveFolderFrom(FolderLibrary& library, const std::string& folder) {
    if (!library.Remove(folder)) return Refusal(FolderNotRemovedText(library.Folders(), folder));
    return {0, FolderRemovedText(folder) + "\n", {}};
}

std::string FoldersListing(const FolderLibrary& library) {
    const std::shared_ptr<const FolderSources> pictures = library.Pictures();
    std::string text;
    for (const SourceFolder& folder : library.Folders()) {
        // A folder without an index is listed with 0 pictures. A dark folder /pics with 12
        // pictures gives "12", a tab, "/pics", a tab and the dark flag.
        const FolderIndex* index = pictures->IndexOf(folder.path);
        text += std::to_string(index ? index->Count() : 0) + '\t' + folder.path +
                (folder.IsDark() ? std::string("\t") + kDarkFlag : std::string()) + '\n';
    }
    return text;
}

} // namespace velmora
