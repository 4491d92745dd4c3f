// The controls of a dialog template as Qt widgets, looked up by their ids.
#pragma once

#include "uidata/Resources.h"
#include "frontend/qt-common/DialogUnits.h"

#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QListWidget;

namespace velmora {

class TemplateControls {
public:
    // Called with the id of a push button when it is clicked.
    using ButtonHandler = std::function<void(int id)>;

    // Creates every control of `controls` as a child of `parent`, placed in
    // dialog units, hidden when the template hides it, in tab order.
    TemplateControls(QWidget* parent, std::span<const ControlTemplate> controls, const DialogUnits& units,
                     ButtonHandler onButton);

    // The control with `id`; null for an unknown id or a static (-1) one.
    QWidget* Control(int id) const;
    QListWidget* List(int id) const;

    void SetText(int id, const std::string& text);
    std::string Text(int id) const;
    // Checking a radio button clears the other radio buttons.
    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;
    void Enable(int id, bool enabled);
    void Focus(int id);

    // The first control that takes part in tabbing, or null.
    QWidget* FirstTabStop() const { return firstTabStop_; }

private:
    QWidget* Create(const ControlTemplate& control, QWidget* parent);

    ButtonHandler onButton_;
    std::map<int, QWidget*> byId_;
    QWidget* firstTabStop_ = nullptr;
};

} // namespace velmora
