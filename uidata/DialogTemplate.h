// The shapes of the resources both programs describe as plain data: dialog
// templates with their controls, and colours. Front ends build real windows
// from them (Qt widgets, or Win32 resource scripts).
#pragma once

#include <cstdint>
#include <span>

namespace velmora {

enum class ControlKind {
    Picture, // a bitmap resource (`bitmapId`), centred in the control
    PushButton,
    DefPushButton, // the default button (Enter)
    CheckBox,      // automatic check box
    RadioButton,   // automatic radio button; the radios of a dialog exclude one another
    GroupBox,
    EditBox,     // one line, border, scrolls horizontally
    ListBox,     // border, vertical scroll bar always shown, unsorted, notifies
    StaticText,  // left-aligned label, wraps at the control's right edge
    ProgressBar, // with a border
};

// Positions and sizes are in dialog units of the template's font.
struct ControlTemplate {
    int id;
    ControlKind kind;
    const char* text;
    int x, y, cx, cy;
    bool visible;
    bool tabStop;
    int bitmapId = 0;    // Picture only
    bool sunken = false; // Picture only: sunken frame
};

struct DialogTemplate {
    int id;
    const char* caption;
    int cx, cy; // dialog units
    const char* fontName;
    int fontPoints;
    bool resizable; // sizing border (otherwise a modal frame)
    bool minimizeBox;
    bool maximizeBox;
    bool acceptsFiles;
    int menuId;       // 0: no menu
    int initialFocus; // control id with the focus when it opens; 0: the first tab stop
    // Listed in tab order (the order of the template); only controls with
    // `tabStop` take part in tabbing.
    std::span<const ControlTemplate> controls;
    bool appWindow = false; // a taskbar button while the window is visible
    bool visible = false;   // shown as soon as it is created
};

struct Rgb {
    std::uint8_t red, green, blue;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

} // namespace velmora
