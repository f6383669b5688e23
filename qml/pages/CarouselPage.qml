import QtQuick
import QtQuick.Controls
import Kiosk

// The attract screen.
Page {
    id: root

    required property KioskServices services
    required property StackView navigation

    background: Rectangle { color: "black" }
}
