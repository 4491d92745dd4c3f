// Fuzz target: the parser of the Linux settings file (REGEDIT4 text) on
// arbitrary bytes. Whatever the text, reading the settings' keys works, a
// rewritten file reads back the same values, and setting one key changes
// only that key.
#include "fuzz/FuzzSupport.h"
#include "platform/linux/RegistryFile.h"

#include <array>
#include <optional>
#include <string>

using namespace velmora;
using velmora::linux_desktop::RegistryFile;

namespace {

const std::array<std::string, 8> kKeys = {
    "HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\pick",
    "HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\freq",
    "HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\mins",
    "HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\lastindex",
    "HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\day",
    "HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\ver",
    "HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\autolaunch",
    "HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0",
};

std::array<std::optional<std::string>, kKeys.size()> ValuesOf(const RegistryFile& file) {
    std::array<std::optional<std::string>, kKeys.size()> values;
    for (std::size_t i = 0; i < kKeys.size(); ++i) values[i] = file.DefaultValue(kKeys[i]);
    return values;
}

// A value text made from the input: everything the format can hold.
std::string ValueFrom(const std::string& text) {
    std::string value;
    for (char c : text.substr(0, 40))
        if (c != '\r' && c != '\n' && c != '\0') value += c;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    RegistryFile file = RegistryFile::Parse(text);
    const auto values = ValuesOf(file);

    // What is written reads back the same.
    const std::string written = file.Serialize();
    FUZZ_CHECK(written.rfind(RegistryFile::kHeader, 0) == 0);
    RegistryFile reread = RegistryFile::Parse(written);
    FUZZ_CHECK(!reread.Damaged());
    FUZZ_CHECK(ValuesOf(reread) == values);
    FUZZ_CHECK(reread.Serialize() == written);

    // Setting one key changes that key only, in memory and after a rewrite.
    const std::size_t chosen = size == 0 ? 0 : data[0] % kKeys.size();
    const std::string value = ValueFrom(size > 1 ? text.substr(1) : std::string());
    FUZZ_CHECK(file.SetDefaultValue(kKeys[chosen], value));
    auto expected = values;
    expected[chosen] = value;
    FUZZ_CHECK(ValuesOf(file) == expected);
    RegistryFile changed = RegistryFile::Parse(file.Serialize());
    FUZZ_CHECK(!changed.Damaged());
    FUZZ_CHECK(ValuesOf(changed) == expected);

    // Texts the format cannot hold are refused and change nothing.
    FUZZ_CHECK(!file.SetDefaultValue(kKeys[chosen], value + "\n"));
    FUZZ_CHECK(ValuesOf(file) == expected);
    return 0;
}
