// What happened to a control of a dialog, as the front ends report it to the
// dialogs' logic (velmora's dialogs and velsetup's alike).
#pragma once

namespace velmora {

// What happened to a control. Enter reports the default command as kIdOk
// Clicked; Esc and the close box report kIdCancel Clicked.
enum class ControlEvent {
    Clicked,          // a button, check box or radio button (mouse or keyboard)
    DoubleClicked,    // an item of a list box, or a button that reports it
    SelectionChanged, // the selected item of a list box, by the user
    TextChanged,      // the text of an edit box, by the user or the logic
    Other,            // anything else a control reports; no dialog acts on it
};

} // namespace velmora
