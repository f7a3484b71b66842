import QtQuick 2.9
import QtQuick.Layouts 1.3

Rectangle {
    id: statusWidgetDisplay
    property color backgroundCol: "black"
    property color textCol: "white"
    property string statusinfo: ""
    color: backgroundCol
    height: 20

    RowLayout {
        id: rowLayout
        spacing: 6
        anchors.fill: parent

        Rectangle {
            color: "#00000000"
            Layout.fillHeight: true
            Layout.fillWidth: true
            Layout.rightMargin: 4
            width: 460

            Text {
                text: statusinfo
                font.family: "MS Shell Dlg 2"
                font.pointSize: 8.25
                font.weight: Font.Light
                renderType: Text.NativeRendering
                color: textCol
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
