// Files and settings for velmora on a private desktop, the desktop itself
// as a test fixture, and the way a test ends a program it started.
#pragma once

#include "tests/e2e/VirtualDesktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace velmora::e2e {

// One setting as the settings file holds it.
std::string Setting(const std::string& name, const std::string& value);
// Today's local date as the settings hold it (MM/DD/YY).
std::string Today();
// Ends `process` if it still runs: politely first, then for good.
void StopProgram(QProcess& process);

// How a program run to its end ended, and what it printed.
struct Outcome {
    bool finished = false;
    int code = -1;
    std::string out;
    std::string err;
};
Outcome RunToEnd(const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment);

// Chooses items of velmora's tray menu as a user does: a right click on
// the docked icon, then the keyboard (Down `item` times, Return).
class TrayMenuDriver {
public:
    explicit TrayMenuDriver(const VirtualDesktop& desktop) : desktop_(desktop) {}
    // Empty when the item was chosen, else what went wrong.
    std::string Choose(int item);

private:
    const VirtualDesktop& desktop_;
    // The menus opened so far (each opening may bring a new window).
    QStringList menus_;
    QElapsedTimer sinceClick_;
};

// A private desktop with a tray host for each test; skipped when the X
// programs it needs are missing.
class DesktopWithTray : public ::testing::Test {
protected:
    void SetUp() override;
    // A 64 x 48 picture of one colour at `relative` in the desktop's folder.
    void WritePicture(const std::string& relative, unsigned char red, unsigned char green,
                      unsigned char blue) const;

    VirtualDesktop desktop;
};

} // namespace velmora::e2e
