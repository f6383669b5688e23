pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kiosk

// A small round button in primary with a white sign (`icono`); named for assistive technology by
// `nombre` ("Agregar ..." / "Quitar ...").
AbstractButton {
    id: root

    property url icono
    property string nombre

    signal activado()

    implicitWidth: 44
    implicitHeight: 44
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.nombre
    Accessible.onPressAction: root.activado()
    onClicked: root.activado()

    background: Rectangle {
        radius: width / 2
        color: root.pressed ? AppTheme.primaryDark : AppTheme.primary
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: width / 2
            color: "#33000000"
        }
    }
    contentItem: Item {
        IconImage {
            anchors.centerIn: parent
            width: 26
            height: 26
            sourceSize: Qt.size(26, 26)
            source: root.icono
            color: "white"
        }
    }
}
