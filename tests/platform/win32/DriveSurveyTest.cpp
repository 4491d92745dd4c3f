// The drive survey on the system's drives.
#include "platform/win32/DriveSurvey.h"

#include <gtest/gtest.h>

namespace velmora::win32 {
namespace {

// 77 is not a type Windows defines; it checks that a value outside the table becomes Unknown.
TEST(DriveSurveyTest, DriveTypesMapToTheirKinds) {
    const std::pair<UINT, DriveKind> cases[] = {
        {DRIVE_UNKNOWN, DriveKind::Unknown},     {DRIVE_NO_ROOT_DIR, DriveKind::Unknown},
        {DRIVE_REMOVABLE, DriveKind::Removable}, {DRIVE_FIXED, DriveKind::Fixed},
        {DRIVE_REMOTE, DriveKind::Remote},       {DRIVE_CDROM, DriveKind::CdRom},
        {DRIVE_RAMDISK, DriveKind::RamDisk},     {77, DriveKind::Unknown},
    };
    for (const auto& [type, kind] : cases) EXPECT_EQ(KindOfDriveType(type), kind) << type;
}

TEST(DriveSurveyTest, ListsTheSystemDriveInLetterOrderWithItsFreeSpace) {
    const std::vector<SurveyedDrive> drives = SurveyDrives();
    ASSERT_FALSE(drives.empty());
    // A location is a letter and a colon, so comparing the strings compares the letters. The
    // strict less-than also rules out a drive listed twice.
    for (std::size_t i = 0; i < drives.size(); ++i) {
        ASSERT_EQ(drives[i].location.size(), 2u);
        EXPECT_EQ(drives[i].location[1], ':');
        if (i > 0) {
            EXPECT_LT(drives[i - 1].location, drives[i].location);
        }
    }
    char windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryA(windows, sizeof windows), 0u);
    // The first two characters of the Windows directory are its drive: "C:\Windows" gives "C:".
    const std::string systemDrive(windows, 2);
    const auto found = std::find_if(drives.begin(), drives.end(),
                                    [&](const SurveyedDrive& d) { return d.location == systemDrive; });
    // Must stop the test here, as the lines below dereference the iterator.
    ASSERT_NE(found, drives.end());
    EXPECT_EQ(found->kind, DriveKind::Fixed);
    ASSERT_TRUE(found->freeBytes);
    ULARGE_INTEGER available, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExA((systemDrive + "\\").c_str(), &available, &total, &free));
    // Counted in 64 bits: a disk with more than 4 GiB free shows all of it.
    EXPECT_GT(*found->freeBytes, 0u);
    // Compared with the disk's total, not its free space now, which may change between the two
    // calls.
    EXPECT_LE(*found->freeBytes, total.QuadPart);
    EXPECT_EQ(FormatDriveLine(*found).rfind(systemDrive + " [Fixed] Free Space=", 0), 0u);
}

// SetErrorMode returns the mode it replaces, so setting 0 and putting the result back is how the
// current mode is read.
TEST(DriveSurveyTest, LeavesTheErrorModeAsItWas) {
    const UINT before = SetErrorMode(0);
    SetErrorMode(before);
    SurveyDrives();
    const UINT after = SetErrorMode(0);
    SetErrorMode(after);
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace velmora::win32
