// A modal dialog built from one of velmora's dialog templates: its caption,
// its size and controls in dialog units of the 8-point font, white with blue
// static text. Subclasses forward the user's actions to the dialog's logic.
#pragma once

#include "uidata/Resources.h"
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
    TemplateDialog(const DialogTemplate& dialogTemplate, QWidget* owner);
    ~TemplateDialog() override;

    // Runs the dialog modally (timers and the tray icon keep working) and
    // returns the result given to done(): kIdOk or kIdCancel.
    int RunModal();

    TemplateControls& Controls() { return *controls_; }

    // Escape and the close box.
    void reject() override;

protected:
    // A push button of the template was clicked.
    virtual void OnButton(int id) = 0;
    // Escape or the close box.
    virtual void OnEscape() = 0;
    // F1.
    virtual void OnHelpKey() = 0;
    // Files dropped on a dialog that accepts them (full local paths).
    virtual void OnFilesDropped(const std::vector<std::string>& paths) { (void)paths; }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const DialogTemplate& template_;
    std::unique_ptr<TemplateControls> controls_;
    bool focusPlaced_ = false;
};

// The local files of a drop, as full paths; empty when none.
std::vector<std::string> DroppedLocalFiles(const QMimeData* data);

} // namespace velmora
