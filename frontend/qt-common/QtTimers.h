// Window timers by id on QTimer. A timer is armed only between Start and
// Kill, so an idle program waits without periodic wake-ups.
#pragma once

#include "common/Platform.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace velmora {

class QtTimers : public QObject, public Timers {
    Q_OBJECT
public:
    using Handler = std::function<void(unsigned id)>;

    explicit QtTimers(QObject* parent = nullptr);
    ~QtTimers() override;

    // Called with the id each time a timer expires.
    void SetHandler(Handler handler) { handler_ = std::move(handler); }

    void Start(unsigned id, std::uint32_t milliseconds) override;
    void Kill(unsigned id) override;

    bool IsRunning(unsigned id) const;
    // The period the id runs with, in milliseconds; -1 when not running.
    int Interval(unsigned id) const;

private:
    void Expired(unsigned id);

    Handler handler_;
    std::map<unsigned, std::unique_ptr<QTimer>> timers_;
};

} // namespace velmora
