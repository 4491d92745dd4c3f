#include "platform/linux/desktops/OwnModeMemory.h"

namespace velmora::linux_desktop {

namespace {

// Beside the program's settings ("Software\Zavorovaz\Velmora\3.0").
constexpr char kOwnModeKey[] = "Software\\Zavorovaz\\Velmora\\3.0\\DesktopOwnMode\\";
// The value of the desktop's own key lists the names remembered, one
// after the other, each ended by this character.
constexpr char kNameEnd = '|';

} // namespace

OwnModeMemory::OwnModeMemory(SettingsStore* store, std::string desktop)
    : store_(store), desktop_(std::move(desktop)) {}

std::string OwnModeMemory::Key(const std::string& name) const {
    return kOwnModeKey + desktop_ + (name.empty() ? std::string() : "\\" + name);
}

bool OwnModeMemory::RememberOnce(const std::function<std::optional<OwnValues>()>& read) {
    if (store_ == nullptr || Remembered()) return true;
    const std::optional<OwnValues> values = read();
    if (!values) return false;
    std::string names;
    for (const auto& [name, value] : *values) {
        if (name.empty() || name.find(kNameEnd) != std::string::npos || name.find('\\') != std::string::npos)
            continue;
        if (!store_->Write(Key(name), value)) return false;
        names += name + kNameEnd;
    }
    // Written last: a change cut short leaves nothing half remembered. An
    // empty list still counts (the desktop had none of the values yet).
    return store_->Write(Key(std::string()), names + kNameEnd);
}

std::optional<OwnValues> OwnModeMemory::Remembered() {
    if (store_ == nullptr) return std::nullopt;
    const std::optional<std::string> names = store_->Read(Key(std::string()));
    if (!names || names->empty() || names->back() != kNameEnd) return std::nullopt;
    OwnValues values;
    std::size_t start = 0;
    for (std::size_t end = names->find(kNameEnd); end != std::string::npos && end > start;
         start = end + 1, end = names->find(kNameEnd, start)) {
        const std::string name = names->substr(start, end - start);
        if (std::optional<std::string> value = store_->Read(Key(name))) values.emplace_back(name, *value);
    }
    return values;
}

void OwnModeMemory::Forget() {
    if (store_ != nullptr) store_->Write(Key(std::string()), std::string());
}

} // namespace velmora::linux_desktop
