import QtQuick 2.9

Item {
    id: gauge
    property real fps: 0.0
    readonly property real maximumRate: 120.0
    readonly property color maximumColour: "#5500FF00"
    readonly property color minimumColour: "#55FF0000"
    readonly property real fillRatio: fps > maximumRate ? 1.0 : fps / maximumRate

    Rectangle {
        anchors.fill: parent
        color: "transparent"

        Rectangle {
            id: bar
            objectName: "bar"
            width: parent.width
            anchors.bottom: parent.bottom
            height: gauge.fillRatio * gauge.height
            color: Qt.rgba((1 - gauge.fillRatio) * gauge.minimumColour.r + gauge.fillRatio * gauge.maximumColour.r,
                           (1 - gauge.fillRatio) * gauge.minimumColour.g + gauge.fillRatio * gauge.maximumColour.g,
                           (1 - gauge.fillRatio) * gauge.minimumColour.b + gauge.fillRatio * gauge.maximumColour.b,
                           (1 - gauge.fillRatio) * gauge.minimumColour.a + gauge.fillRatio * gauge.maximumColour.a)
        }

        Text {
            objectName: "rate"
            anchors.centerIn: parent
            text: Math.floor(gauge.fps)
            font.family: "Helvetica"
            font.pixelSize: 16
            font.weight: Font.Light
            color: "black"
        }
    }
}
