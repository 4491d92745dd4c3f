// The Qt application of a velmora run: the program's name and icon, and a
// run that only Exit ends (hiding or closing the last window does not).
#pragma once

#include "frontend/qt-velmora/ResourceImages.h"
#include "uidata/Resources.h"

#include <QApplication>

namespace velmora {

class VelmoraApplication : public QApplication {
public:
    // `argc` is kept by reference for the life of the application.
    VelmoraApplication(int& argc, char** argv) : QApplication(argc, argv) {
        setApplicationName(QString::fromUtf8(kAppName));
        setWindowIcon(AppIcon());
        setQuitOnLastWindowClosed(false);
    }
};

} // namespace velmora
