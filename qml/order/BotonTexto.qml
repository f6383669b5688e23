pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// A rounded button with one line of text: filled, or outlined in its text colour. Exposed to
// assistive technology by its text, and its press action does what a tap does.
AbstractButton {
    id: root

    property color colorTexto: "black"
    property color colorFondo: "transparent"
    property bool contorno: false
    property bool cursiva: false
    property bool negrita: false
    property int tamano: 18

    signal activado()

    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.activado()
    onClicked: root.activado()

    background: Rectangle {
        radius: Math.min(height / 2, 12)
        color: root.pressed ? Qt.darker(root.colorFondo.a > 0 ? root.colorFondo : "#FFFFFF", 1.1)
                            : root.colorFondo
        opacity: root.pressed && root.colorFondo.a === 0 ? 0.3 : 1
        border.width: root.contorno ? 2 : 0
        border.color: root.colorTexto
    }
    contentItem: Text {
        text: root.text
        font.pixelSize: root.tamano
        font.italic: root.cursiva
        font.bold: root.negrita
        color: root.colorTexto
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
