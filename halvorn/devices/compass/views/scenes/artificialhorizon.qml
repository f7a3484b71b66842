import QtQuick 2.15

// Artificial horizon with a rotating compass card; the view writes the values.
Rectangle {
    id: root
    width: 270
    height: 230
    color: "#a6c3dd"

    property double hdgVal: 0
    property double pitchVal: 0
    property double rollVal: 0
    property color colText: "white"
    property color colBackground: "black"
    property color colCardinal: "yellow"
    property color colNeedle: "#22b14c"
    property bool redrawCanvas: true

    readonly property double tickOffset: 0.40 * width
    readonly property double textOffset: 0.31 * width

    onColNeedleChanged: canvas.requestPaint()
    onColBackgroundChanged: canvas.requestPaint()
    onRedrawCanvasChanged: if (redrawCanvas) canvas.requestPaint()

    Image {
        objectName: "horizon"
        source: "ArtificialHorizon.png"
        width: root.width
        height: root.width
        y: -10
        transform: [
            Translate { y: 1.45 * root.pitchVal },
            Rotation { origin.x: root.width / 2; origin.y: root.width / 2 + 1.45 * root.pitchVal; angle: -root.rollVal }
        ]
    }

    Item {
        objectName: "card"
        width: root.width
        height: root.width
        y: -10
        rotation: -root.hdgVal
        antialiasing: true

        Rectangle {
            anchors.centerIn: parent
            width: 1.5 * root.width
            height: width
            radius: width / 2
            color: "transparent"
            border.width: 0.5 * root.width
            border.color: root.colBackground
        }
        Repeater {
            model: [["N", 0], ["E", 90], ["S", 180], ["W", 270]]
            Text {
                text: modelData[0]; font.pointSize: 14; color: root.colCardinal
                x: parent.width / 2 - width / 2; y: parent.height / 2 - height / 2 - root.textOffset
                transform: Rotation { origin.x: width / 2; origin.y: height / 2 + root.textOffset; angle: modelData[1] }
            }
        }
        Repeater {
            model: [30, 60, 120, 150, 210, 240, 300, 330]
            Text {
                text: modelData; font.pointSize: 12; font.bold: true; color: root.colText
                x: parent.width / 2 - width / 2; y: parent.height / 2 - height / 2 - root.textOffset
                transform: Rotation { origin.x: width / 2; origin.y: height / 2 + root.textOffset; angle: modelData }
            }
        }
        Repeater {
            model: 36
            Text {
                text: "|"; font.pointSize: 14; font.bold: true; color: root.colText
                x: parent.width / 2 - width / 2; y: parent.height / 2 - height / 2 - root.tickOffset
                transform: Rotation { origin.x: width / 2; origin.y: height / 2 + root.tickOffset; angle: index * 10 }
            }
        }
        Repeater {
            model: 36
            Text {
                text: "\u25A0"; font.pointSize: 4; color: root.colText
                x: parent.width / 2 - width / 2; y: parent.height / 2 - height / 2 - (root.tickOffset - 9)
                transform: Rotation { origin.x: width / 2; origin.y: height / 2 + root.tickOffset - 9; angle: 5 + index * 10 }
            }
        }
    }

    Canvas {
        id: canvas
        width: root.width
        height: root.width
        y: -10
        readonly property double clipRadius: 0.25 * width
        onPaint: {
            var ctx = getContext("2d");
            ctx.reset();
            var cx = width / 2, cy = height / 2;
            ctx.lineWidth = 3;
            ctx.strokeStyle = "green";
            ctx.beginPath();
            ctx.moveTo(cx - 50, cy + 1.5); ctx.lineTo(cx - 20, cy + 1.5); ctx.lineTo(cx - 20, cy + 6.5);
            ctx.moveTo(cx + 50, cy + 1.5); ctx.lineTo(cx + 20, cy + 1.5); ctx.lineTo(cx + 20, cy + 6.5);
            ctx.stroke();
            ctx.fillStyle = root.colNeedle;
            ctx.strokeStyle = root.colNeedle;
            ctx.beginPath();
            ctx.moveTo(cx, cy - root.tickOffset);
            ctx.lineTo(cx - 5, cy - root.tickOffset - 10);
            ctx.lineTo(cx + 5, cy - root.tickOffset - 10);
            ctx.closePath();
            ctx.fill();
            ctx.stroke();
            ctx.fillStyle = root.colBackground;
            ctx.beginPath();
            ctx.moveTo(0, height);
            ctx.lineTo(0, cy);
            ctx.arc(cx, cy, clipRadius, Math.PI, 0.75 * Math.PI, true);
            ctx.arc(cx, cy, clipRadius, 0.25 * Math.PI, 0, true);
            ctx.lineTo(width, cy);
            ctx.lineTo(width, height);
            ctx.closePath();
            ctx.fill();
            root.redrawCanvas = false;
        }
    }
}
