// Logic of the About dialog (template kDialogAbout): the texts it paints over its
// background picture (kBitmapAboutBackground, stretched over the whole client area).
#pragma once

#include "uidata/Resources.h"
#include "common/Services.h"
#include "dialogs/DialogView.h"

#include <string>
#include <vector>

namespace velmora {

struct AboutTextRow {
    int x; // pixels from the client area's left edge
    int y; // pixels from the client area's top edge
    std::string text;
    Rgb colour; // drawn with a transparent background
};

class CAboutDlg {
public:
    explicit CAboutDlg(Services& services) : services_(services) {}

    std::string m_title;  // the application title, kStrAppTitle
    std::string m_notice; // the ownership notice, kStrOwnershipNotice

    bool OnInitDialog(AboutDialogView& view);
    bool OnHelpInfo() { return true; } // F1: nothing, handled
    void OnOK();                       // OK, Enter: closes with kIdOk
    void OnCancel();                   // Esc, close box: closes with kIdCancel

    // The rows to paint for a line height of `lineHeight` pixels (the paint
    // font's height plus its external leading): the title at y = 5, the
    // program directory at 4h + 5, the notice at 6h + 5, all at x = 2.
    std::vector<AboutTextRow> TextRows(int lineHeight) const;

private:
    Services& services_;
    AboutDialogView* view_ = nullptr;
};

} // namespace velmora
