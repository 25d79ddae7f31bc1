<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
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
        <source>显示或隐藏正在运行的 Snipwell 的历史窗口</source>
        <translation>Show or hide the history window of the running Snipwell</translation>
    </message>
    <message>
        <source>显示正在运行的 Snipwell 的历史窗口</source>
        <translation>Show the history window of the running Snipwell</translation>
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
</context>
</TS>
