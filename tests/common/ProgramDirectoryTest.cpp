/*
 * Runs a table of program paths through GetProgramDirectory, which keeps everything up to and
 * including the last separator.
 */
#include "common/ProgramDirectory.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using fakes::FakeServices;

struct DirectoryCase {
    const char* program;
    const char* expected;
};

class GetProgramDirectoryTest : public ::testing::TestWithParam<DirectoryCase> {};

TEST_P(GetProgramDirectoryTest, CutsJustAfterTheLastSeparator) {
    FakeServices fake;
    // Input and expected result both go through NativePath, so one table of slash paths serves the
    // host's own path form.
    fake.paths.programFile = fakes::NativePath(GetParam().program);
    EXPECT_EQ(GetProgramDirectory(fake), fakes::NativePath(GetParam().expected));
}

// A path without a separator comes back whole, as "velmora" does, and one ending in a separator is
// unchanged.
INSTANTIATE_TEST_SUITE_P(Paths, GetProgramDirectoryTest,
                         ::testing::Values(DirectoryCase{"/opt/velmora/bin/velmora", "/opt/velmora/bin/"},
                                           DirectoryCase{"/velmora", "/"},
                                           DirectoryCase{"velmora", "velmora"},
                                           DirectoryCase{"/a b/c.d/velmora.exe", "/a b/c.d/"},
                                           DirectoryCase{"/dir/", "/dir/"}, DirectoryCase{"", ""}));

} // namespace
} // namespace velmora
