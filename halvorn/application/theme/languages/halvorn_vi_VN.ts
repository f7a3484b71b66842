<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="vi_VN">
<context>
    <name>main</name>
    <message>
        <source>Engineering Mode</source>
        <translation>Chế độ kỹ thuật</translation>
    </message>
    <message>
        <source>Developer Mode</source>
        <translation>Chế độ nhà phát triển</translation>
    </message>
</context>
<context>
    <name>AppProjects</name>
    <message>
        <source>Save Project</source>
        <translation>Lưu dự án</translation>
    </message>
</context>
</TS>
