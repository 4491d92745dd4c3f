/*
 * Builds one Qt widget for each control of a dialog template and afterwards serves calls that name
 * a control by its id. The constructor creates, places and registers the widgets in template
 * order; the later getters and setters find a widget through Control and cast it to the kind they
 * need, so an unknown id or an unsuitable kind changes nothing or gives an empty result. Events
 * travel the other way, from the widgets' signals through Report to the owner's handler. The
 * widgets belong to the parent and are held here as plain pointers, and the connections capture
 * this object, so it must exist whenever a widget can still signal.
 */
#include "frontend/qt-velmora/TemplateControls.h"

#include "frontend/qt-common/DialogPalette.h"
#include "frontend/qt-common/NativeText.h"
#include "frontend/qt-velmora/ResourceImages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

namespace velmora {

namespace {

// Null becomes an empty string. Template text is decoded as UTF-8, whereas SetText and Text
// convert through FromNative and ToNative.
QString Label(const char* text) { return QString::fromUtf8(text ? text : ""); }

// A white area that its dialog paints.
class DrawingArea final : public QWidget {
public:
    // The attribute tells Qt not to erase the background first, so paintEvent has to cover the
    // whole area itself; its white fill does that even while no painter is set.
    explicit DrawingArea(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
    std::function<void(QPainter&, QSize)> paint;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (paint) paint(painter, size());
    }
};

} // namespace

TemplateControls::TemplateControls(QWidget* parent, std::span<const ControlTemplate> controls,
                                   const DialogUnits& units, EventHandler onEvent)
    : onEvent_(std::move(onEvent)) {
    QWidget* previousTabStop = nullptr;
    for (const ControlTemplate& control : controls) {
        // A control of another kind ends the current run. For example, radio, radio, static text,
        // radio gives two groups: the first two buttons, and the last one alone.
        if (control.kind != ControlKind::RadioButton) radioRun_ = nullptr;
        QWidget* widget = Create(control, parent);
        widget->setGeometry(units.Rect(control.x, control.y, control.cx, control.cy));
        // An explicit hide survives the showing of the parent, so a control hidden by the template
        // stays hidden until it is shown by itself.
        widget->setVisible(control.visible);
        widget->setProperty("controlId", control.id);
        // Static controls share one id and cannot be looked up. If another id occurs twice, the
        // later widget replaces the earlier one in the map.
        if (control.id != kIdStatic) byId_[control.id] = widget;

        // Tab stops are chained in template order. Hidden ones join the chain too, so they have
        // their place when shown later, but they are passed over as the first tab stop because
        // they could not take the focus.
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
    const int id = control.id;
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
        // The parent is the connection's context object, so the connection ends with it. The id is
        // captured by value because the template entry is not needed after creation.
        QObject::connect(button, &QPushButton::clicked, parent,
                         [this, id] { Report(id, ControlEvent::Clicked); });
        return button;
    }
    case ControlKind::CheckBox: {
        // `clicked` comes from the user only, never from setChecked.
        auto* box = new QCheckBox(text, parent);
        QObject::connect(box, &QCheckBox::clicked, parent, [this, id] { Report(id, ControlEvent::Clicked); });
        return box;
    }
    case ControlKind::RadioButton: {
        // A run of radio buttons in a row is one exclusive group, as the
        // Win32 dialog manager groups them. The group decides which buttons
        // exclude each other; the buttons stay auto-exclusive all the same,
        // which is what makes assistive technology see radio buttons (one of
        // a set) rather than check boxes.
        auto* radio = new QRadioButton(text, parent);
        RunGroup(parent)->addButton(radio);
        QObject::connect(radio, &QRadioButton::clicked, parent,
                         [this, id] { Report(id, ControlEvent::Clicked); });
        return radio;
    }
    case ControlKind::GroupBox: {
        auto* group = new QGroupBox(text, parent);
        group->setFocusPolicy(Qt::NoFocus);
        return group;
    }
    case ControlKind::EditBox: {
        auto* edit = new QLineEdit(text, parent);
        // textChanged also fires when the program changes the text, so SetText on an edit box
        // reports TextChanged to the handler, possibly while the handler is still running. Setting
        // the same text again reports nothing.
        QObject::connect(edit, &QLineEdit::textChanged, parent,
                         [this, id] { Report(id, ControlEvent::TextChanged); });
        return edit;
    }
    case ControlKind::ListBox: {
        auto* list = new QListWidget(parent);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSortingEnabled(false);
        list->setUniformItemSizes(true);
        KeepSystemColours(list);
        QObject::connect(list, &QListWidget::itemDoubleClicked, parent,
                         [this, id] { Report(id, ControlEvent::DoubleClicked); });
        // Unlike a button's click, this also fires when code changes the selection.
        QObject::connect(list, &QListWidget::itemSelectionChanged, parent,
                         [this, id] { Report(id, ControlEvent::SelectionChanged); });
        return list;
    }
    case ControlKind::StaticText: {
        auto* label = new QLabel(text, parent);
        // Plain text keeps Qt from reading markup into text that happens to contain tags,
        // including text set later by SetText.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::Drawing:
        return new DrawingArea(parent);
    case ControlKind::ProgressBar: {
        auto* progress = new QProgressBar(parent);
        progress->setTextVisible(false);
        return progress;
    }
    }
    // The constructor uses the result without a null check, so a kind that no case handles still
    // gets an empty widget.
    return new QWidget(parent);
}

QWidget* TemplateControls::Control(int id) const {
    auto found = byId_.find(id);
    return found == byId_.end() ? nullptr : found->second;
}

// Makes the group on the first radio button of a run and returns the same one until the
// constructor clears radioRun_. The parent owns the groups, so clearing the pointer loses nothing.
QButtonGroup* TemplateControls::RunGroup(QWidget* parent) {
    if (!radioRun_) {
        radioRun_ = new QButtonGroup(parent);
        radioRun_->setExclusive(true);
    }
    return radioRun_;
}

QListWidget* TemplateControls::List(int id) const { return qobject_cast<QListWidget*>(Control(id)); }

void TemplateControls::SetPainter(int id, std::function<void(QPainter&, QSize)> paint) {
    // DrawingArea has no Q_OBJECT macro, so qobject_cast cannot be used for it.
    if (auto* area = dynamic_cast<DrawingArea*>(Control(id))) {
        area->paint = std::move(paint);
        area->update();
    }
}

void TemplateControls::SetText(int id, const std::string& text) {
    QWidget* widget = Control(id);
    const QString shown = FromNative(text);
    // QAbstractButton covers push buttons, check boxes and radio buttons in one cast. On a
    // picture's label the text takes the place of the pixmap.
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
    // With button A checked in a run, SetChecked(A, false) leaves the whole run unchecked. The
    // group must be made exclusive again afterwards, or the next check would not clear the other
    // buttons.
    if (!checked && button->group() && button->group()->exclusive()) {
        // An exclusive group refuses to clear its checked button; clear it
        // on its own.
        button->group()->setExclusive(false);
        button->setChecked(false);
        button->group()->setExclusive(true);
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
    // With this reason an edit box keeps its cursor and selection; a Tab reason would select all
    // its text.
    if (QWidget* widget = Control(id)) widget->setFocus(Qt::OtherFocusReason);
}

} // namespace velmora
