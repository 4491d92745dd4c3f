#include "frontend/qt-common/QtMessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace velmora {

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Exclamation:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

// The first button is the default one, as in the system's own boxes.
QMessageBox::StandardButton DefaultButton(MessageButtons buttons) {
    return buttons == MessageButtons::YesNo ? QMessageBox::Yes : QMessageBox::Ok;
}

// Escape and the close box give Cancel, No, or OK when that is all there is.
QMessageBox::StandardButton EscapeButton(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OkCancel:
        return QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::No;
    case MessageButtons::Ok:
        break;
    }
    return QMessageBox::Ok;
}

MessageAnswer ToAnswer(int button) {
    switch (button) {
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    default:
        break;
    }
    return MessageAnswer::Ok;
}

} // namespace

QString MessageTextForDisplay(const std::string& text) {
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QtMessageBoxes::QtMessageBoxes(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}

MessageAnswer QtMessageBoxes::Show(const std::string& text, const std::string& caption,
                                   MessageButtons buttons, MessageIcon icon) {
    QWidget* parent = parent_ ? parent_() : nullptr;
    if (!parent) parent = QApplication::activeModalWidget();
    if (!parent) parent = QApplication::activeWindow();

    QMessageBox box(ToQtIcon(icon), QString::fromStdString(caption), MessageTextForDisplay(text),
                    ToQtButtons(buttons), parent);
    box.setTextFormat(Qt::PlainText);
    // Modal to its window only, so that other windows of the program that
    // keep working meanwhile (the tray icon) are not blocked.
    if (parent && parent->isVisible()) box.setWindowModality(Qt::WindowModal);
    box.setDefaultButton(DefaultButton(buttons));
    box.setEscapeButton(EscapeButton(buttons));
    box.exec();
    // A box closed by other means than a button counts as its escape button.
    QAbstractButton* clicked = box.clickedButton();
    return ToAnswer(clicked ? box.standardButton(clicked) : EscapeButton(buttons));
}

} // namespace velmora
