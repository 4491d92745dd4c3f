#include "frontend/qt-common/QtTimers.h"

#include <QTimer>

#include <algorithm>

namespace velmora {

QtTimers::QtTimers(QObject* parent) : QObject(parent) {}

QtTimers::~QtTimers() = default;

void QtTimers::Start(unsigned id, std::uint32_t milliseconds) {
    const std::uint32_t period = std::clamp(milliseconds, kShortestPeriodMs, kLongestPeriodMs);
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // Long periods need no better than the coarse accuracy; the short
        // hide timer gets it anyway (a few milliseconds).
        timer->setTimerType(Qt::CoarseTimer);
        connect(timer.get(), &QTimer::timeout, this, [this, id] { Expired(id); });
    }
    timer->start(static_cast<int>(period));
}

void QtTimers::Kill(unsigned id) {
    // A stopped timer costs nothing; keeping it makes Kill safe from
    // inside the timer's own expiry.
    auto found = timers_.find(id);
    if (found != timers_.end()) found->second->stop();
}

bool QtTimers::IsRunning(unsigned id) const {
    auto found = timers_.find(id);
    return found != timers_.end() && found->second->isActive();
}

int QtTimers::Interval(unsigned id) const { return IsRunning(id) ? timers_.at(id)->interval() : -1; }

void QtTimers::Expired(unsigned id) {
    if (handler_) handler_(id);
}

} // namespace velmora
