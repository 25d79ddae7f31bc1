// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "capture/ImageTextScheduler.h"
#include "platform/PasteKeystroke.h"
#include "platform/SettingsStore.h"
#include "platform/system/LoginAutostart.h"
#include "preferences/DesktopShortcutSwitch.h"
#include "preferences/HotkeyControl.h"
#include "preferences/PrimarySelectionSwitch.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QVBoxLayout;

namespace snipwell {

class ImageTextSwitch;
class LimitField;
class PasteAfterPickControl;
class ShortcutRecorderView;
class StartAtLoginSwitch;
class SyncSection;
class SyncService;
class UpdateChecking;

// How the session's clipboard is watched: its changes reported as they happen, or looked
// for at the polling interval.
enum class ClipboardWatch { Reported, Polled };
// Whether the desktop names the application of every copy (X11, sway) or only of X11
// applications' copies (a Wayland compositor whose data control names no source, such as KWin),
// which is what excluding an application needs.
enum class CopySources { Named, X11Only };
// What the desktop session allows, as the rows that depend on it show it.
struct PreferencesSession {
    // Whether the paste after a pick can be offered.
    PasteSupport paste = PasteSupport::Available;
    // The polling interval has an effect only where changes are polled.
    ClipboardWatch clipboard = ClipboardWatch::Polled;
    // The user's own autostart entry; without one (no configuration folder) the switch of
    // starting at login is greyed.
    std::optional<LoginAutostart> autostart;
    // Whether the text in images can be read; where not, its switch is greyed.
    ImageTextSupport imageText = ImageTextSupport::Available;
    // The running sync, whose news the section "同步" shows; without, it shows the settings.
    SyncService* sync = nullptr;
    // Whether the desktop offers a mouse selection to record; where not, its switch is greyed.
    MouseSelection mouseSelection = MouseSelection::Offered;
    // Where the desktop keeps custom shortcuts, the hotkey section offers to add one.
    DesktopShortcutOffer desktopShortcut = DesktopShortcutOffer::None;
    // Where only X11 copies name their application, the excluded list says so.
    CopySources copySources = CopySources::Named;
};

// The content of the preferences window: the two history limits, the polling interval, the
// excluded applications, the mouse selection's recording, the reading of the text in images, the
// hotkey, the paste after a pick, starting at login, the manual update check and the language.
// Every control writes its setting at once; there is no Apply step. The sections stand on three
// pages; every text has the one font of the desktop, the sections' titles in bold.
class PreferencesView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int contentWidth = 680;
    static constexpr int controlWidth = 498;

    // updates may be null: the update button then does nothing.
    PreferencesView(SettingsStore& settings, UpdateChecking* updates,
                    PreferencesSession session = {}, QWidget* parent = nullptr);
    ~PreferencesView() override;

    // Called after each change of either stored hotkey value.
    std::function<void()> onHotkeyChanged;
    // Whether another program holds the stored combination, or the desktop binds another one,
    // as the hotkey row shows it.
    void showHotkeyState(const HotkeyState& state);

    QLineEdit* itemCountField() const;
    QLineEdit* retentionDaysField() const;
    // Below each field, why its text is not stored; hidden while it is.
    QLabel* itemCountProblem() const;
    QLabel* retentionDaysProblem() const;
    QTabWidget* pages() const { return tabs; }
    QSlider* pollingSlider() const { return slider; }
    QLabel* pollingValueLabel() const { return sliderValue; }
    ShortcutRecorderView* recorderView() const;
    HotkeyControl* hotkeyControl() const { return hotkey; }
    QPushButton* updateButton() const { return checkButton; }
    QComboBox* languageField() const { return languageBox; }
    QPlainTextEdit* excludedApplicationsField() const { return excludedText; }
    PasteAfterPickControl* pasteAfterPickControl() const { return pasteControl; }
    QCheckBox* primarySelectionSwitch() const { return primaryBox; }
    QCheckBox* startAtLoginSwitch() const;
    QCheckBox* imageTextSwitch() const;
    SyncSection* syncSection() const { return syncControls; }
    // Null where the desktop keeps no custom shortcuts.
    DesktopShortcutSwitch* desktopShortcutSwitch() const { return desktopShortcutBox; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLayout* historySection();
    QLayout* excludedApplicationsRow(CopySources copySources);
    QLayout* primarySelectionRow(MouseSelection offered);
    QLayout* hotkeySection(DesktopShortcutOffer offer);
    QLayout* pasteSection(PasteSupport support);
    QLayout* startupSection(std::optional<LoginAutostart> autostart);
    QLayout* pollingSection(const PreferencesSession& session);
    QLayout* updateSection();
    QLayout* languageSection();
    QLayout* searchSection(ImageTextSupport imageText);
    QVBoxLayout* section(const QString& title, int spacing);
    QLayout* settingRow(const QString& label, const QString& help, QWidget* control);
    QWidget* page(std::initializer_list<QLayout*> sections);
    void showStoredInterval();
    void checkForUpdates();

    SettingsStore& settings;
    UpdateChecking* updates;
    QTabWidget* tabs = nullptr;
    LimitField* itemCountLimit = nullptr;
    LimitField* retentionDaysLimit = nullptr;
    QSlider* slider = nullptr;
    QLabel* sliderValue = nullptr;
    QPushButton* checkButton = nullptr;
    QComboBox* languageBox = nullptr;
    QPlainTextEdit* excludedText = nullptr;
    PasteAfterPickControl* pasteControl = nullptr;
    PrimarySelectionSwitch* primaryBox = nullptr;
    StartAtLoginSwitch* loginSwitch = nullptr;
    ImageTextSwitch* imageTextBox = nullptr;
    HotkeyControl* hotkey = nullptr;
    DesktopShortcutSwitch* desktopShortcutBox = nullptr;
    SyncSection* syncControls = nullptr;
    SettingsStore::ObserverId subscription = 0;
};

} // namespace snipwell
