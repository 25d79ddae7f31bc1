// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/ImageTextScheduler.h"
#include "platform/SettingsStore.h"

#include <QCheckBox>

namespace snipwell {

// The switch "识别图片中的文字": on (the default), the text in copied images is read in the
// background so that the search finds it; off, no image is read at all. Greyed and off where the
// reader or Tesseract's data is not installed, and its note then says which.
class ImageTextSwitch final : public QCheckBox {
    Q_OBJECT

public:
    ImageTextSwitch(SettingsStore& settings, ImageTextSupport support, QWidget* parent = nullptr);

    // The stored choice, as the window appears.
    void showStored();
    // The note beside the switch: what it does, or why it cannot.
    static QString note(ImageTextSupport support);

private:
    SettingsStore& settings;
    const ImageTextSupport support;
};

} // namespace snipwell
