/*
 * Checks the generated Windows resource scripts by compiling them and reading the result back, so
 * it judges what windres made of them and not the script text. The suite set-up runs the generator
 * once, compiles both scripts to .res files and parses each into a map from (type, id) to raw
 * data. The tests look resources up in those shared maps, decode the Win32 binary layouts by
 * offset and compare them with the uidata tables. Quote is tested on its own and needs no
 * compiler; the other tests are skipped where windres is missing.
 */
#include "platform/linux/ChildProcess.h"
#include "resources/win32/RcScript.h"
#include "tests/support/TempDir.h"
#include "uidata/Resources.h"
#include "uidata/SetupResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace velmora::winres {
namespace {

// A quote is doubled, while backslash, CR, LF and tab become backslash escapes. An empty text
// still gives a pair of quotes.
TEST(ResourceScriptTest, QuoteEscapesWhatTheScriptLanguageReads) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"C:\\Velmora\\Velmora.lst", "\"C:\\\\Velmora\\\\Velmora.lst\""},
        {"one\r\ntwo\tthree", "\"one\\r\\ntwo\\tthree\""},
        {"", "\"\""},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(Quote(text), quoted) << text;
}

// The resources of a compiled .res file by (type, numeric name): the bytes of
// each resource's data.
using ResourceMap = std::map<std::pair<int, int>, std::string>;

// Little-endian read. Each byte passes through unsigned char first, because a plain char of 0x80
// or more could be negative and would spread its sign over the higher bytes. The caller must make
// sure that four bytes exist at `at`.
std::uint32_t U32(const std::string& bytes, std::size_t at) {
    auto b = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
    };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}
std::uint16_t U16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// Walks the entries of a 32-bit .res file. Each starts with its data size and header size, then
// TYPE at offset 8 and NAME at offset 12; an ordinal's id follows its 0xFFFF mark, at 10 and 14.
// Entries named by text are passed over, and a second entry with the same type and id replaces the
// first.
ResourceMap ParseRes(const std::string& res) {
    ResourceMap resources;
    std::size_t at = 0;
    while (at + 8 <= res.size()) {
        const std::uint32_t dataSize = U32(res, at);
        const std::uint32_t headerSize = U32(res, at + 4);
        // TYPE and NAME are ordinals (0xFFFF, id) everywhere in our scripts.
        if (U16(res, at + 8) == 0xFFFF && U16(res, at + 12) == 0xFFFF)
            resources[{U16(res, at + 10), U16(res, at + 14)}] = res.substr(at + headerSize, dataSize);
        // The header size counts from the start of the entry, so both sizes together lead to the
        // end of the data. The next entry starts on a 4-byte boundary: a 32-byte header with 5
        // bytes of data ends at 37, and the next begins at 40.
        at += headerSize + dataSize;
        at = (at + 3) & ~std::size_t{3};
    }
    return resources;
}

// String `id` of the string-table blocks in `resources`, from UTF-16 to
// bytes (the texts are ASCII).
std::optional<std::string> LoadString(const ResourceMap& resources, int id) {
    // Type 6 is RT_STRING. Windows stores strings in blocks of 16, numbered from 1: id 35 is in
    // block 35 / 16 + 1 = 3, at index 35 % 16 = 3.
    const auto block = resources.find({6, id / 16 + 1});
    if (block == resources.end()) return std::nullopt;
    std::size_t at = 0;
    // The strings lie one after another, each with its length in front, so the earlier ones must
    // be stepped over. The loop needs no end test, as a whole block has 16 entries and the index
    // wanted is at most 15. A string left out of an existing block has length 0 and reads as empty
    // text, not as nullopt.
    for (int index = 0;; ++index) {
        const std::uint16_t length = U16(block->second, at);
        at += 2;
        if (index == id % 16) {
            std::string text;
            for (std::uint16_t i = 0; i < length; ++i)
                text += static_cast<char>(U16(block->second, at + 2 * i));
            return text;
        }
        // The length counts UTF-16 units, not bytes, and there is no terminator to skip.
        at += 2 * length;
    }
}

struct DialogHeader {
    std::uint32_t style;
    std::uint32_t exStyle;
    int controls;
};

DialogHeader ReadDialog(const std::string& data) {
    // An extended template has the signature 0xFFFF in its second word, where a plain one has the
    // high half of its style. The two forms also order the styles differently: extended style
    // first in the extended form, style first in the plain one.
    if (U16(data, 2) == 0xFFFF) // DLGTEMPLATEEX
        return {U32(data, 12), U32(data, 8), U16(data, 16)};
    return {U32(data, 0), U32(data, 4), U16(data, 8)};
}

// Win32 style bits under names of their own, since this test runs on Linux without the Windows
// headers.
constexpr std::uint32_t kWsVisible = 0x10000000, kWsThickFrame = 0x00040000, kWsMinimizeBox = 0x00020000,
                        kWsMaximizeBox = 0x00010000, kDsModalFrame = 0x80, kWsExAcceptFiles = 0x10,
                        kWsExAppWindow = 0x40000;

constexpr int kRtBitmap = 2, kRtMenu = 4, kRtDialog = 5, kRtGroupIcon = 14, kRtVersion = 16;

// Runs the generator into a private folder and compiles both scripts with
// windres, as the Windows build does.
class CompiledResourcesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Stays empty when the compiler is not found. SetUp then skips each test, because
        // returning early from here does not skip them by itself.
        windres_ = linux_desktop::FindProgram("x86_64-w64-mingw32-windres");
        if (!windres_) return;
        dir_ = new fakes::TempDir;
        const auto generated = linux_desktop::RunBounded(
            {VELMORA_WIN_RESOURCE_TOOL, VELMORA_IMAGES_DIR, dir_->Path().string()}, std::chrono::seconds(60));
        ASSERT_TRUE(generated.Succeeded());
        for (const char* program : {"velmora", "velsetup"}) {
            const std::string rc = dir_->File(std::string(program) + ".rc");
            const std::string res = dir_->File(std::string(program) + ".res");
            ASSERT_TRUE(linux_desktop::RunBounded({*windres_, "-O", "res", rc, res}, std::chrono::seconds(60))
                            .Succeeded())
                << program;
            // The map holds copies of the bytes, so the tests do not go back to the .res file.
            compiled_[program] = ParseRes(fakes::TempDir::ReadBytes(res));
        }
    }
    static void TearDownTestSuite() {
        // Null when windres was not found, which delete accepts.
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (!windres_) GTEST_SKIP() << "x86_64-w64-mingw32-windres is not installed";
    }

    static inline std::optional<std::string> windres_;
    static inline fakes::TempDir* dir_ = nullptr;
    static inline std::map<std::string, ResourceMap> compiled_;
};

TEST_F(CompiledResourcesTest, StringTableReadsBackAsTheUiData) {
    const ResourceMap& velmora = compiled_["velmora"];
    // A string whose block is missing gives nullopt, which equals no text, so it fails here under
    // its own id.
    for (const StringEntry& entry : kStringTable)
        EXPECT_EQ(LoadString(velmora, entry.id), entry.text) << entry.id;
}

TEST_F(CompiledResourcesTest, DialogsCarryTheirStylesAndEveryControl) {
    // Bits in styles must all be set and bits in withoutStyles must all be clear; style bits in
    // neither are not checked. For the main dialog that means 0x10060000 present and 0x00010080
    // absent. The extended style must match exactly.
    struct Case {
        const char* program;
        const DialogTemplate* dialog;
        std::uint32_t styles, withoutStyles, exStyles;
    };
    const Case cases[] = {
        {"velmora", &kMainDialog, kWsVisible | kWsThickFrame | kWsMinimizeBox, kWsMaximizeBox | kDsModalFrame,
         kWsExAcceptFiles | kWsExAppWindow},
        {"velmora", &kImageListDialog, kDsModalFrame, kWsVisible | kWsThickFrame, kWsExAcceptFiles},
        {"velmora", &kOptionsDialog, kDsModalFrame, kWsVisible | kWsThickFrame | kWsMinimizeBox, 0},
        {"velmora", &kAboutDialog, kDsModalFrame, kWsVisible | kWsThickFrame | kWsMinimizeBox, 0},
        {"velmora", &kDisplayDialog, kDsModalFrame, kWsVisible | kWsThickFrame | kWsMinimizeBox, 0},
        {"velmora", &kFoldersDialog, kDsModalFrame, kWsVisible | kWsThickFrame | kWsMinimizeBox, 0},
        {"velsetup", &setup_resources::kSetupDialog, kDsModalFrame, kWsMinimizeBox | kWsMaximizeBox,
         kWsExAppWindow},
    };
    for (const Case& c : cases) {
        const ResourceMap& resources = compiled_[c.program];
        // Stop here if the dialog is missing, as the next line reads through the iterator.
        const auto found = resources.find({kRtDialog, c.dialog->id});
        ASSERT_NE(found, resources.end()) << c.dialog->caption;
        const DialogHeader header = ReadDialog(found->second);
        EXPECT_EQ(header.style & c.styles, c.styles) << c.dialog->caption;
        EXPECT_EQ(header.style & c.withoutStyles, 0u) << c.dialog->caption;
        EXPECT_EQ(header.exStyle, c.exStyles) << c.dialog->caption;
        EXPECT_EQ(header.controls, static_cast<int>(c.dialog->controls.size())) << c.dialog->caption;
    }
}

TEST_F(CompiledResourcesTest, PicturesMenuAndVersionArePresent) {
    struct Picture {
        const char* program;
        int id, width, height;
    };
    // Bitmaps keep the generator's sizes; the banner and the wall have fixed ones.
    for (const Picture& p : {Picture{"velmora", kBitmapListBanner, 230, 30},
                             Picture{"velmora", kBitmapAboutBackground, 303, 203},
                             Picture{"velsetup", setup_resources::kBitmapPicture, 180, 189}}) {
        const ResourceMap& resources = compiled_[p.program];
        const auto found = resources.find({kRtBitmap, p.id});
        ASSERT_NE(found, resources.end()) << p.id;
        // A bitmap resource has no BMP file header and starts with the BITMAPINFOHEADER, so width
        // is at 4 and height at 8. The height must be positive, which means rows stored bottom-up;
        // a top-down bitmap has a negative height and would fail.
        EXPECT_EQ(U32(found->second, 4), static_cast<std::uint32_t>(p.width)) << p.id;
        EXPECT_EQ(U32(found->second, 8), static_cast<std::uint32_t>(p.height)) << p.id;
    }
    EXPECT_TRUE(compiled_["velmora"].contains({kRtBitmap, kBitmapStartPicture}));
    // Icon groups: 16, 32 and 48 pixels for velmora, 16 and 32 for velsetup.
    for (const auto& [program, images] : {std::pair{"velmora", 3}, std::pair{"velsetup", 2}}) {
        const auto group = compiled_[program].find({kRtGroupIcon, kIconApp});
        ASSERT_NE(group, compiled_[program].end()) << program;
        // The group directory is three words, reserved, type and count, followed by one entry for
        // each image; the count is at offset 4.
        EXPECT_EQ(U16(group->second, 4), images) << program;
    }
    EXPECT_TRUE(compiled_["velmora"].contains({kRtMenu, kMenuMain}));
    EXPECT_TRUE(compiled_["velsetup"].contains({kRtVersion, 1}));
}

} // namespace
} // namespace velmora::winres
