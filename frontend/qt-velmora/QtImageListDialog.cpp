/*
 * Keeps two forms of each list entry: converted text for display and the original bytes in the
 * item's data. The logic reads back only the bytes, so the conversion for display never reaches
 * it.
 */
#include "frontend/qt-velmora/QtImageListDialog.h"

#include "frontend/qt-common/NativeText.h"

#include <QListWidget>

namespace velmora {

namespace {
constexpr int kBytesRole = Qt::UserRole;
}

QtImageListDialog::QtImageListDialog(CImageListDlg& logic, QWidget* owner)
    : DialogWindow(kImageListDialog, logic, owner) {}

QListWidget* QtImageListDialog::List() { return Controls().List(kCtlImageList); }

void QtImageListDialog::AddListItem(const std::string& text) {
    auto* item = new QListWidgetItem(FromNative(text));
    // The explicit length copies the whole string, including any zero bytes.
    item->setData(kBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    List()->addItem(item);
}

void QtImageListDialog::DeleteListItem(int index) {
    QListWidget* list = List();
    if (index < 0 || index >= list->count()) return;
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list->takeItem(index);
    // No item stays selected after a removal.
    list->clearSelection();
    list->setCurrentRow(-1);
}

int QtImageListDialog::ListItemCount() { return List()->count(); }

std::string QtImageListDialog::ListItemText(int index) {
    QListWidgetItem* item = List()->item(index);
    // An index outside the list has no item and yields an empty string.
    if (!item) return {};
    const QByteArray bytes = item->data(kBytesRole).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

int QtImageListDialog::SelectedListItem() {
    const QList<QListWidgetItem*> selected = List()->selectedItems();
    return selected.isEmpty() ? -1 : List()->row(selected.first());
}

} // namespace velmora
