// Saving the settings when the disk is full (a file size limit in a forked
// child): the store says the write failed, the settings file keeps what it
// held, and nothing half-written is left beside it.
#include "platform/linux/RegistryFileStore.h"
#include "rotation/Settings.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::TempDir;
using linux_desktop::RegistryFileStore;

constexpr char kPick[] = "Software\\Zavorovaz\\Velmora\\3.0\\pick";

TEST(FullDiskSettingsTest, AFullDiskKeepsTheFormerSettingsFile) {
    fakes::FakeServices fake;
    const std::string file = fake.dir.File("config/registry.reg");
    RegistryFileStore store(file);
    ASSERT_TRUE(store.Write(kPick, "1"));
    const std::string former = TempDir::ReadBytes(file);

    // The file as it stands fits; one that grows by a long value does not.
    const int result = fakes::RunWithFileSizeLimit(former.size() + 16, [&] {
        RegistryFileStore full(file);
        if (full.Write(kPick, std::string(200, '7'))) return 1; // reported success without the value on disk
        // The core ignores the failure; the run goes on with its copy.
        fake.services.store = &full;
        SettingsCopy copy;
        copy.mins = 12.5f;
        SaveSettings(copy, fake);
        return 0;
    });
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(TempDir::ReadBytes(file) == former) << "the settings file changed";
    EXPECT_EQ(store.Read(kPick), "1");
    EXPECT_EQ(TempDir::NamesIn(fake.dir.Path() / "config"), std::vector<std::string>{"registry.reg"});
}

} // namespace
} // namespace velmora
