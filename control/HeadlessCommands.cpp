/*
 * Answers commands that need no window: a status report, as a struct and as text, and one-shot
 * actions carried out in the calling process. LiveStatus and StoredStatus fill the same
 * StatusReport, one from state handed in, the other from stored settings read through a store that
 * drops writes; FormatStatus turns either into text. The one-shot actions each build a
 * HeadlessRotation, which loads settings, list and folders, use its schedule or its sources, and
 * drop it on return.
 */
#include "control/HeadlessCommands.h"

#include "common/NumberText.h"
#include "control/FolderCommands.h"
#include "common/FileOps.h"
#include "common/Notice.h"
#include "layout/MonitorLayout.h"
#include "rotation/Schedule.h"

namespace velmora {

namespace {

// A settings store that reads through to another and writes nothing: the
// status report must leave the store as it found it.
class ReadOnlyStore final : public SettingsStore {
public:
    // Keeps a reference, so the wrapped store has to outlive this one.
    explicit ReadOnlyStore(SettingsStore& store) : store_(store) {}
    std::optional<std::string> Read(const std::string& keyPath) override { return store_.Read(keyPath); }
    // Reports success for a write it drops, so code that saves while it reads carries on as if the
    // value had been stored.
    bool Write(const std::string&, const std::string&) override { return true; }

private:
    SettingsStore& store_;
};

// An unknown mode returns from inside the switch, so the pick order is added only to modes that do
// change the picture.
std::string ModeText(const SettingsCopy& settings) {
    std::string mode;
    switch (settings.freq) {
    case FREQ_MINUTES:
        // The schedule takes half a minute for a period that is not positive.
        mode = "every " + FormatFixed2Text(settings.mins > 0.0f ? settings.mins : 0.5) + " minutes";
        break;
    case FREQ_DAILY:
        mode = "once a day";
        break;
    case FREQ_EACH_RUN:
        mode = "each time velmora starts";
        break;
    default:
        return "no changes (unknown mode " + FormatIntText(settings.freq) + ")";
    }
    return mode + (settings.pick == PICK_IN_ORDER ? ", in list order" : ", random");
}

// Pause is tested first, as it overrides every mode. In the minutes mode a known due time wins;
// without one, a running instance answers "none" and a stopped one counts a period from its start.
std::string NextChangeText(const StatusReport& report) {
    if (report.paused) return "none while paused";
    switch (report.settings.freq) {
    case FREQ_MINUTES:
        if (report.nextChangeDue) return LocalTimeText(*report.nextChangeDue);
        return report.running ? "none" : "one period after velmora starts";
    case FREQ_DAILY:
        if (!report.settings.day.empty())
            return "when velmora starts on a day other than " + report.settings.day;
        [[fallthrough]]; // no day saved yet: the next start changes
    case FREQ_EACH_RUN:
        return "when velmora starts";
    default:
        return "none";
    }
}

// The list's entry count; a failure is told through `services`.
std::int32_t CountOrTell(const std::string& listPath, Services& services) {
    const Outcome<std::int32_t> count = CountListEntries(listPath, services);
    ShowNotices(count.notices, services);
    return count.value;
}

// Shared by both reports. Needs report.settings filled beforehand, because lastindex picks the
// entry to look up. With no entries it returns early and currentEntry stays unset, which
// FormatStatus prints as "none".
void FillListPart(StatusReport& report, const ListState& list, Services& services) {
    report.display = ReadDisplaySettings(services);
    report.look = services.look ? services.look->Current() : Look::Light;
    if (services.monitors) {
        report.monitors = services.monitors->Monitors();
        OrderMonitors(report.monitors);
    }
    report.listPath = list.listPath;
    report.entryCount = list.entryCount;
    if (list.entryCount <= 0) return;
    Outcome<std::optional<std::string>> entry = ListEntryPath(list, report.settings.lastindex, services);
    ShowNotices(entry.notices, services);
    report.currentEntry = std::move(entry.value);
}

} // namespace

std::string LocalTimeText(std::time_t when) {
    // Only the thread that answers commands asks for it, so the shared
    // result of std::localtime is copied before anyone else can use it.
    const std::tm* shared = std::localtime(&when);
    if (!shared) return {};
    const std::tm local = *shared;
    char text[32];
    // strftime returns the characters written without the terminator, 19 for a four-digit year,
    // and the string takes just that many from the buffer.
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local));
}

// Mode, pause and due time are taken as the caller gives them. The folders part is left unset
// here; FolderStatusOf builds it for a caller that holds a library.
StatusReport LiveStatus(const SettingsCopy& settings, const ListState& list, bool paused,
                        std::optional<std::time_t> nextChangeDue, Services& services) {
    StatusReport report;
    report.running = true;
    report.settings = settings;
    report.paused = paused;
    report.nextChangeDue = nextChangeDue;
    FillListPart(report, list, services);
    return report;
}

// Leaves running false and nextChangeDue unset, so a minutes schedule is reported relative to the
// next start.
StatusReport StoredStatus(Services& services) {
    ReadOnlyStore readOnly(*services.store);
    // The copy differs from `services` only in its store: the reads below go through readOnly
    // while the caller's services keep the real one. readOnly lives in this call, so nothing built
    // from `reading` may be kept after the return.
    Services reading = services;
    reading.store = &readOnly;

    StatusReport report;
    ReadSettings(report.settings, reading);
    report.paused = ReadPaused(reading);
    ListState list;
    list.listPath = ListFilePath(reading);
    list.entryCount = FileExists(list.listPath) ? CountOrTell(list.listPath, reading) : 0;
    FillListPart(report, list, reading);
    if (const std::unique_ptr<FolderLibrary> library = StoredFolders(reading)) {
        // A history without a current set yields an empty one: the folder and picture counts are
        // still reported, just without "showing" lines.
        const History history =
            LoadHistory(reading.paths->ListDirectory() + kDirSeparator + kHistoryFileName);
        report.folders = FolderStatusOf(library.get(), history.Current().value_or(ShownSet{}));
    }
    return report;
}

std::string FormatStatus(const StatusReport& report) {
    std::string text = report.running ? "velmora is running\n" : "velmora is not running\n";
    text += "list file: " + report.listPath + "\n";
    text += "entries: " + FormatIntText(report.entryCount) + "\n";
    text += "current entry: " + report.currentEntry.value_or("none") + "\n";
    text += "mode: " + ModeText(report.settings) + "\n";
    text += std::string("paused: ") + (report.paused ? "yes" : "no") + "\n";
    text += "next change: " + NextChangeText(report) + "\n";
    text += "placement: " + std::string(PlacementWord(report.display.placement)) + "\n";
    text += "monitors: " + std::string(MonitorModeWord(report.display.monitors)) + "\n";
    text += std::string("look: ") + LookWord(report.look) + "\n";
    for (const Monitor& m : report.monitors) {
        // The plus signs are literal separators, so a 1920x1080 monitor at x -1920, y 0 prints as
        // 1920x1080+-1920+0.
        text += "monitor: " + m.name + " " + FormatIntText(m.width) + "x" + FormatIntText(m.height) + "+" +
                FormatIntText(m.x) + "+" + FormatIntText(m.y) + "\n";
    }
    if (report.folders) {
        text += "folders: " + std::to_string(report.folders->folders) + " folders, " +
                std::to_string(report.folders->pictures) + " pictures\n";
        for (const std::string& path : report.folders->showing) text += "showing: " + path + "\n";
    }
    return text;
}

namespace {

// The schedule of a process that is not the running instance, with the
// stored folders, history, shuffle and bans where the system reads folders.
struct HeadlessRotation {
    // The schedule is handed settings and list before this body fills them. Where StoredFolders
    // gives no library, sources stays null and the schedule works without SetSources, so users of
    // sources have to test it first.
    explicit HeadlessRotation(Services& services) : schedule(settings, list, services) {
        ReadSettings(settings, services);
        list.listPath = ListFilePath(services);
        // No list file yet is an empty list, not an error.
        list.entryCount = FileExists(list.listPath) ? CountOrTell(list.listPath, services) : 0;
        library = StoredFolders(services);
        if (!library) return;
        // The order matters: the folders are refreshed, the rotation is built on the library and
        // loaded, and only then does the schedule get it, so it is not given a rotation that still
        // lacks its stored state.
        library->RefreshNow();
        sources = std::make_unique<SourceRotation>(*library, services);
        ShowNotices(sources->Load(), services);
        schedule.SetSources(sources.get());
    }
    // Members are constructed in this order: settings and list must come before schedule, whose
    // constructor takes them. library stands before sources, which is built on a reference to it
    // and is therefore destroyed first.
    SettingsCopy settings;
    ListState list;
    Schedule schedule;
    std::unique_ptr<FolderLibrary> library;
    std::unique_ptr<SourceRotation> sources;
};

} // namespace

// A library without folders gives nullopt just as no library does, so FormatStatus leaves out the
// folder lines instead of printing zeros.
std::optional<StatusReport::Folders> FolderStatusOf(const FolderLibrary* library, const ShownSet& showing) {
    if (!library) return std::nullopt;
    const std::vector<SourceFolder> folders = library->Folders();
    if (folders.empty()) return std::nullopt;
    StatusReport::Folders status;
    status.folders = folders.size();
    status.pictures = library->Pictures()->Count();
    for (const ShownPicture& picture : showing) status.showing.push_back(picture.path);
    return status;
}

std::optional<std::string> ChangeOnce(Services& services) {
    HeadlessRotation rotation(services);
    Outcome<std::optional<std::string>> applied = rotation.schedule.ChangeNow();
    ShowNotices(applied.notices, services);
    return applied.value;
}

// Builds the whole rotation just to learn what is showing now; nothing is changed on the schedule.
SourceCommandResult FavouriteHere(Services& services) {
    HeadlessRotation rotation(services);
    return CopyShownToFavourites(rotation.schedule.ShowingNow(), services);
}

// Bans the first picture of the showing set, even when several monitors show different ones. The
// ban comes before ChangeNow so that it is already in place when the replacement is picked. Once
// the ban has succeeded the result is a success, whatever the change reports through its notices.
SourceCommandResult BanHere(Services& services) {
    HeadlessRotation rotation(services);
    const ShownSet showing = rotation.schedule.ShowingNow();
    if (!rotation.sources || showing.empty()) return {false, "velmora: no picture is shown yet\n"};
    const std::string path = showing.front().path;
    if (!rotation.sources->Ban(path)) return {false, "velmora: " + path + " could not be banned\n"};
    ShowNotices(rotation.schedule.ChangeNow().notices, services);
    return {true, "Banned " + path + ": it will not be shown again.\n"};
}

// Without sources the test stops before Unban is called, and UnbanText receives false, the same as
// for a failed unban.
SourceCommandResult UnbanHere(Services& services, const std::string& path) {
    HeadlessRotation rotation(services);
    return UnbanText(rotation.sources && rotation.sources->Unban(path), path);
}

std::optional<std::string> PreviousOnce(Services& services) {
    HeadlessRotation rotation(services);
    return rotation.schedule.ShowPrevious().value;
}

} // namespace velmora
