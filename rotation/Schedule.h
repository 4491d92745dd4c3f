// When the wallpaper changes and which list entry becomes the next one. A
// list that cannot be read is told as notices the caller shows.
#pragma once

#include "common/Services.h"
#include "rotation/ImageList.h"
#include "rotation/Settings.h"
#include "rotation/SourceRotation.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

inline constexpr unsigned kChangeTimerId = 1;
inline constexpr unsigned kHideTimerId = 2;
// While the look's share of the folders is still being read.
inline constexpr unsigned kLookTimerId = 3;

// A position from 0 to count - 1, reseeded from the time in seconds before
// every draw.
std::int32_t RandomIndex(std::int32_t count, Clock& clock);

// The pictures the monitors show when each monitor shows its own: by
// monitor name, for `ordered` (the monitors as the plan lists them, a
// mirrored one after its twin). A monitor left out shows the chosen picture.
using MonitorPictures =
    std::function<std::map<std::string, std::string>(const std::vector<Monitor>& ordered)>;

// Hands `path` to the desktop as the wallpaper; detects nothing. With the
// desktop's own placement and the same picture on every monitor (the
// defaults) it goes over as it is, at once. Otherwise it is rendered for the
// monitors with the stored placement and monitor mode into the cache folder
// (only the files the desktop takes) and the desktop gets the plan; in the
// each mode the monitors show what `pictures` gives. The rendering runs on
// services.background where there is one, and the desktop gets the plan on
// the caller's thread once it is done, unless a newer change came first.
// No monitors known: the desktop gets a plan with the placement and mode
// and no monitors (it shows `path` with its own mode and can say why). No
// cache folder, or nothing rendered: `path` goes over as it is.
void SetWallpaper(const std::string& path, Services& services, const MonitorPictures& pictures = {});

// The `count` list positions after `position` in rotation order, each from
// 1 to entryCount. In order: the next ones, wrapping round to 1. At random:
// `draw(n)` (0 to n - 1) picks among the positions not shown yet, the
// current one included, so none repeats until every one has been shown.
std::vector<std::int32_t> FollowingPositions(std::int32_t position, std::int32_t entryCount,
                                             std::int32_t pick, std::size_t count,
                                             const std::function<std::int32_t(std::int32_t)>& draw);

// The list entry at `position` as the path the apply step hands to the
// desktop: its last character (the line end) cut off. nullopt, with the
// system error as notice, when the list cannot be read.
Outcome<std::optional<std::string>> ListEntryPath(const ListState& list, std::int32_t position,
                                                  Services& services);

class Schedule {
public:
    Schedule(SettingsCopy& settings, ListState& list, Services& services);

    // (Re)starts the schedule: kills the change timer, counts the list and
    // starts the timer or applies a picture according to `freq`; saves
    // lastindex and day.
    Notices RunSchedule();
    // One change now, as the change timer makes it: advances, applies,
    // saves lastindex and day. Returns the path it applied (the caller makes
    // it the window title), nullopt when nothing was applied.
    Outcome<std::optional<std::string>> ChangeNow();
    // A change asked for by the user (the tray's "Next picture", --next):
    // as ChangeNow, but over the list as it is now, counted afresh, and at
    // random never the current picture while the list has two or more
    // entries. The count the timed changes use stays as RunSchedule took it.
    Outcome<std::optional<std::string>> NextNow();
    // In the minutes mode, unless paused: starts the change timer afresh, so
    // that the next timed change comes one whole period from now.
    void RestartChangeTimer();

    // A paused schedule makes no change of its own: RunSchedule neither
    // starts the change timer nor applies a picture (it still counts the
    // list and saves), and pausing stops a running change timer. Resuming
    // restarts the timer in the minutes mode. Never paused unless asked.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // When the running change timer fires next (whole seconds of the
    // clock); nullopt when no change timer runs.
    std::optional<std::time_t> NextChangeDue() const;

    // Period of the change timer in milliseconds, as last computed (before it
    // is bounded to the timer's range of 10 to 2147483647 ms).
    float TimerPeriod() const { return period_; }

    // The `count` list entries that follow the current picture in rotation
    // order (see FollowingPositions); an entry that cannot be read is left
    // out.
    std::vector<std::string> FollowingEntries(std::size_t count);
    // SetWallpaper as a change makes it: in the each mode the second and
    // later monitors show the following entries.
    void ShowPicture(const std::string& path);
    // SetWallpaper for the picture shown last, shown again (the display
    // settings or the monitors changed): in the each mode every monitor keeps
    // the picture it shows. A monitor that showed none yet gets the
    // following entries in list order, and the chosen picture at random (no
    // new draw); when none of the monitors showed one, as a change.
    void ShowPictureAgain(const std::string& path);

    // The folders, history, shuffle and bans beside the list; without them
    // the rotation runs over the list alone and keeps no history.
    void SetSources(SourceRotation* sources) { sources_ = sources; }
    SourceRotation* Sources() { return sources_; }
    // Shows the change before the current one again (the history goes
    // back up to kHistoryBack changes); the first picture's path, nullopt
    // at the history's start.
    Outcome<std::optional<std::string>> ShowPrevious();
    // Shows a change of the history as it was.
    void ShowSet(const ShownSet& shown);
    // The system's look is `look` now (at start-up too): once a folder is
    // marked dark and what is shown is of the other look, a new change is
    // made at once from the look's share; the change timer goes on as it
    // was. Returns the first picture's path when it changed.
    Outcome<std::optional<std::string>> FollowLook(Look look);
    // True when every change carries a picture for each look: the desktop
    // keeps one for each and switches itself (GNOME), and a folder is
    // marked dark. Each change is then rendered, list entries too.
    bool PairsLooks();
    // The other look's pictures that go with the change shown now (empty
    // unless PairsLooks).
    const ShownSet& OtherLookShown() const { return otherLook_; }
    // What the monitors show now, as the history has it: the original
    // pictures, the first monitor's first; empty before the first change.
    ShownSet ShowingNow() const;

    // Replaces the random draw (tests).
    void SetRandomSource(std::function<std::int32_t(std::int32_t)> draw) { draw_ = std::move(draw); }

private:
    // Advance step then apply step; nothing when the list is empty.
    Outcome<std::optional<std::string>> ChangePicture();
    void Advance();
    Outcome<std::optional<std::string>> Apply();
    // What RunSchedule does by `freq`: the timer, or a change now.
    Notices StartOrApply();
    void StartChangeTimer();
    void StopChangeTimer();

    SettingsCopy& settings_;
    ListState& list_;
    Services& services_;
    float period_ = 0.0f;
    bool paused_ = false;
    // Start time and length of the running change timer.
    std::optional<std::time_t> timerStartedAt_;
    std::uint32_t timerMs_ = 0;
    std::function<std::int32_t(std::int32_t)> draw_;
    // What each monitor was last given in the each mode, by monitor name.
    std::map<std::string, std::string> shownOn_;
    SourceRotation* sources_ = nullptr;
    // Folder pictures that did not render in this run: passed over.
    std::vector<std::string> refused_;

    // The change over the list's entries and the folders' pictures.
    Outcome<std::optional<std::string>> ChangeWidened();
    // Renders a change with folder pictures into the cache folder (the
    // desktop's own placement becomes fill) and hands the desktop the
    // plan; a first picture that does not render is passed over and the
    // next change made.
    void ShowFolderPictures(const ShownSet& shown);
    // How many monitors show a picture of their own in the each mode.
    std::size_t PicturesPerChange();
    // The other look's pictures for the change being shown: those chosen
    // with it while they still fit that look, else chosen now.
    ShownSet OtherLookSet();
    ShownSet otherLook_;
};

} // namespace velmora
