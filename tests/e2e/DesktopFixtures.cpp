#include "tests/e2e/DesktopFixtures.h"

#include "tests/e2e/VirtualDesktop.h"

#include "tests/codecs/fixtures/CodecFixtures.h"

#include <ctime>

namespace velmora::e2e {

std::string Setting(const std::string& name, const std::string& value) {
    return "[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\" + name + "]\n@=\"" + value + "\"\n\n";
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m/%d/%y", &local);
    return text;
}

void StopProgram(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void DesktopWithTray::SetUp() {
    const QStringList missing =
        MissingPrograms({QStringLiteral("Xvfb"), QStringLiteral("trayer"), QStringLiteral("xdotool"),
                         QStringLiteral("xprop"), QStringLiteral("xwininfo"), QStringLiteral("import")});
    if (!missing.isEmpty())
        GTEST_SKIP() << "missing programs: " << missing.join(QLatin1Char(' ')).toStdString();
    QString error;
    ASSERT_TRUE(desktop.Start(/*withTray*/ true, error)) << error.toStdString();
}

void DesktopWithTray::WritePicture(const std::string& relative, unsigned char red, unsigned char green,
                                   unsigned char blue) const {
    desktop.Dir().Write(relative, fixtures::SolidBmp(64, 48, red, green, blue));
}

} // namespace velmora::e2e
