// A console text made fit for a message box. The console's help is wrapped
// at 80 columns and lines its option descriptions up in a column; a message
// box draws in a proportional font and wraps at its own width, so the same
// text shows there with broken lines and ragged columns. The box takes the
// same words with each paragraph, and each option with its description, on
// one line of its own, and wraps them itself.
#pragma once

#include <string>

namespace velmora {

// `consoleText` laid out for a message box:
// - an option line ("  --name  description", the description perhaps
//   continued on lines indented further, or starting on the next one)
//   becomes "--name: description" on one line;
// - the lines of a paragraph are joined with a space; a usage line
//   ("Usage: ...") stays a line of its own;
// - empty lines stay, and so paragraphs.
std::string TextForMessageBox(const std::string& consoleText);

} // namespace velmora
