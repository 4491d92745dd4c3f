/*
 * Checks a registry kept as a text file in the REGEDIT4 export format, down to the bytes that
 * writing and rewriting leave behind. The tests share a fixture whose store works on a path in a
 * temporary directory, where neither the file nor its parent directories exist at first. A test
 * either lets the store create the file or seeds it with raw text, then reads and writes keys and
 * compares the result. Seeding goes behind the store's back, so the store has to look at the file
 * again rather than rely on what it last wrote.
 */
#include "PlatformTestSupport.h"

#include "platform/linux/RegistryFile.h"
#include "platform/linux/RegistryFileStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

using fakes::TempDir;
using linux_desktop::RegistryFile;
using linux_desktop::RegistryFileStore;

// Callers pass keys without a root; the store puts them under HKEY_LOCAL_MACHINE, as the full
// header in kPickHeader shows.
constexpr char kPick[] = "Software\\Zavorovaz\\Velmora\\3.0\\pick";
constexpr char kFreq[] = "Software\\Zavorovaz\\Velmora\\3.0\\freq";
constexpr char kPickHeader[] = "[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\pick]";

class RegistryFileStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Declaration order matters: file is built from dir, and store from file, so moving a member
    // up would use one that is not yet constructed.
    std::string file = dir.File("config/velmora/registry.reg");
    RegistryFileStore store{file};

    // Replaces the whole file with text, creating its directory first, since a test may seed
    // before the store has written anything. A failed ASSERT here returns from Seed alone, and the
    // calling test goes on.
    void Seed(const std::string& text) {
        std::filesystem::create_directories(dir.File("config/velmora"));
        ASSERT_TRUE(test::IsDirectory(dir.File("config/velmora")));
        TempDir::WriteBytes(file, text);
    }
};

TEST_F(RegistryFileStoreTest, MissingFileReadsAsMissingKeys) {
    EXPECT_EQ(store.Read(kPick), std::nullopt);
    EXPECT_FALSE(test::PathExists(file));
}

TEST_F(RegistryFileStoreTest, FirstWritesCreateTheDirectoryAndTheExactFormat) {
    ASSERT_TRUE(store.Write(kPick, "1"));
    ASSERT_TRUE(store.Write(kFreq, "0"));
    EXPECT_EQ(TempDir::ReadBytes(file),
              "REGEDIT4\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\pick]\n"
              "@=\"1\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\freq]\n"
              "@=\"0\"\n");
    ASSERT_TRUE(store.Write(kPick, "0"));
    EXPECT_EQ(TempDir::ReadBytes(file),
              "REGEDIT4\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\pick]\n"
              "@=\"0\"\n"
              "\n"
              "[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\freq]\n"
              "@=\"0\"\n");
}

TEST_F(RegistryFileStoreTest, ValuesRoundTripThroughAFreshStore) {
    // The values collide with the file's own syntax: text that looks like a header or a default
    // value, quotes and backslashes, blanks at either end, bytes outside ASCII. The empty string
    // must come back as a value and not as missing.
    const std::vector<std::string> values = {"1",
                                             "",
                                             "30.00",
                                             "12/15/26",
                                             "C:\\Velmora\\x.bmp",
                                             "say \"hi\"",
                                             "\\\"\\\\\"",
                                             "trailing blanks  ",
                                             " leading",
                                             "[not a key]",
                                             "@=\"x\"",
                                             "caf\xC3\xA9",
                                             std::string(300, 'z'),
                                             "0123456789012345678"};
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(store.Write(kPick, value));
        // This second write changes a file that already holds value, so value has to survive being
        // parsed and written again, not just written once.
        ASSERT_TRUE(store.Write(kFreq, "other"));
        RegistryFileStore reopened(file);
        EXPECT_EQ(reopened.Read(kPick), value);
        EXPECT_EQ(reopened.Read(kFreq), "other");
    }
}

TEST_F(RegistryFileStoreTest, BackslashesAndQuotesAreEscapedInTheFile) {
    ASSERT_TRUE(store.Write(kPick, "a\\b\"c"));
    // The five characters a\b"c are stored as a\\b\"c. The line breaks in the search text pin the
    // match to a complete line.
    EXPECT_NE(TempDir::ReadBytes(file).find("\n@=\"a\\\\b\\\"c\"\n"), std::string::npos)
        << TempDir::ReadBytes(file);
}

TEST_F(RegistryFileStoreTest, LineBreaksAndNulAreRefusedAndChangeNothing) {
    ASSERT_TRUE(store.Write(kPick, "1"));
    const std::string before = TempDir::ReadBytes(file);
    // The explicit length 3 keeps the NUL; without it the string would stop after the a.
    for (const std::string& bad : {std::string("a\nb"), std::string("a\r"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(store.Write(kPick, bad));
        // freq is not in the file yet, so a refused write must not leave a new header behind
        // either.
        EXPECT_FALSE(store.Write(kFreq, bad));
    }
    EXPECT_EQ(TempDir::ReadBytes(file), before);
    EXPECT_EQ(store.Read(kPick), "1");
}

TEST_F(RegistryFileStoreTest, KeyNamesMatchWithoutRegardToCase) {
    Seed("REGEDIT4\n\n[hkey_local_machine\\SOFTWARE\\zavorovaz\\Velmora\\3.0\\PICK]\n@=\"7\"\n");
    EXPECT_EQ(store.Read(kPick), "7");
    ASSERT_TRUE(store.Write(kPick, "8"));
    EXPECT_EQ(TempDir::ReadBytes(file),
              "REGEDIT4\n\n[hkey_local_machine\\SOFTWARE\\zavorovaz\\Velmora\\3.0\\PICK]\n@=\"8\"\n");
}

// A file exported on Windows (CR LF) with keys, named values and kinds of
// value this program never writes: all of it survives a rewrite.
TEST_F(RegistryFileStoreTest, UnknownKeysAndValuesAreKeptAndCrLfIsRead) {
    const std::vector<std::string> lines = {
        "REGEDIT4",
        "",
        "; exported by hand",
        "[HKEY_LOCAL_MACHINE\\Software\\Other\\App]",
        "\"Name\"=\"value\"",
        "\"Count\"=dword:0000002a",
        "\"Blob\"=hex:01,02,03,\\",
        "  04,05",
        "",
        std::string(kPickHeader),
        "\"named\"=\"kept\"",
        "@=\"0\"",
        "",
        "[HKEY_CURRENT_USER\\Software\\Zavorovaz\\Velmora\\3.0\\pick]",
        "@=\"5\"",
        "",
    };
    std::string crlf;
    for (const std::string& line : lines) crlf += line + "\r\n";
    Seed(crlf);

    // The same path under HKEY_CURRENT_USER holds 5, so getting 0 shows that the root is part of
    // the match.
    EXPECT_EQ(store.Read(kPick), "0");
    EXPECT_EQ(store.Read("Software\\Other\\App"), std::nullopt); // no default value
    ASSERT_TRUE(store.Write(kPick, "1"));
    ASSERT_TRUE(store.Write("Software\\Other\\App", "new"));
    ASSERT_TRUE(store.Write(kFreq, "2"));

    std::vector<std::string> expected = lines;
    // Index 11 is pick's default value, and it has to be set before the insert below moves it to
    // 12. Position 4 is right under the Other\App header at index 3, where a new default value
    // goes, ahead of the named ones.
    expected[11] = "@=\"1\"";
    expected.insert(expected.begin() + 4, "@=\"new\"");
    expected.pop_back(); // the trailing blank line goes before the new key
    expected.push_back("");
    expected.push_back("[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\freq]");
    expected.push_back("@=\"2\"");
    std::string lf;
    for (const std::string& line : expected) lf += line + "\n";
    EXPECT_EQ(TempDir::ReadBytes(file), lf);
    EXPECT_EQ(store.Read(kPick), "1");
    EXPECT_EQ(store.Read(kFreq), "2");
    EXPECT_EQ(store.Read("Software\\Other\\App"), "new");
}

TEST_F(RegistryFileStoreTest, ByteOrderMarkAndBlanksAfterTheHeaderAreAccepted) {
    Seed(std::string("\xEF\xBB\xBFREGEDIT4  \r\n\r\n") + kPickHeader + "\r\n  @ = \"9\"  \r\n");
    EXPECT_EQ(store.Read(kPick), "9");
    ASSERT_TRUE(store.Write(kPick, "1"));
    // The rewrite normalises what the reader tolerated: the byte order mark, the trailing blanks,
    // the CRs and the blanks around the equals sign are gone.
    EXPECT_EQ(TempDir::ReadBytes(file), std::string("REGEDIT4\n\n") + kPickHeader + "\n@=\"1\"\n");
}

TEST_F(RegistryFileStoreTest, DuplicateKeysReadTheLastValueAndAreAllUpdated) {
    Seed(std::string("REGEDIT4\n\n") + kPickHeader + "\n@=\"1\"\n\n" + kPickHeader + "\n@=\"2\"\n");
    EXPECT_EQ(store.Read(kPick), "2");
    // Both copies must change: if just the first became 3, the next read would still return 2 from
    // the last one.
    ASSERT_TRUE(store.Write(kPick, "3"));
    EXPECT_EQ(TempDir::ReadBytes(file),
              std::string("REGEDIT4\n\n") + kPickHeader + "\n@=\"3\"\n\n" + kPickHeader + "\n@=\"3\"\n");
}

TEST_F(RegistryFileStoreTest, KeyWithoutDefaultValueGetsOneUnderItsHeader) {
    Seed(std::string("REGEDIT4\n\n") + kPickHeader + "\n\"x\"=\"y\"\n\n[HKEY_LOCAL_MACHINE\\B]\n@=\"b\"\n");
    EXPECT_EQ(store.Read(kPick), std::nullopt);
    ASSERT_TRUE(store.Write(kPick, "1"));
    EXPECT_EQ(TempDir::ReadBytes(file), std::string("REGEDIT4\n\n") + kPickHeader +
                                            "\n@=\"1\"\n\"x\"=\"y\"\n\n[HKEY_LOCAL_MACHINE\\B]\n@=\"b\"\n");
}

struct DamagedCase {
    const char* name;
    std::string text;
};

TEST_F(RegistryFileStoreTest, DamagedTextReadsAsMissingAndIsReplacedOnWrite) {
    const std::string key = std::string(kPickHeader) + "\n";
    const std::vector<DamagedCase> cases = {
        {"no header", key + "@=\"1\"\n"},
        {"other header", "Windows Registry Editor Version 5.00\n\n" + key + "@=\"1\"\n"},
        {"binary", std::string("\x00\xff\x13REGEDIT4\n\x01", 13)},
        {"unterminated string", "REGEDIT4\n\n" + key + "@=\"1\n"},
        {"unknown escape", "REGEDIT4\n\n" + key + "@=\"a\\nb\"\n"},
        {"dangling backslash", "REGEDIT4\n\n" + key + "@=\"a\\"},
        {"not a string", "REGEDIT4\n\n" + key + "@=dword:00000001\n"},
        {"text after the string", "REGEDIT4\n\n" + key + "@=\"1\" junk\n"},
        {"unquoted", "REGEDIT4\n\n" + key + "@=1\n"},
        {"truncated header", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Vel"},
        {"nul inside", std::string("REGEDIT4\n\n") + key + std::string("@=\"1\0\"\n", 7)},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Seed(c.text);
        EXPECT_EQ(store.Read(kPick), std::nullopt);
        ASSERT_TRUE(store.Write(kPick, "4"));
        EXPECT_EQ(store.Read(kPick), "4");
        // Parsing the bytes directly checks the file apart from the store; the keys given to
        // DefaultValue carry the root, so it is added here.
        EXPECT_EQ(RegistryFile::Parse(TempDir::ReadBytes(file))
                      .DefaultValue(std::string("HKEY_LOCAL_MACHINE\\") + kPick),
                  "4");
    }
}

TEST_F(RegistryFileStoreTest, DamagedFileIsSetAsideBeforeItIsReplaced) {
    Seed("garbage that is not a registry file\n");
    ASSERT_TRUE(store.Write(kPick, "1"));
    // The old bytes are kept next to the file under the added suffix .damaged, so a hand-edited
    // file with a mistake in it can be recovered.
    EXPECT_EQ(TempDir::ReadBytes(file + ".damaged"), "garbage that is not a registry file\n");
    EXPECT_EQ(TempDir::ReadBytes(file), std::string("REGEDIT4\n\n") + kPickHeader + "\n@=\"1\"\n");
}

TEST_F(RegistryFileStoreTest, UnreadableStoreIsNotOverwritten) {
    ASSERT_TRUE(std::filesystem::create_directories(file)); // a directory where the file belongs
    EXPECT_EQ(store.Read(kPick), std::nullopt);
    // A path that exists but cannot be read is not the same as a missing file: treating it as
    // empty would lead to replacing whatever is there.
    EXPECT_FALSE(store.Write(kPick, "1"));
    EXPECT_TRUE(test::IsDirectory(file));
}

TEST_F(RegistryFileStoreTest, WriteFailsWhenTheDirectoryCannotBeCreated) {
    TempDir::WriteBytes(dir.File("config"), "a file, not a directory");
    EXPECT_FALSE(store.Write(kPick, "1"));
    EXPECT_EQ(store.Read(kPick), std::nullopt);
}

TEST_F(RegistryFileStoreTest, ExistingPermissionsAreKept) {
    ASSERT_TRUE(store.Write(kPick, "1"));
    // chmod ignores the umask, so the starting mode is exactly 0640 and the comparison does not
    // depend on the environment.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(store.Write(kPick, "2"));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

} // namespace
} // namespace velmora
