// The help as a message box shows it where velmora.exe has no console: the
// same words, with each paragraph and each option on one line of its own.
#include "control/BoxText.h"
#include "control/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using velmora::TextForMessageBox;

// Splits at any run of white space, so two texts with the same words compare equal however their
// lines and columns are laid out.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Empty lines inside the text are kept as empty strings, but the final newline adds no extra
// entry.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A small made-up help text covers the layouts: a usage line, a wrapped paragraph, an option with
// its text beside it, one continued on a second line, and one whose text starts on the line below.
TEST(BoxText, JoinsParagraphsAndOptionsAndKeepsUsageAndEmptyLines) {
    const std::string console =
        "Usage: tool [--a | --long MODE]\n"
        "First line of a\n"
        "paragraph.\n"
        "\n"
        "  --a        does a\n"
        "  --b        does b, over\n"
        "             two lines\n"
        "  --long MODE\n"
        "             does long\n"
        "\n"
        "Last words\n"
        "here.\n";
    // The usage line stays apart from the paragraph although no empty line divides them. "--b" and
    // its continuation become "--b: does b, over two lines".
    EXPECT_EQ(TextForMessageBox(console),
              "Usage: tool [--a | --long MODE]\n"
              "First line of a paragraph.\n"
              "\n"
              "--a: does a\n"
              "--b: does b, over two lines\n"
              "--long MODE: does long\n"
              "\n"
              "Last words here.\n");
}

TEST(BoxText, VelmorasHelpKeepsEveryWordWithEachOptionOnALineOfItsOwn) {
    const std::string console = velmora::VelmoraHelpText();
    const std::string box = TextForMessageBox(console);

    // The option names gain a colon; nothing else changes but the line breaks.
    std::vector<std::string> boxWords = Words(box);
    // The colon is taken off option names and the three value names alone, so "--placement MODE:"
    // matches the console's "--placement MODE". Any other word that gained a colon would still
    // show up as a difference.
    for (std::string& word : boxWords)
        if (word.size() > 1 && word.back() == ':' &&
            (word.rfind("--", 0) == 0 || word == "MODE:" || word == "DIR:" || word == "PATH:"))
            word.pop_back();
    EXPECT_EQ(boxWords, Words(console));

    const std::vector<std::string> lines = LinesOf(box);
    // Two blanks in a row would be left over from the console's columns.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("  "), std::string::npos) << "columns of blanks: '" << line << "'";
    // Each option starts a line of its own, in the console's order.
    const std::vector<std::string> options = {"--next",           "--pause",
                                              "--resume",         "--show",
                                              "--quit",           "--status",
                                              "--placement MODE", "--monitors MODE",
                                              "--add-folder DIR", "--remove-folder DIR",
                                              "--folders",        "--previous",
                                              "--favourite",      "--ban",
                                              "--unban PATH",     "--help",
                                              "--version"};
    // The position is kept from one option to the next, which is what checks the order. Lines that
    // match nothing are passed over, and once the end is reached the remaining options fail too.
    std::size_t next = 0;
    for (const std::string& option : options) {
        while (next < lines.size() && lines[next].rfind(option + ": ", 0) != 0) ++next;
        EXPECT_LT(next, lines.size()) << option << " has no line of its own in order:\n" << box;
    }
    EXPECT_NE(box.find("(or brings a running velmora's window forward when it is shown).\n"),
              std::string::npos)
        << "the first paragraph is one line";
    // The description must come out joined on a single line, so rewording this option in the help
    // means changing the text here as well.
    EXPECT_NE(box.find("--status: print the list file, its entries, the current picture, the mode, whether "
                       "changes are paused, when the next one is due, the placement, the monitors mode, the "
                       "system's look (light or dark) and each monitor velmora sees\n"),
              std::string::npos);
}

} // namespace
