// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/ImageTextSwitch.h"

#include "settings/RecordingRules.h"

namespace snipwell {

// Shows and stores whether text in images is read, with the support level fixed at construction.
// Without support the box is disabled and unchecked whatever is stored.
ImageTextSwitch::ImageTextSwitch(SettingsStore& settings, ImageTextSupport support, QWidget* parent)
    : QCheckBox(tr("识别图片中的文字"), parent), settings(settings), support(support) {
    setEnabled(support == ImageTextSupport::Available);
    showStored();
    // clicked() comes from the user's action and not from setChecked(), so showStored() can run at
    // any time without writing the setting.
    connect(this, &QCheckBox::clicked, this,
            [this](bool on) { setReadsTextInImages(this->settings, on); });
}

void ImageTextSwitch::showStored() {
    // Only the display is forced off; the stored choice stays and shows again once support is
    // available.
    setChecked(support == ImageTextSupport::Available && readsTextInImages(settings));
}

QString ImageTextSwitch::note(ImageTextSupport support) {
    switch (support) {
    case ImageTextSupport::Available:
        // Leaves the switch for the ordinary description at the end.
        break;
    case ImageTextSupport::NoReader:
        return tr("未安装文字识别程序 snipwell-read-text，无法识别图片中的文字。");
    case ImageTextSupport::NoLanguageData:
        return tr("未安装 Tesseract 的语言数据（tesseract-ocr-eng、tesseract-ocr-chi-sim），"
                  "无法识别图片中的文字。");
    }
    return tr("在后台识别复制的图片中的文字，搜索时可以按这些文字找到图片。文字只保存在本机。");
}

} // namespace snipwell
