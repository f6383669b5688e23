import QtQuick
import QtQuick.Controls
import Kiosk

// The order screen (placeholder until the order screen is built): shows that an order was opened
// and goes back on a tap.
Page {
    id: root

    required property KioskServices services
    required property StackView navigation
    required property var catalogo

    background: Rectangle { color: AppTheme.pageBackground }

    Label {
        anchors.centerIn: parent
        text: "Pedido"
        font.pixelSize: 40
    }
    TapHandler {
        onTapped: root.navigation.pop()
    }
}
