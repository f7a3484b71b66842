<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>main</name>
    <message>
        <source>Engineering Mode</source>
        <translation>Technikmodus</translation>
    </message>
    <message>
        <source>Developer Mode</source>
        <translation>Entwicklermodus</translation>
    </message>
    <message>
        <source>Untethered Mode</source>
        <translation>Ungebundener Modus</translation>
    </message>
</context>
<context>
    <name>AppProjects</name>
    <message>
        <source>Save Project</source>
        <translation>Projekt speichern</translation>
    </message>
    <message>
        <source>Load Failed</source>
        <translation>Laden fehlgeschlagen</translation>
    </message>
</context>
</TS>
