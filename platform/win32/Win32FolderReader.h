// Reads folders with the wide directory calls: FindFirstFileExW with the
// basic information and large fetches (no short names asked for), the
// folder's own change time and identity from a handle opened on it. Names
// are handed out in the program's code page; a name that code page cannot
// hold is handed out by its short name where the volume keeps one, and left
// out otherwise, so every name handed out opens the file it names.
#pragma once

#include "common/Platform.h"

#include <cstdint>
#include <map>
#include <mutex>

#include <windows.h>

namespace velmora::win32 {

class Win32FolderReader final : public FolderReader {
public:
    FolderContent Read(const std::string& folder) override;
    FolderContent Stamp(const std::string& folder) override;

private:
    // False for volumes whose folders' change times do not follow their
    // names (the FAT family): their folders are then read again at every
    // check.
    bool KeepsFolderTimes(HANDLE folder, DWORD volumeSerial);

    std::mutex mutex_;
    std::map<DWORD, bool> keepsTimes_; // by volume serial number
};

} // namespace velmora::win32
