// Writes Win32 resource scripts (.rc, for windres) from the UI data: dialog
// templates, menus, string tables, icons, bitmaps and a version block. The
// scripts include <windows.h> for the style names.
#pragma once

#include "uidata/DialogTemplate.h"
#include "uidata/Resources.h"
#include "uidata/SetupResources.h"

#include <span>
#include <string>
#include <string_view>

namespace velmora::winres {

// `text` as a resource-script string literal, quotes included: a quote is
// doubled, a backslash and the control characters CR, LF and TAB become
// escapes; every other byte stands as it is.
std::string Quote(std::string_view text);

std::string DialogScript(const DialogTemplate& dialog);
std::string MenuScript(int id, std::span<const MenuPopup> popups);
std::string StringTableScript(std::span<const StringEntry> strings);

// One picture file of a program's resources, named relative to the script.
struct PictureFile {
    int id;
    bool icon; // ICON, otherwise BITMAP
    const char* fileName;
};

// The pictures the two scripts name: the resource generator writes them
// beside the scripts under these names.
inline constexpr PictureFile kVelmoraPictures[] = {
    {kIconApp, true, "velmora.ico"},
    {kBitmapStartPicture, false, "start-picture.bmp"},
    {kBitmapListBanner, false, "list-banner.bmp"},
    {kBitmapAboutBackground, false, "about-background.bmp"},
};
inline constexpr PictureFile kVelsetupPictures[] = {
    {setup_resources::kIconApp, true, "velsetup.ico"},
    {setup_resources::kBitmapPicture, false, "setup-picture.bmp"},
};

// The whole script of each program.
std::string VelmoraScript();
std::string VelsetupScript();

} // namespace velmora::winres
