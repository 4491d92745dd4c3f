// A modal dialog built from one of velmora's dialog templates: its caption,
// its size and controls in dialog units of the 8-point font, white with blue
// static text. It forwards every control event, Esc, the close box, F1 and
// dropped files to the dialog's logic; subclasses only add what the logic's
// view needs.
#pragma once

#include "uidata/Resources.h"
#include "dialogs/DialogView.h"
#include "frontend/qt-velmora/TemplateControls.h"

#include <QDialog>

class QMimeData;

#include <memory>
#include <string>
#include <vector>

namespace velmora {

class TemplateDialog : public QDialog {
    Q_OBJECT
public:
    TemplateDialog(const DialogTemplate& dialogTemplate, DialogLogic& logic, QWidget* owner);
    ~TemplateDialog() override;

    // Runs the dialog modally (timers and the tray icon keep working) and
    // returns the result given to done(): kIdOk or kIdCancel.
    int RunModal();

    TemplateControls& Controls() { return *controls_; }

    // Escape and the close box: kIdCancel clicked.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const DialogTemplate& template_;
    DialogLogic& logic_;
    std::unique_ptr<TemplateControls> controls_;
    bool focusPlaced_ = false;
};

// The local files of a drop, as full paths; empty when none.
std::vector<std::string> DroppedLocalFiles(const QMimeData* data);

} // namespace velmora
