#include "frontend/qt-velmora/TemplateControls.h"

#include "frontend/qt-common/DialogPalette.h"
#include "frontend/qt-common/NativeText.h"
#include "frontend/qt-velmora/ResourceImages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace velmora {

namespace {

QString Label(const char* text) { return QString::fromUtf8(text ? text : ""); }

} // namespace

TemplateControls::TemplateControls(QWidget* parent, std::span<const ControlTemplate> controls,
                                   const DialogUnits& units, ButtonHandler onButton)
    : onButton_(std::move(onButton)) {
    QWidget* previousTabStop = nullptr;
    for (const ControlTemplate& control : controls) {
        QWidget* widget = Create(control, parent);
        widget->setGeometry(units.Rect(control.x, control.y, control.cx, control.cy));
        widget->setVisible(control.visible);
        widget->setProperty("controlId", control.id);
        if (control.id != kIdStatic) byId_[control.id] = widget;

        if (control.tabStop) {
            widget->setFocusPolicy(Qt::StrongFocus);
            if (!firstTabStop_ && control.visible) firstTabStop_ = widget;
            if (previousTabStop) QWidget::setTabOrder(previousTabStop, widget);
            previousTabStop = widget;
        } else if (widget->focusPolicy() != Qt::NoFocus) {
            // Reachable by the mouse but not by the Tab key.
            widget->setFocusPolicy(Qt::ClickFocus);
        }
    }
}

QWidget* TemplateControls::Create(const ControlTemplate& control, QWidget* parent) {
    const QString text = Label(control.text);
    switch (control.kind) {
    case ControlKind::Picture: {
        auto* picture = new QLabel(parent);
        picture->setPixmap(ResourceBitmap(control.bitmapId));
        picture->setAlignment(Qt::AlignCenter);
        picture->setAutoFillBackground(true);
        if (control.sunken) picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return picture;
    }
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, parent);
        button->setDefault(control.kind == ControlKind::DefPushButton);
        const int id = control.id;
        QObject::connect(button, &QPushButton::clicked, parent, [this, id] {
            if (onButton_) onButton_(id);
        });
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(text, parent);
    case ControlKind::RadioButton: {
        // Every radio button of a template is a sibling of the others, so
        // they exclude one another.
        auto* radio = new QRadioButton(text, parent);
        radio->setAutoExclusive(true);
        return radio;
    }
    case ControlKind::GroupBox: {
        auto* group = new QGroupBox(text, parent);
        group->setFocusPolicy(Qt::NoFocus);
        return group;
    }
    case ControlKind::EditBox:
        return new QLineEdit(text, parent);
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSortingEnabled(false);
        list->setUniformItemSizes(true);
        KeepSystemColours(list);
        return list;
    }
    case ControlKind::StaticText: {
        auto* label = new QLabel(text, parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::ProgressBar: {
        auto* progress = new QProgressBar(parent);
        progress->setTextVisible(false);
        return progress;
    }
    }
    return new QWidget(parent);
}

QWidget* TemplateControls::Control(int id) const {
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

QListWidget* TemplateControls::List(int id) const { return qobject_cast<QListWidget*>(Control(id)); }

void TemplateControls::SetText(int id, const std::string& text) {
    QWidget* widget = Control(id);
    const QString shown = FromNative(text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(shown);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(shown);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(shown);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(shown);
}

std::string TemplateControls::Text(int id) const {
    QWidget* widget = Control(id);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return ToNative(edit->text());
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return ToNative(button->text());
    if (auto* label = qobject_cast<QLabel*>(widget)) return ToNative(label->text());
    if (auto* group = qobject_cast<QGroupBox*>(widget)) return ToNative(group->title());
    return {};
}

void TemplateControls::SetChecked(int id, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (!button) return;
    if (!checked && button->autoExclusive()) {
        // An exclusive button refuses to clear itself; clear it on its own.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
        return;
    }
    button->setChecked(checked);
}

bool TemplateControls::IsChecked(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    return button && button->isChecked();
}

void TemplateControls::Enable(int id, bool enabled) {
    if (QWidget* widget = Control(id)) widget->setEnabled(enabled);
}

void TemplateControls::Focus(int id) {
    if (QWidget* widget = Control(id)) widget->setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
