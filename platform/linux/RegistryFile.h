// The text of a REGEDIT4 export file, as the settings store keeps it:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Zavorovaz\Velmora\3.0\pick]
//   @="1"
//
// Every line the document does not need to change (other keys, named values,
// comments, lines it does not understand) is kept as it stands, so that
// rewriting the file loses nothing. Reading accepts CR LF or LF line ends;
// the text written uses LF throughout.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::linux_desktop {

class RegistryFile {
public:
    // The first line of every file.
    static constexpr char kHeader[] = "REGEDIT4";

    // An empty document (no keys).
    RegistryFile() = default;

    // Parses a file's text. An empty text is an empty document. A text that
    // does not start with the REGEDIT4 line is damaged: it yields an empty
    // document with Damaged() true. A UTF-8 byte order mark before the
    // header is skipped.
    static RegistryFile Parse(const std::string& text);

    bool Damaged() const { return damaged_; }

    // The default value ("@") of `keyName`, a full key name such as
    // "HKEY_LOCAL_MACHINE\Software\...\pick" (compared without regard to
    // ASCII case). Nullopt when the key or its default value is missing or
    // the value line is not a well-formed string. When the key appears more
    // than once the last value wins, as it would on import.
    std::optional<std::string> DefaultValue(const std::string& keyName) const;

    // Sets the default value of `keyName`, adding the key at the end when it
    // is missing. Every default value line of that key is replaced, so a
    // later read gives `text`. `text` must not hold CR, LF or NUL (the
    // format has no way to write them); false when it does, and nothing
    // changes.
    bool SetDefaultValue(const std::string& keyName, const std::string& text);

    // The file's text: the header, then the kept and changed lines, each
    // ended with LF.
    std::string Serialize() const;

    // A string value as it stands between the quotes of a value line.
    static std::string EscapeString(const std::string& text);

private:
    std::vector<std::string> lines_; // every line after the header
    bool damaged_ = false;
};

} // namespace velmora::linux_desktop
