<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>AppAlerts</name>
    <message numerus="yes">
        <source>将清除全部未固定的历史记录，清除后无法恢复。%n 条固定的记录会保留。</source>
        <translation>
            <numerusform>All entries that are not pinned will be cleared, and cannot be restored. %n pinned entry stays.</numerusform>
            <numerusform>All entries that are not pinned will be cleared, and cannot be restored. %n pinned entries stay.</numerusform>
        </translation>
    </message>
    <message>
        <source>清空历史记录</source>
        <translation>Clear History</translation>
    </message>
    <message>
        <source>你正在清除全部历史记录，清除后无法恢复。</source>
        <translation>You are about to clear the entire history. It cannot be restored afterwards.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>一款轻量级、完全免费的 Linux 剪贴板历史工具，帮助你记录、搜索和复用剪贴板内容，CV 工程师的核心生产力。</source>
        <translation>A lightweight, completely free clipboard history tool for Linux that helps you record, search and reuse what you copy: the core productivity tool of copy-and-paste engineers.</translation>
    </message>
    <message>
        <source>版本：v %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>反馈：%1</source>
        <translation>Feedback: %1</translation>
    </message>
    <message>
        <source>网站：%1</source>
        <translation>Website: %1</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>连同固定的一起清空</source>
        <translation>Clear Pinned Too</translation>
    </message>
</context>
<context>
    <name>CardType</name>
    <message>
        <source>文本</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>图片文件</source>
        <translation>Image File</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>显示本帮助并退出</source>
        <translation>Show this help and exit</translation>
    </message>
    <message>
        <source>显示版本号并退出</source>
        <translation>Show the version and exit</translation>
    </message>
    <message>
        <source>启动时不显示历史窗口（登录时的自动启动用它）</source>
        <translation>Start without showing the history window (the autostart entry at login uses it)</translation>
    </message>
    <message>
        <source>隐藏正在运行的 Snipwell 的历史窗口</source>
        <translation>Hide the history window of the running Snipwell</translation>
    </message>
    <message>
        <source>退出正在运行的 Snipwell</source>
        <translation>Quit the running Snipwell</translation>
    </message>
    <message>
        <source>未知选项：%1</source>
        <translation>Unknown option: %1</translation>
    </message>
    <message>
        <source>多余的参数：%1</source>
        <translation>Unexpected argument: %1</translation>
    </message>
    <message>
        <source>没有 D-Bus 会话总线，无法联系正在运行的 Snipwell</source>
        <translation>No D-Bus session bus, so the running Snipwell cannot be reached</translation>
    </message>
    <message>
        <source>Snipwell 没有在运行</source>
        <translation>Snipwell is not running</translation>
    </message>
    <message>
        <source>Snipwell 没有执行该命令：%1</source>
        <translation>Snipwell did not carry out the command: %1</translation>
    </message>
    <message>
        <source>用法：snipwell [选项]</source>
        <translation>Usage: snipwell [options]</translation>
    </message>
    <message>
        <source>剪贴板历史：记下复制的每一项，用热键（默认 Super+Shift+V）取回。</source>
        <translation>Clipboard history: keeps every copy and brings it back with a hotkey (Super+Shift+V by default).</translation>
    </message>
    <message>
        <source>选项：</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>暂停记录：之后的复制不再记下，重启后仍然暂停</source>
        <translation>Pause recording: later copies are not recorded, also after a restart</translation>
    </message>
    <message>
        <source>继续记录</source>
        <translation>Resume recording</translation>
    </message>
    <message>
        <source>会话总线上的 %1 属于另一个用户，命令没有发出</source>
        <translation>%1 on the session bus belongs to another user; the command was not sent</translation>
    </message>
    <message>
        <source>通过该文件夹同步历史（与 --passphrase-file 一起），保存设置后退出；空路径关闭同步</source>
        <translation>Sync the history through this folder (with --passphrase-file), keep the setting and exit; an empty path turns the sync off</translation>
    </message>
    <message>
        <source>从该文件读取同步密码（第一行）</source>
        <translation>Read the sync passphrase from this file (its first line)</translation>
    </message>
    <message>
        <source>显示同步的状态：文件夹、本设备、见过的设备</source>
        <translation>Show how the sync stands: the folder, this device, the devices seen</translation>
    </message>
    <message>
        <source>选项 %1 需要一个参数</source>
        <translation>Option %1 needs an argument</translation>
    </message>
    <message>
        <source>%1 需要 --passphrase-file</source>
        <translation>%1 needs --passphrase-file</translation>
    </message>
    <message>
        <source>显示或隐藏 Snipwell 的历史窗口（没有运行时先启动它）</source>
        <translation>Show or hide the history window of Snipwell (started first if it is not running)</translation>
    </message>
    <message>
        <source>显示 Snipwell 的历史窗口（没有运行时先启动它）</source>
        <translation>Show the history window of Snipwell (started first if it is not running)</translation>
    </message>
    <message>
        <source>会话总线没能启动 Snipwell：%1</source>
        <translation>The session bus could not start Snipwell: %1</translation>
    </message>
</context>
<context>
    <name>HistoryCardView</name>
    <message>
        <source>%1×%2 像素</source>
        <translation>%1×%2 pixels</translation>
    </message>
    <message numerus="yes">
        <source>%n 个文件</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 个字</source>
        <translation>
            <numerusform>%n character</numerusform>
            <numerusform>%n characters</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 次复制</source>
        <translation>
            <numerusform>%n copy</numerusform>
            <numerusform>%n copies</numerusform>
        </translation>
    </message>
    <message>
        <source>Ctrl + %1 直接复制</source>
        <translation>Ctrl + %1 to copy</translation>
    </message>
    <message>
        <source>图片 %1×%2</source>
        <translation>Image %1×%2</translation>
    </message>
    <message>
        <source>%1 及另外 %2 个</source>
        <translation>%1 + %2 more</translation>
    </message>
    <message>
        <source>Ctrl + %1 直接粘贴</source>
        <translation>Ctrl + %1 to paste</translation>
    </message>
</context>
<context>
    <name>HotKeyNotices</name>
    <message>
        <source>快捷键已被占用</source>
        <translation>Hotkey taken</translation>
    </message>
    <message>
        <source>%1 已被其他程序占用，按下它不会打开历史记录。可以在偏好设置中换一个快捷键，或从托盘菜单打开历史记录。</source>
        <translation>%1 is already taken by another program, so pressing it does not open the history. Choose another hotkey in the preferences, or open the history from the tray menu.</translation>
    </message>
</context>
<context>
    <name>QtAlertPresenter</name>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SavingNotices</name>
    <message>
        <source>磁盘已满。</source>
        <translation>The disk is full.</translation>
    </message>
    <message>
        <source>数据文件夹无法写入。</source>
        <translation>The data folder cannot be written to.</translation>
    </message>
    <message>
        <source>图片文件夹不可用。</source>
        <translation>The image folder is not available.</translation>
    </message>
    <message>
        <source>历史数据库已损坏。</source>
        <translation>The history database is damaged.</translation>
    </message>
    <message>
        <source>写入失败。</source>
        <translation>Writing failed.</translation>
    </message>
    <message>
        <source>复制的内容又能保存了</source>
        <translation>Copies are being saved again</translation>
    </message>
    <message>
        <source>新的复制会照常记录。</source>
        <translation>New copies are recorded as usual.</translation>
    </message>
    <message>
        <source>复制的内容没有保存</source>
        <translation>Copies are not being saved</translation>
    </message>
    <message>
        <source>历史数据库已损坏</source>
        <translation>The history database was damaged</translation>
    </message>
    <message>
        <source>已把它移到 %1，并新建了一个空的历史数据库。</source>
        <translation>It was moved to %1, and a new, empty history database was created.</translation>
    </message>
    <message>
        <source>历史数据库已被替换</source>
        <translation>The history database was replaced</translation>
    </message>
    <message>
        <source>已改用现在位于原处的数据库文件。</source>
        <translation>The database file now in its place is used.</translation>
    </message>
    <message>
        <source>历史数据库已被删除，已新建一个</source>
        <translation>The history database was deleted; a new one was created</translation>
    </message>
    <message>
        <source>之后的复制都记录在新的历史数据库里。</source>
        <translation>Copies from now on are recorded in the new history database.</translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>显示历史</source>
        <translation>Show History</translation>
    </message>
    <message>
        <source>清空所有历史</source>
        <translation>Clear All History</translation>
    </message>
    <message>
        <source>偏好设置...</source>
        <translation>Preferences...</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>暂停记录</source>
        <translation>Pause Recording</translation>
    </message>
    <message>
        <source>继续记录</source>
        <translation>Resume Recording</translation>
    </message>
</context>
<context>
    <name>UpdateAlerts</name>
    <message>
        <source>已是最新版本</source>
        <translation>You&apos;re up to date</translation>
    </message>
    <message>
        <source>当前版本 %1 已是最新。</source>
        <translation>Version %1 is the latest.</translation>
    </message>
    <message>
        <source>检查更新失败</source>
        <translation>Checking for updates failed</translation>
    </message>
    <message>
        <source>当前版本：%1
最新版本：%2

更新内容：
%3</source>
        <translation>Current version: %1
Latest version: %2

What&apos;s new:
%3</translation>
    </message>
    <message>
        <source>发现新版本</source>
        <translation>A new version is available</translation>
    </message>
    <message>
        <source>下载更新</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>稍后提醒</source>
        <translation>Remind Me Later</translation>
    </message>
    <message>
        <source>跳过此版本</source>
        <translation>Skip This Version</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>更新服务器的回答无法识别，请稍后再试。</source>
        <translation>The update server&apos;s answer could not be read. Please try again later.</translation>
    </message>
    <message>
        <source>无法与更新服务器建立安全连接，请检查系统时间和网络。</source>
        <translation>No secure connection to the update server could be made. Please check the system&apos;s time and the network.</translation>
    </message>
    <message>
        <source>更新服务器长时间没有回答，请稍后再试。</source>
        <translation>The update server did not answer in time. Please try again later.</translation>
    </message>
    <message>
        <source>无法连接到更新服务器，请检查网络连接后再试。</source>
        <translation>The update server could not be reached. Please check the network connection and try again.</translation>
    </message>
</context>
<context>
    <name>snipwell::AppDelegate</name>
    <message>
        <source>Snipwell（已暂停记录）
按 %1 打开历史记录</source>
        <translation>Snipwell (recording paused)
Press %1 to open the history</translation>
    </message>
    <message>
        <source>Snipwell
按 %1 打开历史记录</source>
        <translation>Snipwell
Press %1 to open the history</translation>
    </message>
</context>
<context>
    <name>snipwell::DesktopShortcutSwitch</name>
    <message>
        <source>添加到 GNOME 快捷键</source>
        <translation>Add to GNOME shortcuts</translation>
    </message>
    <message>
        <source>在 GNOME 中，只有 X11 窗口在前台时上面的快捷键才有效。打开后，Snipwell 在 GNOME 的自定义快捷键中添加一项“Snipwell”，按下快捷键时运行 snipwell --toggle；修改快捷键时随之更新，关闭时删除。</source>
        <translation>On GNOME the hotkey above works only while an X11 window has the focus. When on, Snipwell adds a custom shortcut “Snipwell” to GNOME’s keyboard settings that runs snipwell --toggle on the hotkey; it follows changes of the hotkey and is removed when turned off.</translation>
    </message>
</context>
<context>
    <name>snipwell::HistoryView</name>
    <message>
        <source>搜索历史记录...Esc 关闭窗口。</source>
        <translation>Search the history... Esc closes the window.</translation>
    </message>
    <message>
        <source>暂无历史记录</source>
        <translation>No history yet</translation>
    </message>
    <message>
        <source>复制内容后，它们会显示在这里</source>
        <translation>What you copy will show up here</translation>
    </message>
    <message>
        <source>Esc 可关闭此窗口</source>
        <translation>Esc closes this window</translation>
    </message>
    <message>
        <source>没有匹配的记录</source>
        <translation>No matching entries</translation>
    </message>
    <message>
        <source>换个关键词试试，或清空搜索框查看全部记录</source>
        <translation>Try other words, or clear the search field to see every entry</translation>
    </message>
    <message numerus="yes">
        <source>%n 条历史记录</source>
        <translation>
            <numerusform>%n entry</numerusform>
            <numerusform>%n entries</numerusform>
        </translation>
    </message>
    <message>
        <source>清空所有历史</source>
        <translation>Clear All History</translation>
    </message>
    <message>
        <source>偏好设置...</source>
        <translation>Preferences...</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>复制到剪贴板</source>
        <translation>Copy to Clipboard</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>取消固定</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>复制识别的文字</source>
        <translation>Copy the text read</translation>
    </message>
    <message>
        <source>正在打开历史记录…</source>
        <translation>Opening the history…</translation>
    </message>
</context>
<context>
    <name>snipwell::HistoryWindowController</name>
    <message>
        <source>%1 打开或隐藏</source>
        <translation>%1 opens or hides</translation>
    </message>
    <message>
        <source>已暂停记录</source>
        <translation>Recording paused</translation>
    </message>
</context>
<context>
    <name>snipwell::HotkeyControl</name>
    <message>
        <source>此快捷键已被其他程序占用，请换一个。</source>
        <translation>Another program has taken this hotkey; choose another.</translation>
    </message>
    <message>
        <source>桌面实际用 %1 打开历史记录。要换成上面的快捷键，请在桌面的键盘快捷键设置中修改 Snipwell 的快捷键。</source>
        <translation>The desktop opens the history with %1. To use the hotkey above instead, change Snipwell&apos;s shortcut in the desktop&apos;s keyboard shortcut settings.</translation>
    </message>
    <message>
        <source>桌面没有给打开历史记录分配按键，这个快捷键可能已被桌面的其他快捷键占用。请换一个，或在桌面的键盘快捷键设置中为 Snipwell 设置按键。</source>
        <translation>The desktop gave no key to opening the history; this hotkey may be taken by another of the desktop&apos;s shortcuts. Choose another, or set a key for Snipwell in the desktop&apos;s keyboard shortcut settings.</translation>
    </message>
</context>
<context>
    <name>snipwell::ImageTextSwitch</name>
    <message>
        <source>识别图片中的文字</source>
        <translation>Read the text in images</translation>
    </message>
    <message>
        <source>未安装文字识别程序 snipwell-read-text，无法识别图片中的文字。</source>
        <translation>The text reader snipwell-read-text is not installed, so the text in images cannot be read.</translation>
    </message>
    <message>
        <source>未安装 Tesseract 的语言数据（tesseract-ocr-eng、tesseract-ocr-chi-sim），无法识别图片中的文字。</source>
        <translation>Tesseract&apos;s language data (tesseract-ocr-eng, tesseract-ocr-chi-sim) is not installed, so the text in images cannot be read.</translation>
    </message>
    <message>
        <source>在后台识别复制的图片中的文字，搜索时可以按这些文字找到图片。文字只保存在本机。</source>
        <translation>Reads the text in copied images in the background, so that a search finds an image by its words. The text stays on this computer.</translation>
    </message>
</context>
<context>
    <name>snipwell::LimitField</name>
    <message>
        <source>不限</source>
        <translation>No limit</translation>
    </message>
    <message>
        <source>不能为负数；留空或填 0 表示不限。未保存。</source>
        <translation>Cannot be negative; leave empty or enter 0 for no limit. Not saved.</translation>
    </message>
    <message>
        <source>天数须为整数。未保存。</source>
        <translation>Days must be a whole number. Not saved.</translation>
    </message>
    <message>
        <source>条数须为整数。未保存。</source>
        <translation>Entries must be a whole number. Not saved.</translation>
    </message>
    <message>
        <source>最多 %1 天；留空表示不限。未保存。</source>
        <translation>At most %1 days; leave empty for no limit. Not saved.</translation>
    </message>
    <message>
        <source>最多 %1 条；留空表示不限。未保存。</source>
        <translation>At most %1 entries; leave empty for no limit. Not saved.</translation>
    </message>
    <message>
        <source>请填写天数（整数），留空表示不限。未保存。</source>
        <translation>Enter a number of days (a whole number), or leave empty for no limit. Not saved.</translation>
    </message>
    <message>
        <source>请填写条数（整数），留空表示不限。未保存。</source>
        <translation>Enter a number of entries (a whole number), or leave empty for no limit. Not saved.</translation>
    </message>
</context>
<context>
    <name>snipwell::PasteAfterPickControl</name>
    <message>
        <source>Wayland 下没有无需授权就向其他应用发送按键的标准方式。</source>
        <translation>Wayland has no standard way to send keys to another application without asking for consent.</translation>
    </message>
    <message>
        <source>X 服务器没有 XTEST 扩展，无法发送粘贴键。</source>
        <translation>The X server has no XTEST extension to send the paste key with.</translation>
    </message>
    <message>
        <source>没有可用的 X11 显示，无法发送粘贴键。</source>
        <translation>There is no X11 display to send the paste key to.</translation>
    </message>
    <message>
        <source>选中后自动粘贴</source>
        <translation>Paste after a pick</translation>
    </message>
</context>
<context>
    <name>snipwell::PortalHotKeyRegistrar</name>
    <message>
        <source>显示剪贴板历史</source>
        <translation>Show the clipboard history</translation>
    </message>
</context>
<context>
    <name>snipwell::PreferencesView</name>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>Follow the system</translation>
    </message>
    <message>
        <source>界面语言</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>更改将在下次启动 Snipwell 时生效。</source>
        <translation>The change takes effect the next time Snipwell starts.</translation>
    </message>
    <message>
        <source>%1 秒</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>History</translation>
    </message>
    <message>
        <source>最大条数</source>
        <translation>Max. entries</translation>
    </message>
    <message>
        <source>设置最多保留多少条历史记录。超过该数量后，将自动清理最早的记录；设置为 0 表示不限制保留条数。</source>
        <translation>How many history entries to keep at most. Beyond that number the oldest entries are removed automatically; 0 keeps any number.</translation>
    </message>
    <message>
        <source>最大天数</source>
        <translation>Max. days</translation>
    </message>
    <message>
        <source>设置历史记录的保留天数。超过该天数的旧记录将被自动清理；设置为 0 表示不限制保留时间。</source>
        <translation>How many days to keep history entries. Older entries are removed automatically; 0 keeps them for any time.</translation>
    </message>
    <message>
        <source>剪贴板监控</source>
        <translation>Clipboard monitoring</translation>
    </message>
    <message>
        <source>检查间隔</source>
        <translation>Check interval</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcut</translation>
    </message>
    <message>
        <source>打开历史记录</source>
        <translation>Open history</translation>
    </message>
    <message>
        <source>更新</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <source>软件更新</source>
        <translation>Update check</translation>
    </message>
    <message>
        <source>检查是否有新版本。自动检查会在历史窗口打开一定次数后触发。</source>
        <translation>Checks whether a new version is available. An automatic check runs after the history window has been opened a number of times.</translation>
    </message>
    <message>
        <source>不记录的应用</source>
        <translation>Excluded apps</translation>
    </message>
    <message>
        <source>每行一个应用名称或窗口类名，与卡片上显示的一致。来自这些应用的复制不会被记录。</source>
        <translation>One application name or window class per line, as the cards show it. Copies from these applications are not recorded.</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>自动粘贴</source>
        <translation>Auto paste</translation>
    </message>
    <message>
        <source>选中一条记录后，历史窗口隐藏，之前的窗口回到前台并收到粘贴键。Shift+Insert 适用于终端和大多数应用；只认 Ctrl+V 的应用可改用 Ctrl+V。</source>
        <translation>After you pick an entry, the history window hides, the previous window comes back to the front and receives the paste key. Shift+Insert works in terminals and most applications; choose Ctrl+V for applications that know only Ctrl+V.</translation>
    </message>
    <message>
        <source>鼠标选中</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>点击修改打开历史记录窗口的快捷键。</source>
        <translation>Click to change the shortcut that opens the history window.</translation>
    </message>
    <message>
        <source>正在检查...</source>
        <translation>Checking...</translation>
    </message>
    <message>
        <source>这个桌面会在剪贴板内容变化时立即通知 Snipwell，无需定时检查，此间隔不起作用。</source>
        <translation>This desktop tells Snipwell at once when the clipboard changes, so nothing is polled and this interval has no effect.</translation>
    </message>
    <message>
        <source>这个桌面不会通知剪贴板的变化，Snipwell 按此间隔定时检查剪贴板。建议保持 0.5 秒。数值过大可能漏掉短时间内连续复制的内容；数值过小可能增加不必要的性能开销。</source>
        <translation>This desktop does not tell Snipwell when the clipboard changes, so Snipwell looks at it at this interval. 0.5 seconds is recommended. A longer interval may miss copies made in quick succession; a shorter one may cost needless work.</translation>
    </message>
    <message>
        <source>启动</source>
        <translation>Startup</translation>
    </message>
    <message>
        <source>自动启动</source>
        <translation>Autostart</translation>
    </message>
    <message>
        <source>登录桌面时在后台启动 Snipwell。只对当前用户生效：打开时在 ~/.config/autostart 中写入启动项，关闭时删除。</source>
        <translation>Starts Snipwell in the background when you log in to the desktop. For your user only: turning it on writes an entry in ~/.config/autostart, turning it off removes it.</translation>
    </message>
    <message>
        <source>图片文字</source>
        <translation>Text in images</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>General</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>同步</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>桌面快捷键</source>
        <translation>Desktop shortcut</translation>
    </message>
    <message>
        <source>这个桌面不告诉原生 Wayland 应用的复制来自哪个应用，排除只对 X11 应用有效。</source>
        <translation>This desktop does not tell which application a copy in a native Wayland application comes from, so excluding works for X11 applications only.</translation>
    </message>
</context>
<context>
    <name>snipwell::PreferencesWindow</name>
    <message>
        <source>Snipwell 偏好设置</source>
        <translation>Snipwell Preferences</translation>
    </message>
</context>
<context>
    <name>snipwell::PrimarySelectionSwitch</name>
    <message>
        <source>记录鼠标选中的文本</source>
        <translation>Record text selected with the mouse</translation>
    </message>
    <message>
        <source>这个桌面不提供鼠标选中的文本（它的 data control 没有 PRIMARY 选区），没有可记录的内容。</source>
        <translation>This desktop offers no text selected with the mouse (its data control has no PRIMARY selection), so there is nothing to record.</translation>
    </message>
    <message>
        <source>同时记录用鼠标选中的文本（PRIMARY 选区），在选择停止变化、松开鼠标后记录。</source>
        <translation>Also records text selected with the mouse (the PRIMARY selection), once the selection stops changing and the button is released.</translation>
    </message>
</context>
<context>
    <name>snipwell::ShortcutRecorderView</name>
    <message>
        <source>请加 Ctrl/Alt/Super</source>
        <translation>Add Ctrl/Alt/Super</translation>
    </message>
    <message>
        <source>全局快捷键需要 Ctrl、Alt 或 Super，否则会占用其他程序的按键。按 Esc 取消。</source>
        <translation>A global shortcut needs Ctrl, Alt or Super, or it would take the key from other programs. Press Esc to cancel.</translation>
    </message>
    <message>
        <source>正在录制...</source>
        <translation>Recording...</translation>
    </message>
</context>
<context>
    <name>snipwell::StartAtLoginSwitch</name>
    <message>
        <source>登录时启动</source>
        <translation>Start at login</translation>
    </message>
</context>
<context>
    <name>snipwell::SyncCommands</name>
    <message>
        <source>无法读取密码文件：%1</source>
        <translation>Cannot read the passphrase file: %1</translation>
    </message>
    <message>
        <source>同步文件夹：%1</source>
        <translation>Sync folder: %1</translation>
    </message>
    <message>
        <source>本设备：%1（%2）</source>
        <translation>This device: %1 (%2)</translation>
    </message>
    <message>
        <source>设备：%1（%2），最后记录：%3</source>
        <translation>Device: %1 (%2), last record: %3</translation>
    </message>
    <message>
        <source>状态：%1</source>
        <translation>Status: %1</translation>
    </message>
</context>
<context>
    <name>snipwell::SyncSection</name>
    <message>
        <source>选择同步文件夹</source>
        <translation>Choose the sync folder</translation>
    </message>
    <message>
        <source>选择…</source>
        <translation>Choose…</translation>
    </message>
    <message>
        <source>同步文件夹</source>
        <translation>Sync folder</translation>
    </message>
    <message>
        <source>每台设备使用同一个密码</source>
        <translation>The same passphrase on every device</translation>
    </message>
    <message>
        <source>设置密码</source>
        <translation>Set Passphrase</translation>
    </message>
    <message>
        <source>同步密码</source>
        <translation>Passphrase</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>同步复制的文件列表（路径指向本机的文件）</source>
        <translation>Sync copied file lists (their paths name this computer&apos;s files)</translation>
    </message>
    <message>
        <source>其他设备</source>
        <translation>Other devices</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>历史通过一个由 Syncthing 等同步工具保持一致的文件夹在设备间同步，内容全部加密；密码不会保存，只保存由它生成的密钥。</source>
        <translation>The history is synced between devices through a folder that a sync tool such as Syncthing keeps equal; everything in it is encrypted. The passphrase is not stored, only the key made from it.</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>尚未见到其他设备</source>
        <translation>No other device seen yet</translation>
    </message>
    <message>
        <source>输入同步密码后点“设置密码”。</source>
        <translation>Enter the sync passphrase, then click “Set Passphrase”.</translation>
    </message>
    <message>
        <source>正在由密码生成密钥…</source>
        <translation>Making the key from the passphrase…</translation>
    </message>
</context>
<context>
    <name>snipwell::SyncStatusText</name>
    <message>
        <source>未同步：没有设置同步文件夹。</source>
        <translation>Not syncing: no sync folder is set.</translation>
    </message>
    <message>
        <source>同步文件夹不存在（可能没有挂载），同步暂停。</source>
        <translation>The sync folder is not there (perhaps not mounted); the sync waits.</translation>
    </message>
    <message>
        <source>需要输入同步密码。</source>
        <translation>The sync passphrase is needed.</translation>
    </message>
    <message>
        <source>同步已开启。</source>
        <translation>Syncing.</translation>
    </message>
    <message>
        <source>同步已设置。</source>
        <translation>The sync is set up.</translation>
    </message>
    <message>
        <source>同步文件夹不存在。</source>
        <translation>The sync folder does not exist.</translation>
    </message>
    <message>
        <source>同步密码不能为空。</source>
        <translation>The sync passphrase cannot be empty.</translation>
    </message>
    <message>
        <source>同步密码与该文件夹设立时的密码不同。</source>
        <translation>The passphrase differs from the one the sync folder was set up with.</translation>
    </message>
    <message>
        <source>同步文件夹中的 snipwell.kdf 无法读取（可能来自更新的版本）。</source>
        <translation>The sync folder&apos;s snipwell.kdf cannot be read (perhaps it is from a newer version).</translation>
    </message>
    <message>
        <source>无法设置同步（详见日志）。</source>
        <translation>The sync could not be set up (see the log).</translation>
    </message>
    <message>
        <source>尚无记录</source>
        <translation>no record yet</translation>
    </message>
    <message>
        <source>同步文件夹中的记录无法解密：其他设备的同步密码可能不同。</source>
        <translation>Records in the sync folder cannot be decrypted: the other devices&apos; passphrase probably differs.</translation>
    </message>
    <message>
        <source>同步</source>
        <translation>Sync</translation>
    </message>
</context>
<context>
    <name>snipwell::UndoNotice</name>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>撤销 (Ctrl+Z)</source>
        <translation>Undo (Ctrl+Z)</translation>
    </message>
    <message numerus="yes">
        <source>已删除 %n 条记录</source>
        <translation>
            <numerusform>%n entry deleted</numerusform>
            <numerusform>%n entries deleted</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已清空 %n 条记录</source>
        <translation>
            <numerusform>%n entry cleared</numerusform>
            <numerusform>%n entries cleared</numerusform>
        </translation>
    </message>
    <message>
        <source>%1，%2 秒内可按 Ctrl+Z 撤销</source>
        <translation>%1. Ctrl+Z undoes it for %2 seconds</translation>
    </message>
</context>
</TS>
