#include "dialogs/HelpPage.h"

#include "common/FileOps.h"
#include "common/LastError.h"
#include "common/ProgramDirectory.h"

namespace velmora {

void OpenHelpPage(Services& services, const std::string& page) {
    // The page is passed as one argument, never through a command line, so
    // a program directory with blanks in its name needs no quoting.
    std::string directory = GetProgramDirectory(services);
    if (!FileExists(directory + page)) {
        const std::string shared = services.paths->SharedDataDirectory();
        if (!shared.empty() && FileExists(shared + page)) directory = shared;
    }
    if (!services.shell->OpenDocument(directory + page, directory)) ReportShellFailure(services);
}

} // namespace velmora
