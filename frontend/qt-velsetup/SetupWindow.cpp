#include "frontend/qt-velsetup/SetupWindow.h"

#include "frontend/qt-common/DialogPalette.h"
#include "frontend/qt-common/DialogUnits.h"
#include "frontend/qt-velsetup/SetupPicture.h"
#include "setup/SetupDialog.h"
#include "setup/SetupTexts.h"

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

namespace texts = setup_texts;

QString Q(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()));
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const DialogUnits& units, int x, int y, int w,
                  int h) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    PlaceInUnits(label, units, x, y, w, h);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const DialogUnits& units, int x, int y, int w,
                        int h) {
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(true);
    PlaceInUnits(button, units, x, y, w, h);
    return button;
}

} // namespace

SetupWindow::SetupWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(texts::kDialogCaption);
    QIcon icon;
    icon.addFile(QStringLiteral(":/velsetup/icon-16.png"));
    icon.addFile(QStringLiteral(":/velsetup/icon-32.png"));
    setWindowIcon(icon);
    setFont(DialogFont());
    ApplyNavyDialogPalette(this);

    const DialogUnits units(font());
    setFixedSize(units.Size(322, 234));

    // Controls in tab order.
    createShortcuts_ = MakeButton(this, texts::kCreateShortcutsButton, units, 33, 213, 65, 14);
    createShortcuts_->hide();
    install_ = MakeButton(this, texts::kInstallButton, units, 109, 213, 50, 14);
    cancel_ = MakeButton(this, texts::kCancelButton, units, 265, 213, 50, 14);
    driveList_ = new QListWidget(this);
    driveList_->setSortingEnabled(false);
    driveList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    driveList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PlaceInUnits(driveList_, units, 18, 37, 145, 29);
    driveList_->hide();
    ok_ = MakeButton(this, QStringLiteral("OK"), units, 7, 216, 20, 11);
    ok_->setDefault(true);
    ok_->hide();
    status_ = MakeLabel(this, texts::kStatusWaiting, units, 7, 185, 294, 11);
    productLine_ =
        MakeLabel(this, QStringLiteral("This will install x on your computer"), units, 7, 7, 167, 12);
    picture_ = new QLabel(this);
    picture_->setPixmap(SetupPicture());
    picture_->setAlignment(Qt::AlignCenter);
    PlaceInUnits(picture_, units, 186, 7, 129, 114);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    PlaceInUnits(progress_, units, 7, 204, 308, 8);
    progress_->hide();
    instruction_ = MakeLabel(this, texts::kInstruction, units, 18, 69, 144, 21);
    instruction_->setWordWrap(true);
    instruction_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    chooseDirectory_ = MakeButton(this, texts::kChooseDirectoryButton, units, 18, 93, 105, 14);
    target_ = MakeLabel(this, QStringLiteral("."), units, 18, 108, 165, 8);
    checkDrives_ = MakeButton(this, texts::kCheckDrivesButton, units, 19, 23, 143, 14);

    install_->setFocus();
}

void SetupWindow::Attach(SetupDialog* logic) {
    logic_ = logic;
    connect(install_, &QPushButton::clicked, this, [this] { logic_->OnInstall(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { logic_->OnCancel(); });
    connect(chooseDirectory_, &QPushButton::clicked, this, [this] { logic_->OnChooseDirectory(); });
    connect(checkDrives_, &QPushButton::clicked, this, [this] { logic_->OnCheckDrives(); });
    // The OK command, the hidden shortcut button and a double-click on a
    // drive line do nothing.
}

void SetupWindow::reject() {
    if (logic_ && !closing_) logic_->OnCancel();
}

void SetupWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // The close box asks like the Cancel button; the logic closes the
    // window itself when it is done.
    event->ignore();
    if (logic_) logic_->OnCancel();
}

void SetupWindow::SetCaption(const std::string& text) { setWindowTitle(Q(text)); }
void SetupWindow::SetProductLine(const std::string& text) { productLine_->setText(Q(text)); }
void SetupWindow::SetTargetText(const std::string& text) { target_->setText(Q(text)); }

void SetupWindow::SetStatus(const std::string& text) {
    status_->setText(Q(text));
    status_->repaint();
}

void SetupWindow::AddDriveLine(const std::string& line) { driveList_->addItem(Q(line)); }
void SetupWindow::ShowDriveList() { driveList_->show(); }
void SetupWindow::SetProgressRange(int low, int high) { progress_->setRange(low, high); }
void SetupWindow::SetProgressPosition(int position) { progress_->setValue(position); }
void SetupWindow::ShowProgress() { progress_->show(); }
void SetupWindow::SetCancelText(const std::string& text) { cancel_->setText(Q(text)); }
void SetupWindow::HideInstallButton() { install_->hide(); }
void SetupWindow::QuestionBeep() { QApplication::beep(); }

void SetupWindow::SetWaitCursor(bool on) {
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

std::optional<std::string> SetupWindow::PickFolder(const std::string& title) {
    const QString folder =
        QFileDialog::getExistingDirectory(this, Q(title), QStringLiteral("/"), QFileDialog::ShowDirsOnly);
    if (folder.isEmpty()) return std::nullopt;
    const QByteArray bytes = folder.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SetupWindow::CloseDialog() {
    closing_ = true;
    done(QDialog::Rejected);
}

void QtSleeper::Sleep(std::uint32_t milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(milliseconds), &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace velmora
