/*
 * Shows real modal message boxes and answers them from inside. Show does not return until its box
 * is closed, so a test first schedules a callback with AnswerNextBox. That callback runs in the
 * box's own event loop, copies what the box displays into a SeenBox and then closes it. The answer
 * and the record are compared once Show has returned. The conversion of line breaks is checked
 * without a box.
 */
#include "frontend/qt-common/QtMessageBoxes.h"

#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Waits for the box to appear, records what it shows and lets `answer` close it.
void AnswerNextBox(SeenBox& seen, std::function<void(QMessageBox*)> answer) {
    // The callback has to schedule itself again, so it lives behind a shared pointer that it
    // captures. The record is captured by reference and must outlive the box.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&seen, answer, poll] {
        // There is no active modal widget until Show has opened the box, and the cast also gives
        // null for a widget of another kind; both lead to another try 10 ms later.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, *poll);
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        // The pointer is null when no default was set, and the field then keeps the value it had.
        if (box->defaultButton()) seen.defaultButton = box->standardButton(box->defaultButton());
        answer(box);
        *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
}

// The button must be one the box really has, since button() gives null for others.
void Click(QMessageBox* box, QMessageBox::StandardButton which) { box->button(which)->click(); }

TEST(QtMessageBoxes, ShowsCaptionTextIconAndButtonsAsGiven) {
    struct Case {
        MessageButtons buttons;
        MessageIcon icon;
        QMessageBox::StandardButtons shown;
        QMessageBox::Icon qtIcon;
        QMessageBox::StandardButton click;
        MessageAnswer answer;
    } cases[] = {
        {MessageButtons::Ok, MessageIcon::None, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok,
         MessageAnswer::Ok},
        {MessageButtons::Ok, MessageIcon::Information, QMessageBox::Ok, QMessageBox::Information,
         QMessageBox::Ok, MessageAnswer::Ok},
        {MessageButtons::Ok, MessageIcon::Exclamation, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok,
         MessageAnswer::Ok},
        {MessageButtons::Ok, MessageIcon::Error, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok,
         MessageAnswer::Ok},
        {MessageButtons::YesNo, MessageIcon::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question, QMessageBox::No, MessageAnswer::No},
        {MessageButtons::YesNo, MessageIcon::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question, QMessageBox::Yes, MessageAnswer::Yes},
        {MessageButtons::OkCancel, MessageIcon::None, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::NoIcon, QMessageBox::Cancel, MessageAnswer::Cancel},
    };
    QtMessageBoxes boxes;
    for (const Case& c : cases) {
        // A fresh record for each row, so nothing seen in an earlier box can satisfy the checks.
        SeenBox seen;
        AnswerNextBox(seen, [&](QMessageBox* box) { Click(box, c.click); });
        const MessageAnswer answer = boxes.Show("Some <b>text</b>", "Velmora", c.buttons, c.icon);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.title, QStringLiteral("Velmora"));
        EXPECT_EQ(seen.text, QStringLiteral("Some <b>text</b>"));
        EXPECT_EQ(seen.buttons, c.shown);
        EXPECT_EQ(seen.icon, c.qtIcon);
    }
}

TEST(QtMessageBoxes, FirstButtonIsTheDefaultAndEscapeMeansNoOrCancel) {
    QtMessageBoxes boxes;
    SeenBox seen;
    AnswerNextBox(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(boxes.Show("Sure?", "Confirmation", MessageButtons::YesNo, MessageIcon::Question),
              MessageAnswer::No);
    // Escape answered No although Yes is the default, so the two choices are independent.
    EXPECT_EQ(seen.defaultButton, QMessageBox::Yes);

    AnswerNextBox(seen, [](QMessageBox* box) { box->close(); });
    EXPECT_EQ(boxes.Show("Go on?", "velmora", MessageButtons::OkCancel, MessageIcon::None),
              MessageAnswer::Cancel);
    EXPECT_EQ(seen.defaultButton, QMessageBox::Ok);

    AnswerNextBox(seen, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(boxes.Show("Sure?", "Confirmation", MessageButtons::YesNo, MessageIcon::Question),
              MessageAnswer::Yes);
}

TEST(QtMessageBoxes, LineBreaksOfTheTextsBecomePlainNewlines) {
    // The pair \r\n is one break, so \r\n\r\n becomes two newlines and not four, and a lone \r is
    // a break too. The blank before the first break stays.
    EXPECT_EQ(MessageTextForDisplay("one \r\ntwo\r\n\r\nthree"), QStringLiteral("one \ntwo\n\nthree"));
    EXPECT_EQ(MessageTextForDisplay("a\rb\nc"), QStringLiteral("a\nb\nc"));
    EXPECT_EQ(MessageTextForDisplay(""), QString());
}

} // namespace
} // namespace velmora
