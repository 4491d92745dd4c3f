// Files and settings for velmora on a private desktop, and the way a test
// ends a program it started.
#pragma once

#include <QProcess>

#include <string>

namespace velmora::e2e {

// A 24-bit BMP of one colour.
std::string SolidBmp(int width, int height, unsigned char r, unsigned char g, unsigned char b);
// One setting as the settings file holds it.
std::string Setting(const std::string& name, const std::string& value);
// Today's local date as the settings hold it (MM/DD/YY).
std::string Today();
// Ends `process` if it still runs: politely first, then for good.
void StopProgram(QProcess& process);

} // namespace velmora::e2e
