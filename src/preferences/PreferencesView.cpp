// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/PreferencesView.h"

#include "hotkey/ShortcutRecorderView.h"
#include "language/LanguageChoice.h"
#include "preferences/HotkeyControl.h"
#include "preferences/ImageTextSwitch.h"
#include "preferences/LimitField.h"
#include "preferences/PasteAfterPickControl.h"
#include "preferences/PrimarySelectionSwitch.h"
#include "preferences/StartAtLoginSwitch.h"
#include "preferences/SyncSection.h"
#include "settings/Preferences.h"
#include "settings/RecordingRules.h"
#include "update/UpdateChecking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace snipwell {

namespace {

// Builds the preferences tabs and keeps their controls in step with the settings store. The
// constructor runs one builder per section; the builders create the controls, keep them in members
// and lay them out through section and settingRow, and page gathers the finished sections into a
// tab. Stored values return by two paths: the store's observer reloads the polling interval, and
// showEvent reloads other controls when the view appears. The accessors and showEvent dereference
// members that the builders set, so those sections must be built in the constructor.
constexpr int labelWidth = 96;
constexpr int rowSpacing = 14;
// The slider counts tenths of a second.
constexpr int sliderMinimum = 1;
// With the minimum this gives 0.1 to 5.0 seconds, so the slider can never store an interval of 0.
constexpr int sliderMaximum = 50;

// Takes the text colour the widget has at the moment of the call and gives it 60 percent opacity,
// so the paler text keeps the theme's hue.
void useSecondaryColour(QWidget* widget) {
    QPalette palette = widget->palette();
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(0.6);
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Always one decimal: 2 becomes "2.0 秒". A free function has no tr of its own, so the class is
// named as the translation context.
QString intervalText(double seconds) {
    return QCoreApplication::translate("snipwell::PreferencesView", "%1 秒")
        .arg(seconds, 0, 'f', 1);
}

} // namespace

PreferencesView::PreferencesView(SettingsStore& settings, UpdateChecking* updates,
                                 PreferencesSession session, QWidget* parent)
    : QWidget(parent), settings(settings), updates(updates) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 12, 12, 12);
    tabs = new QTabWidget(this);
    root->addWidget(tabs);
    // The sections in three pages, so that the window fits a small laptop screen: what every
    // user sets, what is recorded, and the rest.
    tabs->addTab(
        page({historySection(), hotkeySection(session.desktopShortcut), languageSection()}),
        tr("通用"));
    tabs->addTab(page({pollingSection(session), searchSection(session.imageText)}), tr("记录"));
    // session is the constructor's own copy, so its autostart entry can be moved out here; only
    // sync is read from it afterwards.
    tabs->addTab(page({pasteSection(session.paste), startupSection(std::move(session.autostart)),
                       updateSection()}),
                 tr("其他"));
    QVBoxLayout* sync = section(tr("同步"), 8);
    syncControls = new SyncSection(settings, session.sync);
    // The 60 are the side margins around a page: 12 on each side from the root layout and 18 on
    // each side from page, which leaves 620 of the 680.
    syncControls->setFixedWidth(contentWidth - 60);
    sync->addWidget(syncControls);
    tabs->addTab(page({sync}), tr("同步"));
    setFixedWidth(contentWidth);

    // The guarded pointer turns null when the view is destroyed, so a call that came after that
    // would do nothing.
    subscription = settings.addObserver([guarded = QPointer<PreferencesView>(this)] {
        if (guarded)
            guarded->showStoredInterval();
    });
    // Gives the slider and its label their first value, which showEvent does not do.
    showStoredInterval();
}

PreferencesView::~PreferencesView() {
    // The store is held by reference and used here, so it must outlive the view.
    settings.removeObserver(subscription);
}

QLineEdit* PreferencesView::itemCountField() const {
    return itemCountLimit->edit();
}

QLineEdit* PreferencesView::retentionDaysField() const {
    return retentionDaysLimit->edit();
}

QLabel* PreferencesView::itemCountProblem() const {
    return itemCountLimit->problemLabel();
}

QLabel* PreferencesView::retentionDaysProblem() const {
    return retentionDaysLimit->problemLabel();
}

// Defined here because the header only forward-declares StartAtLoginSwitch, and turning its
// pointer into a QCheckBox pointer needs the full type. The same holds for imageTextSwitch.
QCheckBox* PreferencesView::startAtLoginSwitch() const {
    return loginSwitch;
}

QCheckBox* PreferencesView::imageTextSwitch() const {
    return imageTextBox;
}

ShortcutRecorderView* PreferencesView::recorderView() const {
    return hotkey->recorderView();
}

void PreferencesView::showHotkeyState(const HotkeyState& state) {
    hotkey->showState(state);
}

// Reloads what may have changed in the store while the view was hidden. The interval is left out
// because the observer follows it, and the language list because it selects its stored entry once,
// when it is built.
void PreferencesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    itemCountLimit->showStored();
    retentionDaysLimit->showStored();
    const QString excluded = QString::fromStdString(
        settings.string(Preferences::excludedApplications).value_or(std::string()));
    // Replacing the text resets the cursor and the undo history, so equal text is left alone. The
    // blocker keeps textChanged from storing again what was just read.
    if (excludedText->toPlainText() != excluded) {
        const QSignalBlocker quiet(excludedText);
        excludedText->setPlainText(excluded);
    }
    pasteControl->showStored();
    loginSwitch->showStored();
    imageTextBox->showStored();
    primaryBox->showStored();
}

QLayout* PreferencesView::historySection() {
    auto* layout = section(tr("历史记录"), 14);
    itemCountLimit =
        new LimitField(settings, Preferences::maxItemCountKey, LimitUnit::Entries, this);
    retentionDaysLimit =
        new LimitField(settings, Preferences::maxRetentionDaysKey, LimitUnit::Days, this);
    itemCountLimit->setFixedWidth(controlWidth);
    retentionDaysLimit->setFixedWidth(controlWidth);
    layout->addLayout(
        settingRow(tr("最大条数"),
                   tr("设置最多保留多少条历史记录。超过该数量后，将自动清理最早的记录；设置为 0 "
                      "表示不限制保留条数。"),
                   itemCountLimit));
    layout->addLayout(
        settingRow(tr("最大天数"),
                   tr("设置历史记录的保留天数。超过该天数的旧记录将被自动清理；设置为 0 "
                      "表示不限制保留时间。"),
                   retentionDaysLimit));
    return layout;
}

// Reading the text in images lets the search find an image by its words.
QLayout* PreferencesView::searchSection(ImageTextSupport imageText) {
    auto* layout = section(tr("搜索"), 10);
    imageTextBox = new ImageTextSwitch(settings, imageText, this);
    layout->addLayout(settingRow(tr("图片文字"), ImageTextSwitch::note(imageText), imageTextBox));
    return layout;
}

// Where the session reports every change, the interval is shown greyed with a note that says
// so.
QLayout* PreferencesView::pollingSection(const PreferencesSession& session) {
    auto* layout = section(tr("剪贴板监控"), 10);
    auto* control = new QWidget(this);
    control->setFixedWidth(controlWidth);
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    slider = new QSlider(Qt::Horizontal, control);
    slider->setRange(sliderMinimum, sliderMaximum);
    slider->setSingleStep(1);
    // Both steps are a tenth of a second. Qt's default page step of 10 would jump a whole second
    // at a time.
    slider->setPageStep(1);
    sliderValue = new QLabel(control);
    // A fixed width keeps the slider's length steady while the text beside it changes.
    sliderValue->setFixedWidth(60);
    sliderValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    useSecondaryColour(sliderValue);
    row->addWidget(slider, 1, Qt::AlignVCenter);
    row->addWidget(sliderValue, 0, Qt::AlignVCenter);
    // Runs for every position passed in a drag, so each is stored: position 5 becomes 0.5 seconds.
    // Should the write notify the observer, showStoredInterval sets the slider with its signals
    // blocked, so the two do not call each other in a loop.
    connect(slider, &QSlider::valueChanged, this, [this](int tenths) {
        const double seconds = tenths / 10.0;
        sliderValue->setText(intervalText(seconds));
        settings.setDouble(Preferences::clipboardPollingInterval, seconds);
    });
    const bool reported = session.clipboard == ClipboardWatch::Reported;
    // Disabling the container disables the slider and its value label together.
    control->setEnabled(!reported);
    layout->addLayout(settingRow(
        tr("检查间隔"),
        reported
            ? tr("这个桌面会在剪贴板内容变化时立即通知 Snipwell，无需定时检查，此间隔不起作用。")
            : tr("这个桌面不会通知剪贴板的变化，Snipwell 按此间隔定时检查剪贴板。建议保持 0.5 "
                 "秒。数值过大可能漏掉短时间内连续复制的内容；数值过小可能增加不必要的性能开销"
                 "。"),
        control));
    layout->addLayout(excludedApplicationsRow(session.copySources));
    layout->addLayout(primarySelectionRow(session.mouseSelection));
    return layout;
}

QLayout* PreferencesView::primarySelectionRow(MouseSelection offered) {
    primaryBox = new PrimarySelectionSwitch(settings, offered, this);
    return settingRow(tr("鼠标选中"), PrimarySelectionSwitch::note(offered), primaryBox);
}

QLayout* PreferencesView::excludedApplicationsRow(CopySources copySources) {
    excludedText = new QPlainTextEdit(this);
    excludedText->setFixedWidth(controlWidth);
    // Three lines of text and 12 pixels more: a line spacing of 17 gives 63. Longer lists scroll.
    excludedText->setFixedHeight(3 * excludedText->fontMetrics().lineSpacing() + 12);
    // Otherwise Tab would put a tab character into a name instead of moving on to the next
    // control.
    excludedText->setTabChangesFocus(true);
    // Each line is one entry, so a long name must not look like two.
    excludedText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The whole text is stored at each edit, so a half-typed name is stored as it stands. The
    // field stays empty until the first showEvent fills it, with signals blocked.
    connect(excludedText, &QPlainTextEdit::textChanged, this, [this] {
        settings.setString(Preferences::excludedApplications,
                           excludedText->toPlainText().toStdString());
    });
    QString help = tr("每行一个应用名称或窗口类名，与卡片上显示的一致。来自这些应用的复制不会"
                      "被记录。");
    if (copySources == CopySources::X11Only)
        help += u'\n' + tr("这个桌面不告诉原生 Wayland 应用的复制来自哪个应用，排除只对 X11 "
                           "应用有效。");
    return settingRow(tr("不记录的应用"), help, excludedText);
}

QLayout* PreferencesView::hotkeySection(DesktopShortcutOffer offer) {
    auto* layout = section(tr("快捷键"), 10);
    hotkey = new HotkeyControl(settings, this);
    hotkey->setFixedWidth(controlWidth);
    // Looks up onHotkeyChanged at each change rather than copying it now, since the owner can set
    // that member only after the constructor has returned. The test is needed because calling an
    // empty std::function throws.
    hotkey->onBindingChanged = [this] {
        if (onHotkeyChanged)
            onHotkeyChanged();
    };
    layout->addLayout(
        settingRow(tr("打开历史记录"), tr("点击修改打开历史记录窗口的快捷键。"), hotkey));
    if (offer == DesktopShortcutOffer::Gnome) {
        desktopShortcutBox = new DesktopShortcutSwitch(settings, this);
        layout->addLayout(
            settingRow(tr("桌面快捷键"), DesktopShortcutSwitch::note(), desktopShortcutBox));
    }
    return layout;
}

QLayout* PreferencesView::pasteSection(PasteSupport support) {
    auto* layout = section(tr("粘贴"), 10);
    pasteControl = new PasteAfterPickControl(settings, support, this);
    pasteControl->setFixedWidth(controlWidth);
    layout->addLayout(
        settingRow(tr("自动粘贴"),
                   tr("选中一条记录后，历史窗口隐藏，之前的窗口回到前台并收到粘贴键。Shift+Insert "
                      "适用于终端和大多数应用；只认 Ctrl+V 的应用可改用 Ctrl+V。"),
                   pasteControl));
    return layout;
}

QLayout* PreferencesView::startupSection(std::optional<LoginAutostart> autostart) {
    auto* layout = section(tr("启动"), 10);
    // Unlike the other switches here, this one is given the autostart entry and no settings store.
    loginSwitch = new StartAtLoginSwitch(std::move(autostart), this);
    layout->addLayout(settingRow(tr("自动启动"),
                                 tr("登录桌面时在后台启动 Snipwell。只对当前用户生效：打开时在 "
                                    "~/.config/autostart 中写入启动项，关闭时删除。"),
                                 loginSwitch));
    return layout;
}

QLayout* PreferencesView::updateSection() {
    auto* layout = section(tr("更新"), 10);
    auto* control = new QWidget(this);
    control->setFixedWidth(controlWidth);
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    checkButton = new QPushButton(tr("检查更新"), control);
    // The left alignment keeps the button at its natural width; without it the button would
    // stretch across the whole row.
    row->addWidget(checkButton, 0, Qt::AlignLeft);
    // Connected even when there is no update checker; checkForUpdates then returns before it
    // touches the button.
    connect(checkButton, &QPushButton::clicked, this, &PreferencesView::checkForUpdates);
    layout->addLayout(settingRow(
        tr("软件更新"), tr("检查是否有新版本。自动检查会在历史窗口打开一定次数后触发。"), control));
    return layout;
}

// The language is read once at start: a running program keeps its language, and the note under
// the choice says so.
QLayout* PreferencesView::languageSection() {
    auto* layout = section(tr("语言"), 10);
    languageBox = new QComboBox(this);
    // Each language is named in itself, so that a reader of either finds it.
    const std::pair<LanguageChoice, QString> choices[] = {
        {LanguageChoice::System, tr("跟随系统")},
        {LanguageChoice::Chinese, QStringLiteral("中文")},
        {LanguageChoice::English, QStringLiteral("English")},
    };
    const auto stored = languageChoice(settings.string(Preferences::language));
    for (const auto& [choice, title] : choices) {
        const std::string_view value = storedValue(choice);
        // The stored form travels as item data, so the handler below writes it and not the title,
        // which can be translated.
        languageBox->addItem(title, QString::fromUtf8(value.data(), value.size()));
        // The entry just added is the last one, at count() - 1. If none matched, the box would
        // stay on the first entry, the system's language, which Qt selects when an empty box gets
        // its first item.
        if (choice == stored)
            languageBox->setCurrentIndex(languageBox->count() - 1);
    }
    // activated reports only the user's own choice, so selecting the stored entry in code never
    // writes to the store.
    connect(languageBox, &QComboBox::activated, this, [this](int index) {
        settings.setString(Preferences::language,
                           languageBox->itemData(index).toString().toStdString());
    });
    layout->addLayout(
        settingRow(tr("界面语言"), tr("更改将在下次启动 Snipwell 时生效。"), languageBox));
    return layout;
}

// The layout returned has no parent yet, and its title label belongs to the view for the time
// being. Adding the layout to a page hands both over to that page.
QVBoxLayout* PreferencesView::section(const QString& title, int spacing) {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* label = new QLabel(title, this);
    QFont bold = label->font();
    bold.setWeight(QFont::DemiBold);
    label->setFont(bold);
    layout->addWidget(label);
    return layout;
}

// A title too long for a large font wraps. The control and its help text stand in a column of
// their width: a layout measures a wrapped text at the width it offers, a wider one cuts it off.
QLayout* PreferencesView::settingRow(const QString& label, const QString& help, QWidget* control) {
    auto* row = new QHBoxLayout;
    row->setSpacing(rowSpacing);
    row->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* title = new QLabel(label, this);
    title->setWordWrap(true);
    // The title's 96, the spacing of 14 and the control column's 498 make 608, which fits the 620
    // between a page's margins.
    title->setFixedWidth(labelWidth);
    title->setAlignment(Qt::AlignRight | Qt::AlignTop);
    title->setContentsMargins(0, 3, 0, 0);
    row->addWidget(title, 0, Qt::AlignTop);
    auto* body = new QWidget(this);
    body->setFixedWidth(controlWidth);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setAlignment(Qt::AlignTop);
    column->setSpacing(5);
    // Left alignment lets a small control such as a checkbox keep its own width instead of filling
    // the column.
    column->addWidget(control, 0, Qt::AlignLeft);
    auto* helpText = new QLabel(help, this);
    helpText->setWordWrap(true);
    helpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    useSecondaryColour(helpText);
    column->addWidget(helpText);
    row->addWidget(body);
    return row;
}

// One page of sections, at the top of its tab.
QWidget* PreferencesView::page(std::initializer_list<QLayout*> sections) {
    // Created without a parent because addTab takes ownership of it. Adding the sections to its
    // layout also moves their widgets from the view to this page.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(18);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (QLayout* one : sections)
        layout->addLayout(one);
    // Takes up the spare height, so that a short page does not spread its sections apart.
    layout->addStretch(1);
    return page;
}

void PreferencesView::showStoredInterval() {
    // object is asked first to tell a missing value from a stored one, so that a missing one gives
    // the default rather than whatever doubleValue returns for it.
    const double stored = settings.object(Preferences::clipboardPollingInterval)
                              ? settings.doubleValue(Preferences::clipboardPollingInterval)
                              : Preferences::defaultClipboardPollingInterval;
    // Rounds to the nearest tenth and then keeps to the slider's range: 0.52 gives position 5, and
    // 7.2 gives 72, cut to 50.
    const int tenths =
        std::clamp(static_cast<int>(std::lround(stored * 10)), sliderMinimum, sliderMaximum);
    // Without the blocker, moving the slider would store its rounded and clamped position: a
    // stored 7.2 would be overwritten with 5.0 merely by being shown.
    const QSignalBlocker blocker(slider);
    slider->setValue(tenths);
    // The blocked signal leaves the label untouched, so it is set here, from the stored value and
    // not from the position: for 7.2 the slider stands at its end while the label reads 7.2.
    sliderValue->setText(intervalText(stored));
}

// The button says that a check is running until it has its answer; a press meanwhile starts
// no second one.
void PreferencesView::checkForUpdates() {
    if (updates == nullptr)
        return;
    // Disabled before anything is queued, so a second click cannot start another check.
    checkButton->setEnabled(false);
    checkButton->setText(tr("正在检查..."));
    QPointer<PreferencesView> self(this);
    // Queued so that control returns to the event loop first, which gives the button a chance to
    // repaint with its new text before the check begins.
    QMetaObject::invokeMethod(
        this,
        [self] {
            // The guarded pointer is tested here and again in the answer, because the view may be
            // destroyed during either wait.
            if (self)
                self->updates->checkForUpdates(true, [self] {
                    if (!self)
                        return;
                    // Nothing else enables the button again, so it stays disabled until the
                    // checker calls back.
                    self->checkButton->setEnabled(true);
                    self->checkButton->setText(tr("检查更新"));
                });
        },
        Qt::QueuedConnection);
}

} // namespace snipwell
