/*
 * Funnels screen signals from Qt into one single-shot timer, whose expiry calls the handler.
 */
#include "frontend/qt-velmora/DisplayWatcher.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmora {

DisplayWatcher::DisplayWatcher(std::function<void()> onChanged, int settleMs, QObject* parent)
    : QObject(parent), onChanged_(std::move(onChanged)) {
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, [this] {
        if (onChanged_) onChanged_();
    });
    for (QScreen* screen : QGuiApplication::screens()) Watch(screen);
    // A new screen needs its own geometry connection, as the loop above reached only those present
    // at construction.
    connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        Watch(screen);
        Changed();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, [this](QScreen*) { Changed(); });
}

void DisplayWatcher::Watch(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, [this](const QRect&) { Changed(); });
}

// Starting a running timer restarts it: with 400 ms, changes at 0 and 300 give one call at 700.
void DisplayWatcher::Changed() { settle_.start(); }

} // namespace velmora
