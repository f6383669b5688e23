pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kiosk

// A flat button with a tinted icon and, when it has one, a text beside it. Exposed by its text,
// or by `nombreAccesible` when it shows only an icon.
AbstractButton {
    id: root

    property url icono
    property color colorIcono: "black"
    property color colorTexto: "black"
    property int tamanoIcono: 24
    property int tamano: 15
    property string nombreAccesible: root.text

    signal activado()

    focusPolicy: Qt.NoFocus
    padding: 6
    Accessible.role: Accessible.Button
    Accessible.name: root.nombreAccesible
    Accessible.onPressAction: root.activado()
    onClicked: root.activado()

    background: Rectangle {
        radius: 8
        color: root.pressed ? "#22000000" : "transparent"
    }
    contentItem: Row {
        spacing: 6
        ColorImage {
            anchors.verticalCenter: parent.verticalCenter
            width: root.tamanoIcono
            height: root.tamanoIcono
            source: root.icono
            color: root.colorIcono
            sourceSize.width: root.tamanoIcono
            sourceSize.height: root.tamanoIcono
        }
        Text {
            visible: root.text.length > 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            font.pixelSize: root.tamano
            color: root.colorTexto
        }
    }
}
