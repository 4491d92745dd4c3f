/*
 * Turns a dialog template into a fixed-size window and translates what the user does into calls on
 * the dialog's logic. Control events arrive through the handler given to TemplateControls, while
 * keys and drops come from Qt's event handlers. Escape and the close box both end in reject, which
 * only reports a Cancel click, so the window stays open until done is called. The template and the
 * logic are held by reference and must outlive the dialog.
 */
#include "frontend/qt-velmora/TemplateDialog.h"

#include "frontend/qt-common/DialogPalette.h"
#include "frontend/qt-common/NativeText.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QUrl>

namespace velmora {

std::vector<std::string> DroppedLocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    // Links to remote places are skipped: a drop of one local file and one web link gives one
    // path.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(ToNative(url.toLocalFile()));
    return paths;
}

TemplateDialog::TemplateDialog(const DialogTemplate& dialogTemplate, DialogLogic& logic, QWidget* owner)
    : QDialog(owner), template_(dialogTemplate), logic_(logic) {
    setWindowTitle(QString::fromUtf8(dialogTemplate.caption));
    // A caption with a close box and no help or size buttons: a modal frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The font has to be set before the dialog units are made from it, since the window size and
    // each control's place depend on them.
    setFont(DialogFont());
    ApplyWhiteDialogPalette(this);

    const DialogUnits units(font());
    setFixedSize(units.Size(dialogTemplate.cx, dialogTemplate.cy));
    controls_ = std::make_unique<TemplateControls>(
        this, dialogTemplate.controls, units,
        [this](int id, ControlEvent event) { logic_.OnCommand(id, event); });

    setAcceptDrops(dialogTemplate.acceptsFiles);
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is ignored, but F1 with Shift, Ctrl or Alt goes on to QDialog.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & ~Qt::KeypadModifier)) {
        logic_.OnHelpInfo();
        return;
    }
    QDialog::keyPressEvent(event);
}

TemplateDialog::~TemplateDialog() = default;

int TemplateDialog::RunModal() {
    // Modal to the main window only, so that the tray icon (a window of its
    // own) keeps answering while the dialog is open.
    if (parentWidget()) setWindowModality(Qt::WindowModal);
    return exec();
}

void TemplateDialog::reject() { logic_.OnCommand(kIdCancel, ControlEvent::Clicked); }

void TemplateDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing places the focus; hiding and showing the dialog again leaves it where
    // the user had it.
    if (focusPlaced_) return;
    focusPlaced_ = true;
    // An initialFocus of 0 means the template names no control, and the first visible tab stop is
    // used.
    QWidget* first =
        template_.initialFocus ? controls_->Control(template_.initialFocus) : controls_->FirstTabStop();
    if (first) first->setFocus(Qt::TabFocusReason);
}

void TemplateDialog::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedLocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TemplateDialog::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedLocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void TemplateDialog::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = DroppedLocalFiles(event->mimeData());
    // Without acceptance the drop is refused. The logic learns only that files were dropped, not
    // which ones.
    if (paths.empty()) return;
    event->acceptProposedAction();
    logic_.OnDropFiles();
}

} // namespace velmora
