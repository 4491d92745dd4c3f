#include "resources/win32/RcScript.h"

#include "uidata/SetupResources.h"

#include <string>

namespace velmora::winres {
namespace {

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (std::string_view part : parts) {
        if (part.empty()) continue;
        if (!joined.empty()) joined += " | ";
        joined += part;
    }
    return joined;
}

std::string Place(int x, int y, int cx, int cy) {
    return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(cx) + ", " +
           std::to_string(cy);
}

// Window class and class styles of one control kind.
struct ControlClass {
    const char* className;
    const char* styles;
};

ControlClass ClassOf(const ControlTemplate& control) {
    switch (control.kind) {
    case ControlKind::Picture:
        return {"Static",
                control.sunken ? "SS_BITMAP | SS_CENTERIMAGE | SS_SUNKEN" : "SS_BITMAP | SS_CENTERIMAGE"};
    case ControlKind::PushButton:
        return {"Button", "BS_PUSHBUTTON"};
    case ControlKind::DefPushButton:
        return {"Button", "BS_DEFPUSHBUTTON"};
    case ControlKind::CheckBox:
        return {"Button", "BS_AUTOCHECKBOX"};
    case ControlKind::RadioButton:
        return {"Button", "BS_AUTORADIOBUTTON"};
    case ControlKind::GroupBox:
        return {"Button", "BS_GROUPBOX"};
    case ControlKind::EditBox:
        return {"Edit", "ES_AUTOHSCROLL | WS_BORDER"};
    case ControlKind::ListBox:
        return {
            "ListBox",
            "LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL | WS_VSCROLL | WS_HSCROLL | WS_BORDER"};
    case ControlKind::StaticText:
        return {"Static", "SS_LEFT"};
    case ControlKind::ProgressBar:
        return {"msctls_progress32", "WS_BORDER"};
    case ControlKind::Drawing:
        return {"Static", "SS_OWNERDRAW"}; // painted on WM_DRAWITEM
    }
    return {"Static", "SS_LEFT"};
}

// A run of radio buttons forms one group: the first radio button opens it
// and the first control after the run opens the next group, so that the
// automatic radio buttons exclude only one another.
bool OpensGroup(std::span<const ControlTemplate> controls, std::size_t index) {
    const bool radio = controls[index].kind == ControlKind::RadioButton;
    if (index == 0) return radio;
    const bool previousRadio = controls[index - 1].kind == ControlKind::RadioButton;
    return radio != previousRadio;
}

std::string ControlLine(std::span<const ControlTemplate> controls, std::size_t index) {
    const ControlTemplate& control = controls[index];
    const ControlClass cls = ClassOf(control);
    // A picture's text is the number of its bitmap resource.
    const std::string text = control.kind == ControlKind::Picture ? std::to_string(control.bitmapId)
                                                                  : Quote(control.text ? control.text : "");
    const std::string style =
        Join({cls.styles, control.tabStop ? "WS_TABSTOP" : "", OpensGroup(controls, index) ? "WS_GROUP" : "",
              control.visible ? "" : "NOT WS_VISIBLE"});
    return "    CONTROL " + text + ", " + std::to_string(control.id) + ", " + Quote(cls.className) + ", " +
           style + ", " + Place(control.x, control.y, control.cx, control.cy) + "\n";
}

std::string PictureLines(std::span<const PictureFile> pictures) {
    std::string script;
    for (const PictureFile& picture : pictures)
        script += std::to_string(picture.id) + (picture.icon ? " ICON " : " BITMAP ") +
                  Quote(picture.fileName) + "\n";
    return script + "\n";
}

std::string VersionScript() {
    namespace res = setup_resources;
    std::string numbers;
    for (int part : res::kVersion) {
        if (!numbers.empty()) numbers += ',';
        numbers += std::to_string(part);
    }
    std::string script = "1 VERSIONINFO\n";
    script += "FILEVERSION " + numbers + "\nPRODUCTVERSION " + numbers + "\n";
    script += "FILEOS VOS__WINDOWS32\nFILETYPE VFT_APP\nBEGIN\n";
    script += "    BLOCK \"StringFileInfo\"\n    BEGIN\n        BLOCK \"040904b0\"\n        BEGIN\n";
    const std::pair<const char*, const char*> values[] = {{"FileDescription", res::kFileDescription},
                                                          {"FileVersion", res::kVersionText},
                                                          {"ProductName", res::kProductName},
                                                          {"ProductVersion", res::kVersionText}};
    for (const auto& [name, value] : values)
        script += "            VALUE " + Quote(name) + ", " + Quote(value) + "\n";
    script += "        END\n    END\n";
    script +=
        "    BLOCK \"VarFileInfo\"\n    BEGIN\n        VALUE \"Translation\", 0x409, 1200\n    END\nEND\n\n";
    return script;
}

constexpr char kHeader[] =
    "// Generated from the UI data by velmora-win-resources; do not edit.\n"
    "#include <windows.h>\n\n";

} // namespace

std::string Quote(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            quoted += "\"\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string DialogScript(const DialogTemplate& dialog) {
    const bool extended = dialog.acceptsFiles || dialog.appWindow;
    std::string script = std::to_string(dialog.id) + (extended ? " DIALOGEX " : " DIALOG ") + "0, 0, " +
                         std::to_string(dialog.cx) + ", " + std::to_string(dialog.cy) + "\n";
    script += "STYLE " +
              Join({dialog.resizable ? "" : "DS_MODALFRAME", "WS_POPUP", dialog.visible ? "WS_VISIBLE" : "",
                    "WS_CAPTION", "WS_SYSMENU", dialog.resizable ? "WS_THICKFRAME" : "",
                    dialog.minimizeBox ? "WS_MINIMIZEBOX" : "", dialog.maximizeBox ? "WS_MAXIMIZEBOX" : ""}) +
              "\n";
    if (extended)
        script += "EXSTYLE " +
                  Join({dialog.acceptsFiles ? "WS_EX_ACCEPTFILES" : "",
                        dialog.appWindow ? "WS_EX_APPWINDOW" : ""}) +
                  "\n";
    script += "CAPTION " + Quote(dialog.caption) + "\n";
    if (dialog.menuId != 0) script += "MENU " + std::to_string(dialog.menuId) + "\n";
    script += "FONT " + std::to_string(dialog.fontPoints) + ", " + Quote(dialog.fontName) + "\n";
    script += "BEGIN\n";
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) script += ControlLine(dialog.controls, i);
    return script + "END\n\n";
}

std::string MenuScript(int id, std::span<const MenuPopup> popups) {
    std::string script = std::to_string(id) + " MENU\nBEGIN\n";
    for (const MenuPopup& popup : popups) {
        script += "    POPUP " + Quote(popup.text) + (popup.rightAligned ? ", HELP" : "") + "\n    BEGIN\n";
        for (const MenuItem& item : popup.items) {
            if (item.IsSeparator())
                script += "        MENUITEM SEPARATOR\n";
            else
                script += "        MENUITEM " + Quote(item.text) + ", " + std::to_string(item.id) + "\n";
        }
        script += "    END\n";
    }
    return script + "END\n\n";
}

std::string StringTableScript(std::span<const StringEntry> strings) {
    std::string script = "STRINGTABLE\nBEGIN\n";
    for (const StringEntry& entry : strings)
        script += "    " + std::to_string(entry.id) + ", " + Quote(entry.text) + "\n";
    return script + "END\n\n";
}

std::string VelmoraScript() {
    std::string script = kHeader;
    script += PictureLines(kVelmoraPictures);
    script += MenuScript(kMenuMain, kMainMenu);
    for (const DialogTemplate* dialog :
         {&kMainDialog, &kImageListDialog, &kOptionsDialog, &kAboutDialog, &kDisplayDialog, &kFoldersDialog})
        script += DialogScript(*dialog);
    script += StringTableScript(kStringTable);
    return script;
}

std::string VelsetupScript() {
    std::string script = kHeader;
    script += PictureLines(kVelsetupPictures);
    script += DialogScript(setup_resources::kSetupDialog);
    script += VersionScript();
    return script;
}

} // namespace velmora::winres
