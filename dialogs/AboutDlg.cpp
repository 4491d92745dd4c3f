/*
 * Supplies the text rows the About dialog paints and turns a click on OK or Cancel into the end of
 * its modal run. OnInitDialog stores the view that closing needs; before that, OnOK and OnCancel
 * do nothing.
 */
#include "dialogs/AboutDlg.h"

#include "common/ProgramDirectory.h"

namespace velmora {

bool CAboutDlg::OnInitDialog(AboutDialogView& view) {
    view_ = &view;
    return true;
}

bool CAboutDlg::OnCommand(int id, ControlEvent event) {
    if (event != ControlEvent::Clicked) return false;
    if (id == kIdOk) {
        OnOK();
        return true;
    }
    if (id == kIdCancel) {
        OnCancel();
        return true;
    }
    return false;
}

void CAboutDlg::OnOK() {
    if (view_) view_->EndDialog(kIdOk);
}

void CAboutDlg::OnCancel() {
    if (view_) view_->EndDialog(kIdCancel);
}

// With a line height of 16 the rows start at y 5, 69 and 101.
std::vector<AboutTextRow> CAboutDlg::TextRows(int lineHeight) const {
    // Rows 1 to 3 and row 5 stay empty.
    return {
        {2, 5, m_title, kBlack},
        {2, 4 * lineHeight + 5, GetProgramDirectory(services_), kBlack},
        {2, 6 * lineHeight + 5, m_notice, kNoticeColour},
    };
}

} // namespace velmora
