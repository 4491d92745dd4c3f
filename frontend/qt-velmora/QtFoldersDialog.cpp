/*
 * Keeps the folder list in step with the logic while the dialog is open. A timer ticks the logic,
 * and SetFolderRows updates the list in place so that a refresh disturbs neither the scroll
 * position nor the requested selection.
 */
#include "frontend/qt-velmora/QtFoldersDialog.h"

#include "frontend/qt-common/NativeText.h"

#include <QFileDialog>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

namespace velmora {

QtFoldersDialog::QtFoldersDialog(CFoldersDlg& logic, QWidget* owner)
    : DialogWindow(kFoldersDialog, logic, owner) {
    // Ticks only while the modal run turns the event loop; the logic
    // ignores a tick before its OnInitDialog.
    auto* refresh = new QTimer(this);
    refresh->setInterval(kFoldersRefreshMs);
    connect(refresh, &QTimer::timeout, this, [this] { logic_.OnRefresh(); });
    refresh->start();
}

QListWidget* QtFoldersDialog::List() { return Controls().List(kCtlFolderList); }

void QtFoldersDialog::SetFolderRows(const std::vector<std::string>& rows, int selected) {
    QListWidget* list = List();
    // Filled anew without telling the logic: the selection it asks for is
    // the one that counts, not the ones passed on the way.
    const QSignalBlocker quiet(list);
    // Saved because making a row current can scroll the list to it; without the restore at the
    // end, a refresh could move the list under the user.
    const int scrolled = list->verticalScrollBar()->value();
    // Existing items are reused and only changed texts are set. Going from five rows to three
    // relabels items 0 to 2, then removes 4 and 3 from the end.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString text = FromNative(rows[i]);
        if (QListWidgetItem* item = list->item(static_cast<int>(i))) {
            if (item->text() != text) item->setText(text);
        } else {
            list->addItem(text);
        }
    }
    while (list->count() > static_cast<int>(rows.size())) delete list->takeItem(list->count() - 1);
    list->clearSelection();
    // A negative row leaves no current item and nothing selected.
    list->setCurrentRow(selected,
                        selected >= 0 ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Clear);
    list->verticalScrollBar()->setValue(scrolled);
}

// Returns -1 when nothing is selected, the same value SetFolderRows takes for no selection.
int QtFoldersDialog::SelectedFolderRow() {
    const QList<QListWidgetItem*> selected = List()->selectedItems();
    return selected.isEmpty() ? -1 : List()->row(selected.first());
}

std::optional<std::string> QtFoldersDialog::ChooseFolder(const std::string& title) {
    QFileDialog dialog(this, FromNative(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // Cancelling gives nullopt, as does an accepted dialog without a selection.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return ToNative(chosen.first());
}

} // namespace velmora
