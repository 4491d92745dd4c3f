#include "rotation/Schedule.h"

#include "common/AsciiCase.h"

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

void SetWallpaper(const std::string& path, Services& services) { services.wallpaper->Set(path); }

Schedule::Schedule(SettingsCopy& settings, ListState& list, Services& services)
    : settings_(settings),
      list_(list),
      services_(services),
      draw_([&services](std::int32_t count) { return RandomIndex(count, *services.clock); }) {}

void Schedule::RunSchedule() {
    services_.timers->Kill(kChangeTimerId);
    list_.entryCount = CountListEntries(list_.listPath, services_);

    switch (settings_.freq) {
    case FREQ_MINUTES: {
        period_ = static_cast<float>(static_cast<double>(settings_.mins) * 60000.0);
        if (!(period_ > 0.0f)) // zero, negative, or not a number
            period_ = kDefaultPeriodMs;
        services_.timers->Start(kChangeTimerId, TimerMilliseconds(period_));
        break;
    }
    case FREQ_EACH_RUN:
        ChangePicture();
        break;
    case FREQ_DAILY:
        if (EqualsIgnoringCase(services_.clock->DateText(), settings_.day)) {
            if (list_.entryCount > 0) Apply(); // the same picture again
        } else {
            ChangePicture();
        }
        break;
    default:
        break; // an unknown mode changes nothing
    }

    SaveLastIndex(settings_, services_);
    SaveDay(services_);
}

std::optional<std::string> Schedule::OnChangeTimer() {
    std::optional<std::string> applied = ChangePicture();
    SaveLastIndex(settings_, services_);
    SaveDay(services_);
    return applied;
}

std::optional<std::string> Schedule::ChangePicture() {
    // An empty list has nothing to choose from: no change at all (neither a
    // division by the count nor an empty path that would clear the desktop).
    if (list_.entryCount <= 0) return std::nullopt;
    Advance();
    return Apply();
}

void Schedule::Advance() {
    if (settings_.pick == PICK_IN_ORDER)
        settings_.lastindex = settings_.lastindex >= list_.entryCount ? 1 : settings_.lastindex + 1;
    else
        settings_.lastindex = draw_(list_.entryCount);
}

std::optional<std::string> Schedule::Apply() {
    std::optional<std::string> line = ReadListEntry(list_, settings_.lastindex, services_);
    if (!line) return std::nullopt;
    std::string path = *line;
    if (!path.empty()) path.pop_back(); // the line end, whatever the last character is
    SetWallpaper(path, services_);
    return path;
}

} // namespace velmora
