// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Marks a text of the pure layers that a Qt layer translates where it shows it, with
// `QCoreApplication::translate(context, text)`. Qt's lupdate reads the mark as its own
// QT_TRANSLATE_NOOP (see translations/CMakeLists.txt), so the core stays free of Qt.
#define SNIPWELL_TRANSLATE_NOOP(context, text) text
