pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.impl
import Kiosk

// A sauce card: a pill in its heat level's colour with the sauce's name in bold white and, at its
// right, a round check button that is primaryDark while the sauce is chosen (white otherwise, so
// the white check shows only then). The whole card, check included, is one button.
// A plain item with a tap handler rather than a control, like the dish cards: a screenful of
// sauces makes some thirty of them at once.
Item {
    id: root

    property string nombre
    property bool seleccionada: false
    property color fondo: "grey"
    readonly property alias pressed: toque.pressed

    signal activado()

    Accessible.role: Accessible.Button
    Accessible.name: root.nombre
    Accessible.checkable: true
    Accessible.checked: root.seleccionada
    Accessible.onPressAction: root.activado()

    TapHandler {
        id: toque
        onTapped: root.activado()
    }

    // A soft grey shadow under the pill, drawn as a ring: only its rim shows from under the
    // pill, and a filled translucent layer would be blended over the pill's whole area.
    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 3
        anchors.bottomMargin: -3
        anchors.leftMargin: 1
        anchors.rightMargin: -1
        radius: Math.min(100, height / 2)
        color: "transparent"
        border.width: 8
        border.color: "#38000000"
    }
    Rectangle {
        anchors.fill: parent
        radius: Math.min(100, height / 2)
        color: root.pressed ? Qt.darker(root.fondo, 1.1) : root.fondo
    }

    // The name sits in a box 80 narrower than the card; a longer name runs past it, uncut.
    Text {
        x: 24
        anchors.verticalCenter: parent.verticalCenter
        text: root.nombre
        color: "white"
        font.pixelSize: 17
        font.bold: true
        wrapMode: Text.NoWrap
        style: Text.Raised
        styleColor: "#99000000"
    }
    Rectangle {
        id: check
        readonly property real lado: Math.max(24, Math.min(48, root.height - 16))
        anchors.right: parent.right
        anchors.rightMargin: Math.max(8, (80 - 24 - lado) / 2)
        anchors.verticalCenter: parent.verticalCenter
        width: lado
        height: lado
        radius: lado / 2
        color: root.seleccionada ? AppTheme.primaryDark : "white"
        border.color: "#1F000000"
        // The check is made only on the chosen cards.
        ComponentHost {
            anchors.centerIn: parent
            active: root.seleccionada
            sourceComponent: IconImage {
                width: check.lado * 0.6
                height: width
                sourceSize: Qt.size(width, height)
                source: "qrc:/Kiosk/assets/icons/check.svg"
                color: "white"
            }
        }
    }
}
