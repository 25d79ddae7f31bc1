// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/FloatingPanel.h"

namespace snipwell {

FloatingPanel::FloatingPanel(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      contentWidget(content) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    // Focus by a click only: Tab moves between the controls inside, never to the window itself,
    // which shows no sign of having it.
    setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(QStringLiteral("Snipwell"));
    // No layout: a layout would impose the content's minimum on the window, whose height
    // follows the screen.
    contentWidget->setParent(this);
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    contentWidget->setGeometry(rect());
}

} // namespace snipwell
