#include "rotation/Schedule.h"

#include "common/AsciiCase.h"
#include "layout/DisplayRender.h"
#include "rotation/LockScreenPicture.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr std::uint32_t kShortestTimerMs = Timers::kShortestPeriodMs;
constexpr std::uint32_t kLongestTimerMs = Timers::kLongestPeriodMs;
constexpr float kDefaultPeriodMs = 30000.0f;

// The C run-time's rand(): seeded with srand, a linear congruential
// generator whose results are 15-bit numbers.
class CRuntimeRandom {
public:
    explicit CRuntimeRandom(std::uint32_t seed) : state_(seed) {}
    std::uint32_t Next() {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & 0x7fffu;
    }

private:
    std::uint32_t state_;
};

std::uint32_t TimerMilliseconds(float period) {
    if (!(period < static_cast<float>(kLongestTimerMs))) return kLongestTimerMs;
    const auto whole = static_cast<std::uint32_t>(period); // toward zero
    return whole < kShortestTimerMs ? kShortestTimerMs : whole;
}

} // namespace

std::int32_t RandomIndex(std::int32_t count, Clock& clock) {
    if (count <= 0) return 0;
    CRuntimeRandom random(static_cast<std::uint32_t>(clock.Now()));
    std::uint32_t draw = random.Next();
    // A single draw reaches 32768 positions; a longer list takes a second one.
    if (count > 0x8000) draw = (draw << 15) | random.Next();
    return static_cast<std::int32_t>(draw % static_cast<std::uint32_t>(count));
}

namespace {

// A plan that asks for `display`'s placement and monitor mode but names no
// monitors, because none are known: nothing can be rendered for it, so the
// setter shows the chosen picture with the desktop's own mode and can say
// why the placement or mode was not applied.
DisplayPlan PlanWithoutMonitors(const std::string& path, const DisplaySettings& display) {
    DisplayPlan plan;
    plan.placement = display.placement;
    plan.mode = display.monitors;
    plan.picture = path;
    return plan;
}

bool AreDefaults(const DisplaySettings& display) {
    return display.placement == Placement::Desktop && display.monitors == MonitorMode::Same;
}

// A change that needs no rendering goes over at once (as `unrendered`
// where a plan was asked for); whatever is still being rendered for an
// earlier one is dropped, so it cannot follow it.
void SetAtOnce(const std::string& path, Services& services,
               const std::optional<DisplayPlan>& unrendered = std::nullopt) {
    if (services.background) services.background->Supersede();
    if (unrendered)
        services.wallpaper->SetPlan(*unrendered);
    else
        services.wallpaper->Set(path);
    // The lock screen's picture is rendered as the monitors' pictures are:
    // away from the window's thread when there is a worker.
    const std::optional<LockScreenRequest> lock = LockScreenRequestFor(path, services);
    if (!lock) return;
    LockScreenSetter& setter = *services.lockScreen;
    BackgroundWork::Job render = [lock = *lock, &setter]() -> BackgroundWork::Finish {
        return [file = LockScreenFile(lock), &setter] { setter.Show(file); };
    };
    if (services.background)
        services.background->Submit(std::move(render));
    else
        render()();
}

} // namespace

void SetWallpaper(const std::string& path, Services& services, const MonitorPictures& pictures) {
    const DisplaySettings display = services.store ? ReadDisplaySettings(services) : DisplaySettings{};
    if (AreDefaults(display) || path.empty() || services.paths == nullptr) {
        SetAtOnce(path, services);
        return;
    }
    DisplayRequest request;
    request.placement = display.placement;
    request.mode = display.monitors;
    request.picture = path;
    if (services.monitors) request.monitors = PlanMonitors(services.monitors->Monitors());
    if (request.monitors.empty()) {
        SetAtOnce(path, services, PlanWithoutMonitors(path, display));
        return;
    }
    request.cacheFolder = services.paths->CacheDirectory();
    if (request.mode == MonitorMode::Each && pictures && request.monitors.size() > 1)
        request.pictureFor = pictures(request.monitors);
    request.outputs = services.wallpaper->OutputsFor(request.placement, request.mode);
    request.setterRemovesSets = services.wallpaper->RemovesRenderedSets();

    WallpaperSetter& setter = *services.wallpaper;
    const std::optional<LockScreenRequest> lock = LockScreenRequestFor(path, services);
    LockScreenSetter* lockSetter = services.lockScreen;
    BackgroundWork::Job render = [request = std::move(request), &setter, lock,
                                  lockSetter]() -> BackgroundWork::Finish {
        std::optional<DisplayPlan> plan = RenderDisplay(request);
        std::string lockFile = lock ? LockScreenFile(*lock) : std::string();
        return [plan = std::move(plan), &setter, path = request.picture, lockFile = std::move(lockFile),
                lockSetter] {
            if (plan)
                setter.SetPlan(*plan);
            else
                setter.Set(path);
            // The lock screen's system calls stay on the window's thread.
            if (lockSetter && !lockFile.empty()) lockSetter->Show(lockFile);
        };
    };
    if (services.background)
        services.background->Submit(std::move(render));
    else
        render()();
}

std::vector<std::int32_t> FollowingPositions(std::int32_t position, std::int32_t entryCount,
                                             std::int32_t pick, std::size_t count,
                                             const std::function<std::int32_t(std::int32_t)>& draw) {
    std::vector<std::int32_t> positions;
    if (entryCount <= 0) return positions;
    // As ReadListEntry reads them: 0 (what a random draw may give) and
    // below are the last entry, above the count the first.
    std::int32_t current = position <= 0 ? entryCount : position > entryCount ? 1 : position;
    if (pick == PICK_IN_ORDER || !draw) {
        for (std::size_t i = 0; i < count; ++i) {
            current = current >= entryCount ? 1 : current + 1;
            positions.push_back(current);
        }
        return positions;
    }
    std::vector<std::int32_t> unshown;
    auto refill = [&] {
        for (std::int32_t p = 1; p <= entryCount; ++p)
            if (p != current) unshown.push_back(p);
        if (unshown.empty()) unshown.push_back(current);
    };
    refill();
    for (std::size_t i = 0; i < count; ++i) {
        if (unshown.empty()) refill();
        const auto size = static_cast<std::int32_t>(unshown.size());
        const std::int32_t drawn = ((draw(size) % size) + size) % size;
        current = unshown[static_cast<std::size_t>(drawn)];
        unshown.erase(unshown.begin() + drawn);
        positions.push_back(current);
    }
    return positions;
}

Outcome<std::optional<std::string>> ListEntryPath(const ListState& list, std::int32_t position,
                                                  Services& services) {
    Outcome<std::optional<std::string>> path = ReadListEntry(list, position, services);
    if (path.value && !path.value->empty())
        path.value->pop_back(); // the line end, whatever the last character is
    return path;
}

Schedule::Schedule(SettingsCopy& settings, ListState& list, Services& services)
    : settings_(settings),
      list_(list),
      services_(services),
      draw_([&services](std::int32_t count) { return RandomIndex(count, *services.clock); }) {}

Notices Schedule::RunSchedule() {
    StopChangeTimer();
    Outcome<std::int32_t> count = CountListEntries(list_.listPath, services_);
    list_.entryCount = count.value;
    Notices notices = std::move(count.notices);

    if (!paused_) Append(notices, StartOrApply());

    SaveLastIndex(settings_, services_);
    SaveDay(services_);
    return notices;
}

Notices Schedule::StartOrApply() {
    switch (settings_.freq) {
    case FREQ_MINUTES:
        StartChangeTimer();
        return {};
    case FREQ_EACH_RUN:
        return ChangePicture().notices;
    case FREQ_DAILY:
        if (!EqualsIgnoringCase(services_.clock->DateText(), settings_.day)) return ChangePicture().notices;
        if (sources_ && sources_->Widened()) {
            // The same pictures again, as the history has them.
            const ShownSet current = ShowingNow();
            if (!current.empty()) ShowSet(current);
            return {};
        }
        if (list_.entryCount > 0) return Apply().notices; // the same picture again
        return {};
    default:
        return {}; // an unknown mode changes nothing
    }
}

Outcome<std::optional<std::string>> Schedule::ChangeNow() {
    Outcome<std::optional<std::string>> applied = ChangePicture();
    SaveLastIndex(settings_, services_);
    SaveDay(services_);
    return applied;
}

Outcome<std::optional<std::string>> Schedule::NextNow() {
    Outcome<std::int32_t> count = CountListEntries(list_.listPath, services_);
    const std::int32_t scheduled = list_.entryCount;
    list_.entryCount = count.value;
    const std::function<std::int32_t(std::int32_t)> plainDraw = draw_;
    if (settings_.pick != PICK_IN_ORDER && list_.entryCount >= 2) {
        // The draw of the chosen entry takes one of the other entries:
        // positions 1 to count, the current one (0 and below read as the
        // last) left out. The draws among the following entries exclude it
        // already.
        const std::int32_t entries = list_.entryCount;
        const std::int32_t current = settings_.lastindex <= 0        ? entries
                                     : settings_.lastindex > entries ? 1
                                                                     : settings_.lastindex;
        draw_ = [plainDraw, entries, current](std::int32_t n) {
            if (n != entries) return plainDraw(n);
            const std::int32_t others = entries - 1;
            std::int32_t position = ((plainDraw(others) % others) + others) % others + 1;
            if (position >= current) ++position;
            return position;
        };
    }
    Outcome<std::optional<std::string>> applied = ChangePicture();
    draw_ = plainDraw;
    list_.entryCount = scheduled;
    SaveLastIndex(settings_, services_);
    SaveDay(services_);
    Append(count.notices, std::move(applied.notices));
    applied.notices = std::move(count.notices);
    return applied;
}

namespace {

// The monitors after the first that show a picture of their own (a
// mirrored monitor shows its twin's).
std::vector<std::size_t> OwnPictureMonitors(const std::vector<Monitor>& ordered) {
    std::vector<std::size_t> own;
    for (std::size_t i = 1; i < ordered.size(); ++i)
        if (!MirrorsEarlier(ordered, i)) own.push_back(i);
    return own;
}

} // namespace

Outcome<std::optional<std::string>> Schedule::ChangePicture() {
    if (sources_) {
        // After going back, changes walk forward through the history
        // before new pictures are chosen.
        if (std::optional<ShownSet> ahead = sources_->Forward(list_)) {
            ShowSet(*ahead);
            return {ahead->front().path, {}};
        }
        if (sources_->Widened()) return ChangeWidened();
    }
    // An empty list has nothing to choose from: no change at all (neither a
    // division by the count nor an empty path that would clear the desktop).
    if (list_.entryCount <= 0) return {};
    Advance();
    Outcome<std::optional<std::string>> applied = Apply();
    if (sources_ && applied.value) {
        ShownSet shown{ShownPicture{false, settings_.lastindex, *applied.value}};
        for (const auto& [monitor, picture] : shownOn_)
            if (picture != *applied.value) shown.push_back(ShownPicture{false, 0, picture});
        sources_->Shown(std::move(shown));
    }
    return applied;
}

std::size_t Schedule::PicturesPerChange() {
    const DisplaySettings display = ReadDisplaySettings(services_);
    if (display.monitors != MonitorMode::Each || !services_.monitors) return 1;
    const std::vector<Monitor> ordered = PlanMonitors(services_.monitors->Monitors());
    std::size_t own = ordered.empty() ? 1 : 1 + OwnPictureMonitors(ordered).size();
    return own;
}

Outcome<std::optional<std::string>> Schedule::ChangeWidened() {
    Outcome<std::optional<std::string>> result;
    const auto refused = [this](const std::string& path) {
        return std::find(refused_.begin(), refused_.end(), path) != refused_.end();
    };
    const ShownSet shown = sources_->Choose(PicturesPerChange(), list_, settings_.lastindex,
                                            settings_.pick == PICK_IN_ORDER, refused);
    if (shown.empty()) return result;
    otherLook_.clear();
    if (PairsLooks())
        otherLook_ =
            sources_->Choose(PicturesPerChange(), list_, settings_.lastindex, settings_.pick == PICK_IN_ORDER,
                             refused, OtherLook(sources_->CurrentLook()));
    if (!shown.front().fromFolder) settings_.lastindex = shown.front().listPosition;
    // Recorded first: a picture that then does not render takes itself out
    // again and the next change is made meanwhile.
    sources_->Shown(shown);
    ShowSet(shown);
    const ShownSet now = ShowingNow();
    result.value = now.empty() ? shown.front().path : now.front().path;
    return result;
}

bool Schedule::PairsLooks() {
    return sources_ && services_.wallpaper->KeepsPictureForEachLook() && sources_->HasDarkFolders();
}

ShownSet Schedule::OtherLookSet() {
    const Look other = OtherLook(sources_->CurrentLook());
    if (!otherLook_.empty() && sources_->FitsLook(otherLook_.front(), other, list_)) return otherLook_;
    otherLook_ = sources_->Choose(PicturesPerChange(), list_, settings_.lastindex,
                                  settings_.pick == PICK_IN_ORDER, {}, other);
    return otherLook_;
}

void Schedule::ShowSet(const ShownSet& shown) {
    if (shown.empty()) return;
    if (PairsLooks() ||
        std::any_of(shown.begin(), shown.end(), [](const ShownPicture& p) { return p.fromFolder; })) {
        ShowFolderPictures(shown);
        return;
    }
    shownOn_.clear();
    SetWallpaper(shown.front().path, services_, [this, &shown](const std::vector<Monitor>& ordered) {
        const std::vector<std::size_t> own = OwnPictureMonitors(ordered);
        shownOn_[ordered.front().name] = shown.front().path;
        for (std::size_t k = 0; k < own.size() && k + 1 < shown.size(); ++k)
            shownOn_[ordered[own[k]].name] = shown[k + 1].path;
        return shownOn_;
    });
}

void Schedule::ShowFolderPictures(const ShownSet& shown) {
    const DisplaySettings display = ReadDisplaySettings(services_);
    DisplayRequest request;
    // A folder picture is no bitmap the desktop could place itself.
    request.placement = display.placement == Placement::Desktop ? Placement::Fill : display.placement;
    request.mode = display.monitors;
    request.picture = shown.front().path;
    if (services_.monitors) request.monitors = PlanMonitors(services_.monitors->Monitors());
    request.cacheFolder = services_.paths ? services_.paths->CacheDirectory() : std::string();
    if (request.monitors.empty()) request.monitors.push_back(Monitor{"", 0, 0, 0, 0});
    if (request.mode == MonitorMode::Each && request.monitors.size() > 1) {
        const std::vector<std::size_t> own = OwnPictureMonitors(request.monitors);
        for (std::size_t k = 0; k < own.size() && k + 1 < shown.size(); ++k)
            request.pictureFor[request.monitors[own[k]].name] = shown[k + 1].path;
    }
    shownOn_ = request.pictureFor;
    // Without monitors, what was asked for goes to the desktop with the
    // picture at its own size, unrendered.
    std::optional<DisplayPlan> unrendered;
    if (request.monitors.front().width <= 0 && !AreDefaults(display))
        unrendered = PlanWithoutMonitors(std::string(), display);
    request.outputs = services_.wallpaper->OutputsFor(request.placement, request.mode);
    // Nor is it handed to the desktop as it is: a desktop that would place
    // the chosen picture itself (one picture for all monitors) is given the
    // rendered whole instead.
    request.renderedOnly = true;
    const bool rendered = request.outputs.perMonitor ||
                          (request.outputs.canvas &&
                           (request.mode != MonitorMode::Same || request.placement == Placement::Blur));
    if (!rendered) request.outputs.canvas = request.outputs.canvasInSame = true;
    request.setterRemovesSets = services_.wallpaper->RemovesRenderedSets();
    // Folder pictures are only ever shown at the monitors' sizes.
    request.decodeSmaller = true;

    WallpaperSetter& setter = *services_.wallpaper;
    // The other look's pictures, rendered the same way, for a desktop that
    // keeps both.
    std::optional<DisplayRequest> other;
    if (PairsLooks() && request.monitors.front().width > 0) {
        const ShownSet otherShown = OtherLookSet();
        if (!otherShown.empty()) {
            other = request;
            other->picture = otherShown.front().path;
            other->pictureFor.clear();
            if (request.mode == MonitorMode::Each && request.monitors.size() > 1) {
                const std::vector<std::size_t> own = OwnPictureMonitors(request.monitors);
                for (std::size_t k = 0; k < own.size() && k + 1 < otherShown.size(); ++k)
                    other->pictureFor[request.monitors[own[k]].name] = otherShown[k + 1].path;
            }
        }
    }
    const bool dark = sources_ && sources_->CurrentLook() == Look::Dark;

    const std::string picture = request.picture;
    BackgroundWork::Job render = [this, request = std::move(request), other = std::move(other), dark, &setter,
                                  picture, unrendered]() -> BackgroundWork::Finish {
        // Without known monitors the picture is written at its own size.
        std::optional<DisplayPlan> plan;
        std::optional<std::string> ownSize;
        if (request.monitors.front().width > 0)
            plan = RenderDisplay(request);
        else
            ownSize = RenderAtOwnSize(request.picture, request.cacheFolder);
        if (plan && other) {
            // Without it the desktop gets this look's picture for both.
            if (std::optional<DisplayPlan> otherPlan = RenderDisplay(*other)) {
                plan->otherLook = std::make_shared<const DisplayPlan>(std::move(*otherPlan));
                plan->dark = dark;
            }
        }
        return [this, plan = std::move(plan), ownSize = std::move(ownSize), &setter, picture, unrendered] {
            if (plan) {
                setter.SetPlan(*plan);
                return;
            }
            if (ownSize && unrendered) {
                DisplayPlan atOwnSize = *unrendered;
                atOwnSize.picture = *ownSize;
                setter.SetPlan(atOwnSize);
                return;
            }
            if (ownSize) {
                setter.Set(*ownSize);
                return;
            }
            // Gone, cut off or no picture at all: never handed to the
            // desktop; told once, and the next picture is taken.
            refused_.push_back(picture);
            sources_->NotShown(picture);
            if (std::optional<Notice> notice = sources_->FirstUndecodable(picture))
                services_.messages->Show(notice->text, notice->caption, MessageButtons::Ok, notice->icon);
            ChangeNow();
        };
    };
    if (services_.background)
        services_.background->Submit(std::move(render));
    else
        render()();
}

Outcome<std::optional<std::string>> Schedule::FollowLook(Look look) {
    if (!sources_) return {};
    sources_->SetLook(look);
    if (!sources_->HasDarkFolders() || sources_->ShowingFitsLook(list_)) return {};
    if (PairsLooks() && !otherLook_.empty() && sources_->FitsLook(otherLook_.front(), look, list_)) {
        // The desktop switched to the picture it keeps for this look by
        // itself: it becomes the one shown, and the one shown before is
        // the other look's again.
        ShownSet before = ShowingNow();
        ShownSet now = std::move(otherLook_);
        otherLook_ = std::move(before);
        if (!now.front().fromFolder) settings_.lastindex = now.front().listPosition;
        sources_->Shown(now);
        SaveLastIndex(settings_, services_);
        return {now.front().path, {}};
    }
    // Not through the history's forward part: that may hold the other look.
    Outcome<std::optional<std::string>> applied = ChangeWidened();
    SaveLastIndex(settings_, services_);
    SaveDay(services_);
    return applied;
}

Outcome<std::optional<std::string>> Schedule::ShowPrevious() {
    Outcome<std::optional<std::string>> result;
    if (!sources_) return result;
    if (std::optional<ShownSet> before = sources_->Back()) {
        ShowSet(*before);
        result.value = before->front().path;
    }
    return result;
}

ShownSet Schedule::ShowingNow() const {
    if (!sources_) return {};
    return sources_->GetHistory().Current().value_or(ShownSet{});
}

void Schedule::Advance() {
    if (settings_.pick == PICK_IN_ORDER)
        settings_.lastindex = settings_.lastindex >= list_.entryCount ? 1 : settings_.lastindex + 1;
    else
        settings_.lastindex = draw_(list_.entryCount);
}

Outcome<std::optional<std::string>> Schedule::Apply() {
    Outcome<std::optional<std::string>> path = ListEntryPath(list_, settings_.lastindex, services_);
    if (path.value) ShowPicture(*path.value);
    return path;
}

std::vector<std::string> Schedule::FollowingEntries(std::size_t count) {
    std::vector<std::string> entries;
    for (std::int32_t position :
         FollowingPositions(settings_.lastindex, list_.entryCount, settings_.pick, count, draw_)) {
        // A following entry that cannot be read is left out; the chosen
        // entry's own read reports what is wrong with the list.
        if (std::optional<std::string> path = ListEntryPath(list_, position, services_).value)
            entries.push_back(*path);
    }
    return entries;
}

void Schedule::ShowPicture(const std::string& path) {
    // A new change: what the monitors showed before is no longer kept.
    shownOn_.clear();
    SetWallpaper(path, services_, [this, &path](const std::vector<Monitor>& ordered) {
        const std::vector<std::size_t> own = OwnPictureMonitors(ordered);
        const std::vector<std::string> entries = FollowingEntries(own.size());
        shownOn_[ordered.front().name] = path;
        for (std::size_t k = 0; k < own.size() && k < entries.size(); ++k)
            shownOn_[ordered[own[k]].name] = entries[k];
        return shownOn_;
    });
}

void Schedule::ShowPictureAgain(const std::string& path) {
    SetWallpaper(path, services_, [this, &path](const std::vector<Monitor>& ordered) {
        const bool anyKept = std::any_of(ordered.begin(), ordered.end(),
                                         [this](const Monitor& m) { return shownOn_.count(m.name) > 0; });
        if (!anyKept) {
            shownOn_.clear();
            shownOn_[ordered.front().name] = path;
        }
        std::vector<std::size_t> without;
        std::vector<std::size_t> considered = OwnPictureMonitors(ordered);
        considered.insert(considered.begin(), 0);
        for (std::size_t i : considered)
            if (shownOn_.count(ordered[i].name) == 0) without.push_back(i);
        // At random a picture shown again draws nothing; in list order the
        // following entries are what a change would have shown.
        if (anyKept && settings_.pick != PICK_IN_ORDER) {
            for (std::size_t i : without) shownOn_[ordered[i].name] = path;
        } else {
            const std::vector<std::string> entries = FollowingEntries(without.size());
            for (std::size_t k = 0; k < without.size() && k < entries.size(); ++k)
                shownOn_[ordered[without[k]].name] = entries[k];
        }
        return shownOn_;
    });
}

void Schedule::StartChangeTimer() {
    period_ = static_cast<float>(static_cast<double>(settings_.mins) * 60000.0);
    if (!(period_ > 0.0f)) // zero, negative, or not a number
        period_ = kDefaultPeriodMs;
    timerMs_ = TimerMilliseconds(period_);
    services_.timers->Start(kChangeTimerId, timerMs_);
    timerStartedAt_ = services_.clock->Now();
}

void Schedule::StopChangeTimer() {
    services_.timers->Kill(kChangeTimerId);
    timerStartedAt_.reset();
}

void Schedule::RestartChangeTimer() {
    if (!paused_ && settings_.freq == FREQ_MINUTES) StartChangeTimer();
}

void Schedule::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (paused_)
        StopChangeTimer();
    else
        RestartChangeTimer();
}

std::optional<std::time_t> Schedule::NextChangeDue() const {
    if (!timerStartedAt_ || timerMs_ == 0) return std::nullopt;
    // The timer repeats: the first expiry after now.
    const double elapsedMs = std::max(0.0, std::difftime(services_.clock->Now(), *timerStartedAt_) * 1000.0);
    const double periods = std::floor(elapsedMs / timerMs_) + 1.0;
    return *timerStartedAt_ + static_cast<std::time_t>(std::ceil(periods * timerMs_ / 1000.0));
}

} // namespace velmora
