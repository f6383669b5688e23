pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// A filled button of a page header: white bold text of size 17 on `fondo`.
AbstractButton {
    id: root

    property color fondo: AppTheme.grey

    signal activado()

    implicitHeight: 52
    implicitWidth: implicitContentWidth + 56
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.activado()
    onClicked: root.activado()

    background: Rectangle {
        radius: 8
        color: root.pressed ? Qt.darker(root.fondo, 1.15) : root.fondo
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 2
            anchors.bottomMargin: -2
            radius: parent.radius
            color: "#33000000"
        }
    }
    contentItem: Text {
        text: root.text
        color: "white"
        font.pixelSize: 17
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
