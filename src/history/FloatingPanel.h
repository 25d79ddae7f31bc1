// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace snipwell {

// The history window: frameless, above ordinary windows, kept out of the taskbar, with a
// see-through background, and able to take the keyboard focus. Its one child fills it.
class FloatingPanel final : public QWidget {
    Q_OBJECT

public:
    explicit FloatingPanel(QWidget* content);

    QWidget* content() const { return contentWidget; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* contentWidget;
};

} // namespace snipwell
