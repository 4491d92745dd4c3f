#include "frontend/qt-velmora/QtMainWindow.h"

#include "app/WallpaperDlg.h"
#include "dialogs/OptionsDlg.h"
#include "frontend/qt-common/DialogPalette.h"
#include "frontend/qt-common/NativeText.h"
#include "frontend/qt-velmora/DesktopNotice.h"
#include "frontend/qt-velmora/QtAboutDialog.h"
#include "frontend/qt-velmora/QtDisplayDialog.h"
#include "frontend/qt-velmora/QtFoldersDialog.h"
#include "frontend/qt-velmora/QtImageListDialog.h"
#include "frontend/qt-velmora/DialogWindow.h"
#include "frontend/qt-velmora/ResourceImages.h"
#include "frontend/qt-velmora/TemplateDialog.h"
#include "uidata/TrayMenu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

namespace velmora {

namespace {

constexpr int kIconPixels = 32;

// "*.jpg" as "*.[jJ][pP][gG]": the system's file names compare without
// regard to case where the pictures came from.
QString AnyCasePattern(const QString& pattern) {
    QString result;
    for (const QChar c : pattern) {
        if (c.isLetter() && c.toLower() != c.toUpper())
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        else
            result += c;
    }
    return result;
}

} // namespace

QStringList OpenDialogNameFilters(std::span<const FileFilter> filters) {
    QStringList result;
    for (const FileFilter& filter : filters) {
        QStringList patterns;
        for (const QString& pattern :
             QString::fromUtf8(filter.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            patterns << AnyCasePattern(pattern.trimmed());
        // The part in the last brackets is the filter; the dialog is told to
        // show only the text before it, which is the shown text as given.
        result << QString::fromUtf8(filter.text) + QLatin1String(" (") + patterns.join(QLatin1Char(' ')) +
                      QLatin1Char(')');
    }
    return result;
}

void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kWhiteDialogBackground);
    if (onPaint_) onPaint_(painter);
}

QtMainWindow::QtMainWindow() : icon_(AppIcon()) {
    const DialogTemplate& layout = kMainDialog;
    setWindowTitle(QString::fromUtf8(layout.caption));
    // Caption, system menu, sizing border and a minimise box; no maximise box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont());

    client_ = new ClientArea(this);
    client_->setFocusPolicy(Qt::StrongFocus);
    ApplyWhiteDialogPalette(client_);
    client_->SetPaintHandler([this](QPainter& painter) { PaintClient(painter); });
    setCentralWidget(client_);

    const DialogUnits units(font());
    controls_ = std::make_unique<TemplateControls>(client_, layout.controls, units,
                                                   [this](int id, ControlEvent event) {
                                                       if (event == ControlEvent::Clicked)
                                                           Command(static_cast<unsigned>(id));
                                                   });
    BuildMenuBar();
    resize(units.Size(layout.cx, layout.cy) + QSize(0, menuBar()->sizeHint().height()));

    setAcceptDrops(layout.acceptsFiles);
    tray_ = std::make_unique<TrayIcon>([this] {
        if (Forwarding()) logic_->OnTrayActivated();
    });
    BuildTrayMenu();
}

void QtMainWindow::BuildTrayMenu() {
    trayMenu_ = new QMenu(this);
    // Filled again as it opens, so that it reads as the logic stands then.
    connect(trayMenu_, &QMenu::aboutToShow, this, [this] { FillTrayMenu(); });
    FillTrayMenu();
    tray_->SetMenu(trayMenu_);
}

void QtMainWindow::FillTrayMenu() {
    const MenuPopup& popup = Forwarding() ? logic_->TrayMenuNow() : kTrayMenu;
    // The same items as before (the pause item's text is what changes) are
    // relabelled in place: an item may be the one being chosen right now.
    const QList<QAction*> actions = trayMenu_->actions();
    bool sameItems = actions.size() == static_cast<qsizetype>(popup.items.size());
    for (std::size_t i = 0; sameItems && i < popup.items.size(); ++i)
        sameItems = actions[static_cast<qsizetype>(i)]->isSeparator() == popup.items[i].IsSeparator() &&
                    actions[static_cast<qsizetype>(i)]->data().toUInt() == popup.items[i].id;
    if (sameItems) {
        for (std::size_t i = 0; i < popup.items.size(); ++i)
            if (!popup.items[i].IsSeparator())
                actions[static_cast<qsizetype>(i)]->setText(QString::fromUtf8(popup.items[i].text));
        return;
    }
    trayMenu_->clear();
    for (const MenuItem& item : popup.items) {
        if (item.IsSeparator()) {
            trayMenu_->addSeparator()->setData(0u);
            continue;
        }
        // The pause item says what it does ("Pause changes", "Resume
        // changes") and carries no check mark: one beside "Resume changes"
        // would read as "resuming is on".
        QAction* action = trayMenu_->addAction(QString::fromUtf8(item.text));
        const unsigned id = item.id;
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] {
            Command(id);
            // Shows what the logic holds, also when it refused.
            if (Forwarding()) FillTrayMenu();
        });
    }
}

QtMainWindow::~QtMainWindow() = default;

void QtMainWindow::FillMenu(QMenu* menu, const MenuPopup& popup) {
    for (const MenuItem& item : popup.items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
    }
}

void QtMainWindow::BuildMenuBar() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false);
    QMenuBar* rightBar = nullptr;
    for (const MenuPopup& popup : kMainMenu) {
        QMenuBar* target = bar;
        if (popup.rightAligned) {
            // Pop-ups at the right end of the bar live in its corner.
            if (!rightBar) {
                rightBar = new QMenuBar(bar);
                rightBar->setNativeMenuBar(false);
                bar->setCornerWidget(rightBar, Qt::TopRightCorner);
            }
            target = rightBar;
        }
        QMenu* menu = target->addMenu(QString::fromUtf8(popup.text));
        FillMenu(menu, popup);
        connect(menu, &QMenu::triggered, this, [this](QAction* action) { Command(action->data().toUInt()); });
    }
}

void QtMainWindow::Start() {
    if (logic_) logic_->OnInitDialog();
    // The template is visible: the window appears once start-up is done,
    // even though the logic's start-up already asked to hide it.
    if (!exitRequested_) show();
}

void QtMainWindow::ComeForward() {
    if (!isVisible() || isMinimized()) return;
    raise();
    activateWindow();
}

void QtMainWindow::PostNotice(const std::string& text) {
    const QString shown = FromNative(text);
    QMetaObject::invokeMethod(
        this,
        [this, shown] {
            // Without a tray the window is minimised, and a box it owned would
            // go with it: the box then stands on its own.
            ShowDesktopNotice(Tray(), WaitingForTray() ? nullptr : this, kMessageCaption, shown);
        },
        Qt::QueuedConnection);
}

void QtMainWindow::RunOnWindowThread(std::function<void()> work) {
    QMetaObject::invokeMethod(
        this,
        [this, work = std::move(work)] {
            if (!exitRequested_) work();
        },
        Qt::QueuedConnection);
}

void QtMainWindow::Command(unsigned id) {
    if (Forwarding()) logic_->OnCommand(id);
}

// ------------------------------------------------------------------ window

void QtMainWindow::ShowNormal() {
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    raise();
    activateWindow();
}

void QtMainWindow::Hide() {
    // Without a notification area a hidden window could come back only from
    // a terminal: it is minimised instead, and stays in the task bar; where
    // nothing brings a minimised window back (weston) it stays open. The
    // window is not shown yet when the start-up hides it first.
    if (WaitingForTray()) {
        if (isVisible() && !isMinimized() && MinimisingKeepsTheWindow()) showMinimized();
        return;
    }
    hide();
}

bool QtMainWindow::MinimisingKeepsTheWindow() {
    if (!minimiseKeepsWindow_) minimiseKeepsWindow_ = !minimisedComeBack_ || minimisedComeBack_();
    return *minimiseKeepsWindow_;
}

bool QtMainWindow::IsMinimised() { return isMinimized(); }

void QtMainWindow::SetTitle(const std::string& title) { setWindowTitle(FromNative(title)); }

void QtMainWindow::SetIcons() { setWindowIcon(icon_); }

void QtMainWindow::HideControl(int controlId) {
    if (QWidget* control = controls_->Control(controlId)) control->hide();
}

void QtMainWindow::Invalidate() { client_->update(); }

void QtMainWindow::DestroyWindow() { hide(); }

void QtMainWindow::ExitProcess(int exitCode) {
    // Nothing reaches the logic any more; the event loops unwind and main
    // returns the code.
    exitRequested_ = true;
    exitCode_ = exitCode;
    if (exitHandler_)
        exitHandler_(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

// ---------------------------------------------------------------- painting

void QtMainWindow::PaintClient(QPainter& painter) {
    if (!Forwarding()) return;
    painter_ = &painter;
    logic_->OnPaint();
    painter_ = nullptr;
}

PixelSize QtMainWindow::ClientSize() { return {client_->width(), client_->height()}; }

PixelSize QtMainWindow::IconSize() { return {kIconPixels, kIconPixels}; }

void QtMainWindow::DrawIcon(int x, int y) {
    if (painter_) painter_->drawPixmap(x, y, icon_.pixmap(kIconPixels, kIconPixels));
}

void QtMainWindow::DrawPicture(const DibFrame& frame) {
    if (!painter_ || !frame.bits) return;
    const int width = frame.header.biWidth;
    const bool bottomUp = frame.header.biHeight > 0;
    const int height = bottomUp ? frame.header.biHeight : -frame.header.biHeight;
    if (width <= 0 || height <= 0 || frame.stride < width * 3) return;

    // Only the part that fits in the client area is handed to Qt, without a
    // copy: the top rows of a bottom-up picture are the last rows in memory.
    const int shownWidth = std::min(width, client_->width());
    const int shownHeight = std::min(height, client_->height());
    if (shownWidth <= 0 || shownHeight <= 0) return;
    const std::uint8_t* first =
        bottomUp ? frame.bits + static_cast<std::ptrdiff_t>(height - shownHeight) * frame.stride : frame.bits;
    const QImage rows(first, shownWidth, shownHeight, frame.stride, QImage::Format_BGR888);

    painter_->save();
    if (bottomUp) {
        painter_->translate(0, shownHeight);
        painter_->scale(1, -1);
    }
    painter_->drawImage(QPoint(0, 0), rows);
    painter_->restore();
}

// ----------------------------------------------------------- wait cursor

void QtMainWindow::BeginWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void QtMainWindow::EndWaitCursor() { QApplication::restoreOverrideCursor(); }

// ----------------------------------------------------------- file dialog

std::optional<std::string> QtMainWindow::ChooseFileToOpen(const std::string& title,
                                                          std::span<const FileFilter> filters) {
    QFileDialog dialog(this, FromNative(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QStringList nameFilters = OpenDialogNameFilters(filters);
    dialog.setNameFilters(nameFilters);
    if (!nameFilters.isEmpty()) dialog.selectNameFilter(nameFilters.first());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return ToNative(chosen.first());
}

// ---------------------------------------------------------- modal dialogs

int QtMainWindow::RunImageListDialog(CImageListDlg& dialog) {
    QtImageListDialog view(dialog, this);
    return view.Run();
}

int QtMainWindow::RunOptionsDialog(COptionsDlg& dialog) {
    DialogWindow<OptionsDialogView, COptionsDlg> view(kOptionsDialog, dialog, this);
    return view.Run();
}

int QtMainWindow::RunAboutDialog(CAboutDlg& dialog) {
    QtAboutDialog view(dialog, this);
    return view.Run();
}

int QtMainWindow::RunDisplayDialog(CDisplayDlg& dialog) {
    QtDisplayDialog view(dialog, this);
    return view.Run();
}

int QtMainWindow::RunFoldersDialog(CFoldersDlg& dialog) {
    QtFoldersDialog view(dialog, this);
    return view.Run();
}

// ------------------------------------------------------------------ tray

void QtMainWindow::AddTrayIcon(const std::string& tip) {
    if (trayHostProbe_()) {
        tray_->Add(icon_, FromNative(tip));
        return;
    }
    pendingTrayTip_ = FromNative(tip);
    if (pendingTrayTip_.isNull()) pendingTrayTip_ = QLatin1String("");
    PostNotice(MinimisingKeepsTheWindow() ? kNoTrayNotice : kNoTrayNoTaskBarNotice);
    AddTrayIconWhenHostAppears();
}

void QtMainWindow::AddTrayIconWhenHostAppears() {
    if (!trayWait_) {
        trayWait_ = new QTimer(this);
        connect(trayWait_, &QTimer::timeout, this, [this] {
            if (!WaitingForTray() || !trayHostProbe_()) return;
            trayWait_->stop();
            tray_->Add(icon_, pendingTrayTip_);
            pendingTrayTip_ = QString();
        });
    }
    trayWait_->start(trayWaitMs_);
}

void QtMainWindow::RemoveTrayIcon() {
    pendingTrayTip_ = QString();
    if (trayWait_) trayWait_->stop();
    tray_->Remove();
}

void QtMainWindow::ShowPaused(bool paused) {
    FillTrayMenu();
    tray_->SetToolTip(FromNative(TrayTip(paused)));
    if (WaitingForTray()) pendingTrayTip_ = FromNative(TrayTip(paused));
}

// ---------------------------------------------------------- context menu

ScreenRect QtMainWindow::ClientRectOnScreen() {
    const QPoint topLeft = client_->mapToGlobal(QPoint(0, 0));
    return {topLeft.x(), topLeft.y(), topLeft.x() + client_->width(), topLeft.y() + client_->height()};
}

void QtMainWindow::TrackPopupMenu(const MenuPopup& popup, ScreenPoint at) {
    QMenu menu(this);
    FillMenu(&menu, popup);
    QAction* chosen = menu.exec(QPoint(at.x, at.y));
    if (!chosen) return;
    // The command arrives after the menu has gone, as a posted command does.
    const unsigned id = chosen->data().toUInt();
    QMetaObject::invokeMethod(
        this, [this, id] { Command(id); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- events

void QtMainWindow::closeEvent(QCloseEvent* event) {
    if (exitRequested_ || !logic_) {
        event->accept();
        return;
    }
    // The close box is the Exit command; the logic decides.
    event->ignore();
    Command(kCmdExit);
}

void QtMainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_F1:
        if (Forwarding()) logic_->OnHelpInfo();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Command(kCmdHide); // the default button, "Done"
        return;
    case Qt::Key_Escape:
        Command(kCmdExit);
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void QtMainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
    // Reported once the state change is complete, as the system reports a
    // size change after the fact.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (Forwarding() && isMinimized()) logic_->OnMinimised();
        },
        Qt::QueuedConnection);
}

void QtMainWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (!Forwarding()) return;
    // A menu asked for from the keyboard has no point: (-1, -1).
    const ScreenPoint point = event->reason() == QContextMenuEvent::Keyboard
                                  ? ScreenPoint{-1, -1}
                                  : ScreenPoint{event->globalPos().x(), event->globalPos().y()};
    logic_->OnContextMenu(point);
}

void QtMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedLocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void QtMainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedLocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void QtMainWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = DroppedLocalFiles(event->mimeData());
    if (paths.empty() || !Forwarding()) return;
    event->acceptProposedAction();
    // The first file only; the logic takes it and ignores the rest.
    logic_->OnDropFiles({paths.front()});
}

} // namespace velmora
