// The pictures the user never wants to see again, by path, kept in
// "Velmora.banned" beside the image list. The files themselves are left
// alone.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace velmora {

inline constexpr char kBannedFileName[] = "Velmora.banned";

class BannedList {
public:
    bool Contains(const std::string& path) const { return paths_.count(path) != 0; }
    bool Empty() const { return paths_.empty(); }
    std::size_t Size() const { return paths_.size(); }
    // False when it was there already (Ban) or was not (Unban).
    bool Ban(const std::string& path);
    bool Unban(const std::string& path);
    const std::set<std::string>& Paths() const { return paths_; }

private:
    std::set<std::string> paths_;
};

// The list at `path`; a damaged file starts afresh with `problem` set.
BannedList LoadBannedList(const std::string& path, std::optional<std::string>* problem = nullptr);
bool SaveBannedList(const std::string& path, const BannedList& banned);

} // namespace velmora
