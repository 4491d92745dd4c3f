// Watches the monitors: when one is added, removed or changes its geometry
// (RandR tells Qt), the handler is called once the burst of such changes
// has settled.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QScreen;

namespace velmora {

class DisplayWatcher : public QObject {
    Q_OBJECT
public:
    // `settleMs` is how long no further change must come before the
    // handler runs: plugging in a monitor brings several changes at once.
    explicit DisplayWatcher(std::function<void()> onChanged, int settleMs = 400, QObject* parent = nullptr);

private:
    void Watch(QScreen* screen);
    void Changed();

    std::function<void()> onChanged_;
    QTimer settle_;
};

} // namespace velmora
