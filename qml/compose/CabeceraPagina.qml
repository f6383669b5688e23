pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The header band of a composing page: "Regresar" at the left, the title centred over the band in
// bold black of size 25, "Continuar" at the right in `colorContinuar`.
Item {
    id: root

    property string titulo
    property color colorContinuar: AppTheme.primary

    signal regresar()
    signal continuar()

    BotonCabecera {
        anchors.left: parent.left
        anchors.leftMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        text: "Regresar"
        fondo: AppTheme.grey
        onActivado: root.regresar()
    }
    Label {
        anchors.centerIn: parent
        text: root.titulo
        color: "black"
        font.pixelSize: 25
        font.bold: true
        Accessible.role: Accessible.Heading
        Accessible.name: root.titulo
    }
    BotonCabecera {
        anchors.right: parent.right
        anchors.rightMargin: 24
        anchors.verticalCenter: parent.verticalCenter
        text: "Continuar"
        fondo: root.colorContinuar
        onActivado: root.continuar()
    }
}
