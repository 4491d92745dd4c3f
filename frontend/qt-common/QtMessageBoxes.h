// Modal message boxes on QMessageBox.
#pragma once

#include "common/Platform.h"

#include <QString>

#include <functional>

class QWidget;

namespace velmora {

class QtMessageBoxes : public MessageBoxes {
public:
    // `parent` names the window a box is centred on; it may return null
    // (then the active window is taken, if any).
    explicit QtMessageBoxes(std::function<QWidget*()> parent = {});

    MessageAnswer Show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon icon) override;

private:
    std::function<QWidget*()> parent_;
};

// The core's texts mark line breaks with "\r\n"; a label wants "\n".
QString MessageTextForDisplay(const std::string& text);

} // namespace velmora
