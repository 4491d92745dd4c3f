// What the desktop backends' tests share: a plan for two unequal monitors,
// the gsettings command, and a fixture with stand-in tools and a private
// runtime folder.
#pragma once

#include "../PlatformTestSupport.h"

#include "platform/linux/desktops/CommandSteps.h"
#include "platform/linux/desktops/DesktopChoice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace velmora::test {

using linux_desktop::Argv;
using linux_desktop::SessionInfo;

// Two monitors of different size and aspect; "each" gives them different
// list entries, "span" their parts of the spanned picture.
inline DisplayPlan Plan(Placement placement, MonitorMode mode) {
    DisplayPlan plan;
    plan.placement = placement;
    plan.mode = mode;
    plan.picture = "/p/sea.bmp";
    const std::string second = mode == MonitorMode::Each ? "/p/moss.bmp" : "/p/sea.bmp";
    plan.monitors.push_back(Shown({"DP-1", 0, 0, 1920, 1080}, "/p/sea.bmp", "/c/r-DP-1.bmp"));
    plan.monitors.push_back(Shown({"HDMI-2", 1920, 0, 1280, 1024}, second, "/c/r-HDMI-2.bmp"));
    plan.canvas = "/c/canvas.bmp";
    return plan;
}

inline Argv Gset(const char* schema, const char* key, const std::string& value) {
    return {"gsettings", "set", schema, key, value};
}

// The first alternative of each step, which must have only one.
inline std::vector<Argv> FirstAlternatives(const std::vector<linux_desktop::CommandStep>& steps) {
    std::vector<Argv> commands;
    for (const linux_desktop::CommandStep& step : steps) {
        EXPECT_EQ(step.alternatives.size(), 1u);
        if (!step.alternatives.empty()) commands.push_back(step.alternatives[0]);
    }
    return commands;
}

inline std::string CurrentDirectory() {
    char* cwd = ::getcwd(nullptr, 0);
    const std::string current = cwd;
    std::free(cwd);
    return current;
}

inline std::string Trace(Placement placement, MonitorMode mode) {
    return std::string(PlacementWord(placement)) + " " + std::string(MonitorModeWord(mode));
}

// Stand-in tools in front of PATH, and private runtime and settings
// folders (the desktops' settings files are written there).
class DesktopSetterTest : public ::testing::Test {
protected:
    fakes::TempDir dir;
    FakePrograms fakes;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("runtime")};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.File("config")};
    static SessionInfo Desktop(const char* name) { return {name, "x11", true, false}; }
};

} // namespace velmora::test
