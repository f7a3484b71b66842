import QtQuick 2.15

// Spirit level with a rotating compass card; the view writes the values, the
// level shows pitch and roll as the bubble sees them.
Rectangle {
    id: root
    width: 160
    height: 146
    color: colBackground

    property double hdgVal: 0
    property double pitchVal: 0
    property double rollVal: 0
    // The attitude as the sensor gives it, for the text lines: the bubble's
    // values above run the other way.
    property double pitchReading: 0
    property double rollReading: 0
    property color colText: "white"
    property color colBackground: "black"
    property color colCardinal: "yellow"
    property color colNeedle: "red"
    property color colCompass: "blue"
    property bool redrawCanvas: true
    property double yOff: 4
    property double xOff: 21
    property double maxAngle: 20
    property double bubbleFactor: 1.77
    property double ringBorder: 21
    property int letterSize: 9
    property int numberSize: 7
    property int lineSize: 8
    property double needleShift: 3

    readonly property double side: height
    readonly property double tickOffset: 0.36 * height
    readonly property double textOffset: 0.42 * height

    onColNeedleChanged: canvas.requestPaint()
    onColBackgroundChanged: canvas.requestPaint()
    onRedrawCanvasChanged: if (redrawCanvas) canvas.requestPaint()

    function limited(v) { return Math.max(-maxAngle, Math.min(maxAngle, v)); }

    Item {
        objectName: "level"
        x: root.xOff; y: root.yOff; width: root.side; height: root.side
        Rectangle { anchors.centerIn: parent; width: root.side / 1.6; height: width; radius: width / 2; color: root.colCompass }
        Rectangle { anchors.centerIn: parent; width: root.side / 4.5; height: width; radius: width / 2; color: "transparent"; border.color: "grey"; border.width: 1 }
        Rectangle { anchors.centerIn: parent; width: root.side / 1.6; height: 1; color: "grey" }
        Rectangle { anchors.centerIn: parent; width: 1; height: root.side / 1.6; color: "grey" }
        Image {
            objectName: "bubble"
            source: "bubble.png"
            width: root.side / 6.5; height: width
            x: (parent.width - width) / 2 + root.bubbleFactor * root.limited(root.rollVal)
            y: (parent.height - height) / 2 + root.bubbleFactor * root.limited(root.pitchVal)
        }
    }

    Item {
        objectName: "card"
        x: root.xOff; y: root.yOff; width: root.side; height: root.side
        rotation: -root.hdgVal
        antialiasing: true
        Rectangle { anchors.centerIn: parent; width: 0.9 * root.side; height: width; radius: width / 2; color: "transparent"; border.width: root.ringBorder; border.color: root.colCompass }
        Rectangle { anchors.centerIn: parent; width: root.side / 1.6; height: width; radius: width / 2; color: "transparent"; border.color: "grey"; border.width: 1 }
        Repeater {
            model: [["N", 0], ["E", 90], ["S", 180], ["W", 270]]
            Text {
                text: modelData[0]; font.pointSize: root.letterSize; color: root.colCardinal
                x: parent.width / 2 - width / 2; y: parent.height / 2 - height / 2 - root.textOffset
                transform: Rotation { origin.x: width / 2; origin.y: height / 2 + root.textOffset; angle: modelData[1] }
            }
        }
        Repeater {
            model: [30, 60, 120, 150, 210, 240, 300, 330]
            Text {
                text: modelData; font.pointSize: root.numberSize; font.bold: true; color: root.colText
                x: parent.width / 2 - width / 2; y: parent.height / 2 - height / 2 - root.textOffset
                transform: Rotation { origin.x: width / 2; origin.y: height / 2 + root.textOffset; angle: modelData }
            }
        }
        Repeater {
            model: 36
            Text {
                text: "|"; font.pointSize: 6; font.bold: true; color: root.colText
                x: parent.width / 2 - width / 2; y: parent.height / 2 - height / 2 - root.tickOffset
                transform: Rotation { origin.x: width / 2; origin.y: height / 2 + root.tickOffset; angle: index * 10 }
            }
        }
        Repeater {
            model: 36
            Text {
                text: "\u25A0"; font.pointSize: 4; color: root.colText
                x: parent.width / 2 - width / 2; y: parent.height / 2 - height / 2 - (root.tickOffset - 5)
                transform: Rotation { origin.x: width / 2; origin.y: height / 2 + root.tickOffset - 5; angle: 5 + index * 10 }
            }
        }
    }

    Column {
        x: 2; y: 2
        Text { objectName: "line_h"; color: root.colText; font.pointSize: root.lineSize; text: "h: " + root.hdgVal.toFixed(1) + "\u00B0" }
        Text { objectName: "line_p"; color: root.colText; font.pointSize: root.lineSize; text: "p: " + root.pitchReading.toFixed(1) + "\u00B0" }
        Text { objectName: "line_r"; color: root.colText; font.pointSize: root.lineSize; text: "r: " + root.rollReading.toFixed(1) + "\u00B0" }
    }

    Canvas {
        id: canvas
        x: root.xOff; y: root.yOff - 1; width: root.side; height: root.side
        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            var cx = width / 2, cy = height / 2, t = root.tickOffset - root.needleShift;
            ctx.lineWidth = 3;
            ctx.fillStyle = root.colNeedle;
            ctx.strokeStyle = root.colNeedle;
            ctx.beginPath();
            ctx.moveTo(cx, cy - t);
            ctx.lineTo(cx - 2, cy - t - 5);
            ctx.lineTo(cx + 2, cy - t - 5);
            ctx.closePath();
            ctx.fill();
            ctx.stroke();
            root.redrawCanvas = false;
        }
    }
}
