// The drive survey: one line per mounted file system or drive that holds
// files a user could install to, with its kind and its free space. Each
// platform layer implements DriveSurveyor; the installer's logic asks it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class DriveKind { Unknown, Removable, Fixed, Remote, CdRom, RamDisk };

struct SurveyedDrive {
    std::string location; // mount point ("C:" on Windows)
    DriveKind kind = DriveKind::Unknown;
    std::optional<std::uint64_t> freeBytes; // nullopt when it could not be asked
};

// What the installer asks the system for its drive list.
class DriveSurveyor {
public:
    virtual ~DriveSurveyor() = default;
    // One entry per place a user could install to, in the system's order.
    virtual std::vector<SurveyedDrive> Survey() = 0;
};

// The tag of a kind, with its leading blank; empty for Unknown.
std::string_view DriveTag(DriveKind kind);

// "<location><tag> Free Space=<n> bytes". Without a free-space figure the
// last piece is left out.
std::string FormatDriveLine(const SurveyedDrive& drive);

} // namespace velmora
