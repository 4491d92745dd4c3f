/*
 * Waits on the watch's descriptor through a socket notifier and passes on a look only when it
 * differs from the last one told.
 */
#include "frontend/qt-velmora/LookFollower.h"

namespace velmora {

LookFollower::LookFollower(std::function<void(Look)> onChanged)
    : onChanged_(std::move(onChanged)), told_(watch_.Initial()) {
    // Without a descriptor no notifier exists, and the initial look stays the only one.
    if (watch_.Descriptor() < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(watch_.Descriptor(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Read(); });
}

void LookFollower::Read() {
    const std::optional<Look> look = watch_.ReadChanges();
    // The monitor ended: nothing more to wait for.
    if (watch_.Descriptor() < 0) notifier_->setEnabled(false);
    if (!look || *look == told_) return;
    told_ = *look;
    onChanged_(*look);
}

} // namespace velmora
