<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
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
