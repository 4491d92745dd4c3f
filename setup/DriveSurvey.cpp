/*
 * Turns surveyed drives into the lines of the drive list, such as "C: [Fixed] Free Space=1024
 * bytes".
 */
#include "setup/DriveSurvey.h"

#include <string>

namespace velmora {

std::string_view DriveTag(DriveKind kind) {
    switch (kind) {
    case DriveKind::Removable:
        return " [Removable]";
    case DriveKind::Fixed:
        return " [Fixed]";
    case DriveKind::Remote:
        return " [Remote/Network]";
    case DriveKind::CdRom:
        return " [CD ROM]";
    case DriveKind::RamDisk:
        return " [RAM DISK]";
    case DriveKind::Unknown:
        break;
    }
    return "";
}

std::string FormatDriveLine(const SurveyedDrive& drive) {
    std::string line = drive.location;
    line += DriveTag(drive.kind);
    // Tests whether a figure exists, not its size, so a full drive still shows "Free Space=0
    // bytes".
    if (drive.freeBytes) {
        line += " Free Space=";
        line += std::to_string(*drive.freeBytes);
        line += " bytes";
    }
    return line;
}

} // namespace velmora
