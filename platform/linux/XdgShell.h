// Opening documents and starting programs on a Linux desktop: documents
// and the text editor through xdg-open, programs directly; every one
// started from an argument vector, detached, never through a shell.
#pragma once

#include "common/Platform.h"

#include "platform/linux/ChildProcess.h"

namespace velmora::linux_desktop {

// The argument vector that opens `file` (an absolute path) with the
// desktop's default handler.
Argv OpenDocumentCommand(const std::string& file);

// `path` made absolute against `base` (the current directory when empty);
// an absolute path is returned unchanged.
std::string AbsolutePath(const std::string& path, const std::string& base = std::string());

class XdgShell final : public Shell {
public:
    // Fails with errno when the file does not exist or xdg-open cannot be
    // started; what the handler then does is up to the desktop.
    bool OpenDocument(const std::string& file, const std::string& directory) override;
    // The desktop's default application for the file's type (a plain text
    // file opens in the text editor). A terminal editor from $EDITOR is not
    // used: without a terminal it would have nowhere to show.
    bool EditText(const std::string& file) override;
    bool StartProgram(const std::string& program, const std::string& directory) override;
};

} // namespace velmora::linux_desktop
