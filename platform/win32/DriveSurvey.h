// The installer's drive survey and folder browser on Windows.
#pragma once

#include "setup/DriveSurvey.h"

#include <optional>
#include <string>
#include <vector>

#include <windows.h>

namespace velmora::win32 {

// The kind for a GetDriveTypeA result.
DriveKind KindOfDriveType(UINT driveType);

// One entry per drive letter in use (GetLogicalDriveStringsA) that can be
// looked at, in letter order, with its type (GetDriveTypeA) and its free
// bytes (GetDiskFreeSpaceA: sectors per cluster x bytes per sector x free
// clusters, in 64 bits). A drive without a medium gets no entry; the survey
// runs with the system's "insert a disk" boxes turned off (SetErrorMode), so
// probing it asks nothing of the user.
std::vector<SurveyedDrive> SurveyDrives();

// The survey of this machine: SurveyDrives.
class LogicalDriveSurvey final : public DriveSurveyor {
public:
    std::vector<SurveyedDrive> Survey() override { return SurveyDrives(); }
};

// The shell's folder browser (SHBrowseForFolderA) owned by `owner`, rooted at
// My Computer (the folder of all drives), titled `title`. The picked
// folder's file-system path (SHGetPathFromIDListA); nullopt when cancelled
// or when the pick is no file-system folder. The calling thread must have
// initialised COM.
std::optional<std::string> BrowseForFolder(HWND owner, const std::string& title);

} // namespace velmora::win32
