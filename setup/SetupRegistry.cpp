/*
 * Fills in the uninstall entry's strings from the installation folder alone, without touching the
 * disk or the system.
 */
#include "setup/SetupRegistry.h"

#include "common/Platform.h"
#include "setup/SetupFiles.h"
#include "uidata/SetupTexts.h"

namespace velmora {

UninstallEntry UninstallEntryFor(const std::string& installDir) {
    const std::string inside = installDir + kDirSeparator;
    UninstallEntry entry;
    entry.displayName = setup_texts::kProductTitle;
    entry.displayVersion = setup_texts::kProductVersion;
    entry.publisher = setup_texts::kPublisher;
    entry.installLocation = installDir;
    entry.displayIcon = inside + std::string(kProgramFileName);
    // The quotes keep a folder with spaces in one piece: `C:\My Apps` gives `"C:\My
    // Apps\velsetup.exe" /uninstall`.
    entry.uninstallString =
        "\"" + inside + std::string(kSetupProgramFileName) + "\" " + std::string(kUninstallOption);
    return entry;
}

} // namespace velmora
