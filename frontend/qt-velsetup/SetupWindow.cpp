/*
 * Shows the installer's dialog and leaves its decisions to an attached SetupDialog. The
 * constructor builds the controls from the template and remembers those that the view's methods
 * change later. Clicks and list events pass through Forward to the logic, which answers by calling
 * the setters, PickFolder or CloseDialog. Escape and the close box are reported as a Cancel click,
 * and the window really closes only through CloseDialog. QtSleeper, at the end, lets a caller wait
 * while Qt goes on handling events.
 */
#include "frontend/qt-velsetup/SetupWindow.h"

#include "frontend/qt-common/DialogPalette.h"
#include "frontend/qt-common/DialogUnits.h"
#include "frontend/qt-velsetup/SetupPicture.h"
#include "setup/SetupDialog.h"
#include "uidata/SetupResources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace velmora {
namespace {

// Decodes with the local 8-bit encoding, and PickFolder converts back the same way, so a folder
// name can pass through the logic and return to the screen. The length is passed along, so the
// text isn't cut at a zero byte.
QString Q(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()));
}

// One control of the template as a Qt widget, placed in dialog units.
QWidget* MakeControl(QWidget* parent, const ControlTemplate& control, const DialogUnits& units) {
    const QString text = QString::fromUtf8(control.text ? control.text : "");
    QWidget* widget = nullptr;
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, parent);
        // Enter presses the button that has the focus; the default button answers when no button
        // has it.
        button->setAutoDefault(true);
        button->setDefault(control.kind == ControlKind::DefPushButton);
        widget = button;
        break;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setSortingEnabled(false);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget = list;
        break;
    }
    case ControlKind::Picture: {
        auto* picture = new QLabel(parent);
        // The drawn picture is used for any Picture control; the template's bitmap id is not read.
        picture->setPixmap(SetupPicture());
        picture->setAlignment(Qt::AlignCenter);
        widget = picture;
        break;
    }
    case ControlKind::ProgressBar: {
        auto* progress = new QProgressBar(parent);
        progress->setTextVisible(false);
        widget = progress;
        break;
    }
    // Any remaining kind becomes a plain label, so a check box or an edit box in this template
    // would show only its text.
    default: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
    }
    }
    PlaceInUnits(widget, units, control.x, control.y, control.cx, control.cy);
    widget->setVisible(control.visible);
    return widget;
}

} // namespace

SetupWindow::SetupWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(setup_resources::kSetupDialog.caption);
    QIcon icon;
    icon.addFile(QStringLiteral(":/velsetup/icon-16.png"));
    icon.addFile(QStringLiteral(":/velsetup/icon-32.png"));
    setWindowIcon(icon);
    setFont(DialogFont());
    ApplyNavyDialogPalette(this);

    // Measured from the dialog's font, so this has to follow setFont.
    const DialogUnits units(font());
    setFixedSize(units.Size(setup_resources::kSetupDialog.cx, setup_resources::kSetupDialog.cy));

    // Controls in tab order.
    namespace res = setup_resources;
    for (const ControlTemplate& control : res::kSetupControls) {
        QWidget* widget = MakeControl(this, control, units);
        // The casts give null for a widget of another kind. The setters below use the stored
        // pointers unchecked, so the template must contain each named control with the kind
        // expected here.
        auto* button = qobject_cast<QPushButton*>(widget);
        auto* label = qobject_cast<QLabel*>(widget);
        ForwardEvents(widget, control.id);
        switch (control.id) {
        case res::kCtlCreateShortcuts:
            createShortcuts_ = button;
            break;
        case res::kCtlInstall:
            install_ = button;
            break;
        case res::kIdCancel:
            cancel_ = button;
            break;
        case res::kCtlDriveList:
            driveList_ = qobject_cast<QListWidget*>(widget);
            break;
        case res::kIdOk:
            ok_ = button;
            break;
        case res::kCtlStatus:
            status_ = label;
            break;
        case res::kCtlProductLine:
            productLine_ = label;
            break;
        case res::kCtlProgress:
            progress_ = qobject_cast<QProgressBar*>(widget);
            break;
        case res::kCtlChooseDirectory:
            chooseDirectory_ = button;
            break;
        case res::kCtlTargetDir:
            target_ = label;
            break;
        case res::kCtlCheckDrives:
            checkDrives_ = button;
            break;
        default:
            // Controls with no id of their own above are told apart by kind. If several fall into
            // the same branch, the last one is remembered.
            if (control.kind == ControlKind::Picture)
                picture_ = label;
            else
                instruction_ = label;
        }
    }

    install_->setFocus();
}

// The logic is not owned and must stay alive while attached. Until this call, and after attaching
// null, events are dropped in Forward.
void SetupWindow::Attach(SetupDialog* logic) { logic_ = logic; }

// Every event of a control goes to the logic, which alone knows what each
// control does.
void SetupWindow::ForwardEvents(QWidget* widget, int id) {
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        connect(button, &QPushButton::clicked, this, [this, id] { Forward(id, ControlEvent::Clicked); });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this, id] { Forward(id, ControlEvent::DoubleClicked); });
        // This follows the current row, so it fires for moves by keyboard, mouse or code alike.
        // The new row is not passed on; only the control's id is.
        connect(list, &QListWidget::currentRowChanged, this,
                [this, id] { Forward(id, ControlEvent::SelectionChanged); });
    }
}

void SetupWindow::Forward(int id, ControlEvent event) {
    if (logic_) logic_->OnCommand(id, event);
}

// Replaces QDialog's own closing, so Escape leaves the window open until the logic decides. Once
// closing has begun, no further Cancel is reported.
void SetupWindow::reject() {
    if (!closing_) Forward(setup_resources::kIdCancel, ControlEvent::Clicked);
}

void SetupWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // The close box acts as the Cancel button; the logic closes the window
    // itself when it is done.
    event->ignore();
    Forward(setup_resources::kIdCancel, ControlEvent::Clicked);
}

void SetupWindow::SetCaption(const std::string& text) { setWindowTitle(Q(text)); }
void SetupWindow::SetProductLine(const std::string& text) { productLine_->setText(Q(text)); }
void SetupWindow::SetTargetText(const std::string& text) { target_->setText(Q(text)); }

void SetupWindow::SetStatus(const std::string& text) {
    status_->setText(Q(text));
    // Paints at once instead of waiting for the event loop, so the new status is visible even if
    // the caller goes straight on with long work.
    status_->repaint();
}

// Sorting is off, so a line's row number is the order in which it was added, starting at 0.
void SetupWindow::AddDriveLine(const std::string& line) { driveList_->addItem(Q(line)); }
void SetupWindow::ShowDriveList() { driveList_->show(); }
void SetupWindow::SetProgressRange(int low, int high) { progress_->setRange(low, high); }
void SetupWindow::SetProgressPosition(int position) { progress_->setValue(position); }
void SetupWindow::ShowProgress() { progress_->show(); }
void SetupWindow::SetCancelText(const std::string& text) { cancel_->setText(Q(text)); }
void SetupWindow::HideInstallButton() { install_->hide(); }
void SetupWindow::QuestionBeep() { QApplication::beep(); }

// Qt keeps override cursors on a stack, so each call with true needs its own call with false; two
// with true and one with false leave the wait cursor showing.
void SetupWindow::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

std::optional<std::string> SetupWindow::PickFolder(const std::string& title) {
    const QString folder =
        QFileDialog::getExistingDirectory(this, Q(title), QStringLiteral("/"), QFileDialog::ShowDirsOnly);
    // Cancelling the folder dialog gives an empty name, which becomes nullopt so that the caller
    // can tell it from a choice.
    if (folder.isEmpty()) return std::nullopt;
    const QByteArray bytes = folder.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SetupWindow::CloseDialog() {
    // Has to be set before done, so that a close event raised on the way is accepted and not
    // turned into another Cancel click.
    closing_ = true;
    done(QDialog::Rejected);
}

// Waits in a nested event loop, so painting and timers go on. User input is held back until a
// later loop takes it, which keeps a button from being pressed in the middle of the caller's work.
// Timer handlers can still run during the wait, so the caller's state must be ready for them.
void QtSleeper::Sleep(std::uint32_t milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(milliseconds), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace velmora
