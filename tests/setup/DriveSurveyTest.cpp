/*
 * Fixes the wording of drive lines: a known kind's tag brings its own leading space, so "C:" and "
 * [Fixed]" join without a separator, and an unknown kind adds nothing.
 */
#include "setup/DriveSurvey.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DriveSurveyTest, TagsOfEveryKind) {
    EXPECT_EQ(DriveTag(DriveKind::Removable), " [Removable]");
    EXPECT_EQ(DriveTag(DriveKind::Fixed), " [Fixed]");
    EXPECT_EQ(DriveTag(DriveKind::Remote), " [Remote/Network]");
    EXPECT_EQ(DriveTag(DriveKind::CdRom), " [CD ROM]");
    EXPECT_EQ(DriveTag(DriveKind::RamDisk), " [RAM DISK]");
    EXPECT_EQ(DriveTag(DriveKind::Unknown), "");
    EXPECT_EQ(FormatDriveLine({"C:", DriveKind::Fixed, 512}), "C: [Fixed] Free Space=512 bytes");
}

} // namespace
} // namespace velmora
