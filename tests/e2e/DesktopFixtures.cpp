#include "tests/e2e/DesktopFixtures.h"

#include <ctime>

namespace velmora::e2e {

std::string SolidBmp(int width, int height, unsigned char r, unsigned char g, unsigned char b) {
    const int stride = (width * 3 + 3) / 4 * 4;
    const unsigned imageBytes = static_cast<unsigned>(stride * height);
    std::string file;
    auto put16 = [&](unsigned v) {
        file.push_back(char(v & 0xFF));
        file.push_back(char((v >> 8) & 0xFF));
    };
    auto put32 = [&](unsigned v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    file += "BM";
    put32(54 + imageBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(unsigned(width));
    put32(unsigned(height));
    put16(1);
    put16(24);
    put32(0);
    put32(imageBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            file.push_back(char(b));
            file.push_back(char(g));
            file.push_back(char(r));
        }
        file.append(std::size_t(stride - width * 3), '\0');
    }
    return file;
}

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

} // namespace velmora::e2e
