// The installer's window: a navy dialog laid out in dialog units, whose
// controls forward their commands to the SetupDialog logic and which shows
// what that logic tells it.
#pragma once

#include "setup/SetupView.h"
#include "uidata/ControlEvent.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace velmora {

class SetupDialog;

class SetupWindow final : public QDialog, public SetupView {
    Q_OBJECT
public:
    explicit SetupWindow(QWidget* parent = nullptr);

    // Forwards the controls' events to `logic`; call before the window is
    // shown.
    void Attach(SetupDialog* logic);

    void SetCaption(const std::string& text) override;
    void SetProductLine(const std::string& text) override;
    void SetTargetText(const std::string& text) override;
    void SetStatus(const std::string& text) override;
    void AddDriveLine(const std::string& line) override;
    void ShowDriveList() override;
    void SetProgressRange(int low, int high) override;
    void SetProgressPosition(int position) override;
    void ShowProgress() override;
    void SetCancelText(const std::string& text) override;
    void HideInstallButton() override;
    void QuestionBeep() override;
    void SetWaitCursor(bool on) override;
    std::optional<std::string> PickFolder(const std::string& title) override;
    void CloseDialog() override;

    // Controls by their template ids, for tests.
    QPushButton* InstallButton() const { return install_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* ChooseDirectoryButton() const { return chooseDirectory_; }
    QPushButton* CheckDrivesButton() const { return checkDrives_; }
    QListWidget* DriveList() const { return driveList_; }
    QProgressBar* Progress() const { return progress_; }
    QLabel* StatusLine() const { return status_; }
    QLabel* ProductLine() const { return productLine_; }
    QLabel* TargetLine() const { return target_; }

public slots:
    // Escape: the same as the Cancel / Finish button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ForwardEvents(QWidget* widget, int id);
    void Forward(int id, ControlEvent event);

    SetupDialog* logic_ = nullptr;
    bool closing_ = false;
    QPushButton* createShortcuts_ = nullptr;
    QPushButton* install_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QListWidget* driveList_ = nullptr;
    QPushButton* ok_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* productLine_ = nullptr;
    QLabel* picture_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* instruction_ = nullptr;
    QPushButton* chooseDirectory_ = nullptr;
    QLabel* target_ = nullptr;
    QPushButton* checkDrives_ = nullptr;
};

// Waits while the window keeps painting and handling timers; input to the
// window waits until the pause is over.
class QtSleeper final : public Sleeper {
public:
    void Sleep(std::uint32_t milliseconds) override;
};

} // namespace velmora
