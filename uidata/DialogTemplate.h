// The shapes of the resources both programs describe as plain data: dialog
// templates with their controls, and colours. Front ends build real windows
// from them (Qt widgets, or Win32 resource scripts).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmora {

enum class ControlKind {
    Picture, // a bitmap resource (`bitmapId`), centred in the control
    PushButton,
    DefPushButton, // the default button (Enter)
    CheckBox,      // automatic check box
    RadioButton,   // automatic radio button; a run of them in a row excludes one another
    GroupBox,
    EditBox,     // one line, border, scrolls horizontally
    ListBox,     // border, vertical scroll bar always, horizontal one for wide lines, unsorted, notifies
    StaticText,  // left-aligned label, wraps at the control's right edge
    ProgressBar, // with a border
    Drawing,     // an area the dialog's view paints itself, from shapes its logic gives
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

// The radio buttons that exclude one another with radio button `id`: the run
// of consecutive radio buttons in `controls` that holds it. Empty when `id`
// is not a radio button.
constexpr std::span<const ControlTemplate> RadioRunOf(std::span<const ControlTemplate> controls, int id) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].id != id || controls[i].kind != ControlKind::RadioButton) continue;
        std::size_t first = i;
        while (first > 0 && controls[first - 1].kind == ControlKind::RadioButton) --first;
        std::size_t end = i + 1;
        while (end < controls.size() && controls[end].kind == ControlKind::RadioButton) ++end;
        return controls.subspan(first, end - first);
    }
    return {};
}

struct Rgb {
    std::uint8_t red, green, blue;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

} // namespace velmora
