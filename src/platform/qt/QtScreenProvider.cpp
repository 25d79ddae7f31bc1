// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/QtScreenProvider.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace snipwell {

namespace {

// Reports the pointer and the monitors from Qt's application-wide state, turning integer
// coordinates into doubles. Nothing is cached, so an answer holds for the moment of the call. The
// primary screen is given as an index into the same Qt list that screens() walks, so the two fit
// together only while the set of screens stays unchanged.
ScreenRect toScreenRect(const QRect& rect) {
    return ScreenRect{static_cast<double>(rect.x()), static_cast<double>(rect.y()),
                      static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

} // namespace

ScreenPoint QtScreenProvider::pointerPosition() const {
    const QPoint position = QCursor::pos();
    return ScreenPoint{static_cast<double>(position.x()), static_cast<double>(position.y())};
}

std::vector<ScreenGeometry> QtScreenProvider::screens() const {
    std::vector<ScreenGeometry> result;
    for (const QScreen* screen : QGuiApplication::screens())
        result.push_back(
            {toScreenRect(screen->geometry()), toScreenRect(screen->availableGeometry())});
    return result;
}

std::optional<std::size_t> QtScreenProvider::primaryScreen() const {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const auto all = QGuiApplication::screens();
    // The cast is only for indexOf(), whose list holds non-const pointers.
    const auto position = all.indexOf(const_cast<QScreen*>(primary));
    if (primary == nullptr || position < 0)
        return std::nullopt;
    return static_cast<std::size_t>(position);
}

} // namespace snipwell
