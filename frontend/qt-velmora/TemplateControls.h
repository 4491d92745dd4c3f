// The controls of a dialog template as Qt widgets, looked up by their ids.
#pragma once

#include "uidata/Resources.h"
#include "dialogs/DialogView.h"
#include "frontend/qt-common/DialogUnits.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QButtonGroup;
class QListWidget;
class QPainter;

namespace velmora {

class TemplateControls {
public:
    // Called with a control's id for what happened to it: buttons, check
    // boxes and radio buttons clicked by the user, edit boxes' text changed,
    // list items double-clicked and list selections changed.
    using EventHandler = std::function<void(int id, ControlEvent event)>;

    // Creates every control of `controls` as a child of `parent`, placed in
    // dialog units, hidden when the template hides it, in tab order.
    TemplateControls(QWidget* parent, std::span<const ControlTemplate> controls, const DialogUnits& units,
                     EventHandler onEvent);

    // The control with `id`; null for an unknown id or a static (-1) one.
    QWidget* Control(int id) const;
    QListWidget* List(int id) const;
    // Paints control `id` of kind Drawing with `paint`, given the control's
    // size; the area is white before each paint.
    void SetPainter(int id, std::function<void(QPainter&, QSize)> paint);

    void SetText(int id, const std::string& text);
    std::string Text(int id) const;
    // Checking a radio button clears the other radio buttons of its run.
    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;
    void Enable(int id, bool enabled);
    void Focus(int id);

    // The first control that takes part in tabbing, or null.
    QWidget* FirstTabStop() const { return firstTabStop_; }

private:
    QWidget* Create(const ControlTemplate& control, QWidget* parent);
    // The exclusive group of the run of radio buttons being created.
    QButtonGroup* RunGroup(QWidget* parent);

    void Report(int id, ControlEvent event) const {
        if (onEvent_) onEvent_(id, event);
    }

    EventHandler onEvent_;
    std::map<int, QWidget*> byId_;
    QButtonGroup* radioRun_ = nullptr; // null between runs
    QWidget* firstTabStop_ = nullptr;
};

} // namespace velmora
