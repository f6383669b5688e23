pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// A large white card of the continue page that reacts to a tap anywhere on it: a picture fitted
// to a box `alturaImagen` high (with 35 of space above it), and under it the caption in bold black
// of size 22, centred in the rest of the card.
AbstractButton {
    id: root

    property url imagen
    property real alturaImagen: 270

    signal activado()

    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.activado()
    onClicked: root.activado()

    background: Item {
        // A soft grey shadow around the card.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            anchors.topMargin: -1
            anchors.bottomMargin: -6
            radius: 12
            color: "#14000000"
        }
        Rectangle {
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -3
            radius: 10
            color: "#22000000"
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: root.pressed ? "#F0F0F0" : "white"
        }
    }

    contentItem: Item {
        Image {
            id: foto
            y: 35
            width: parent.width - 40
            height: root.alturaImagen
            anchors.horizontalCenter: parent.horizontalCenter
            source: root.imagen
            fillMode: Image.PreserveAspectFit
            sourceSize.height: root.alturaImagen
            asynchronous: true
        }
        Text {
            anchors.top: foto.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            text: root.text
            color: "black"
            font.pixelSize: 22
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
        }
    }
}
