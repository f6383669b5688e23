pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// One button of an alert dialog, under a hairline; red for destructive actions.
AbstractButton {
    id: root

    property bool destructive: false
    property color textColor: "transparent"
    property int fontSize: 0
    property bool leftHairline: false

    signal activated()

    implicitHeight: Math.max(52, root.contentItem.implicitHeight + 16)
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: root.text
    Accessible.onPressAction: root.activated()
    onClicked: root.activated()

    background: Rectangle {
        color: root.pressed ? "#1A000000" : "transparent"
        Rectangle { width: parent.width; height: 1; color: "#33000000" }
        Rectangle {
            visible: root.leftHairline
            width: 1
            height: parent.height
            color: "#33000000"
        }
    }
    contentItem: Text {
        text: root.text
        font.pixelSize: root.fontSize > 0 ? root.fontSize : 18
        font.weight: root.destructive ? Font.Normal : Font.Medium
        color: root.textColor.a > 0 ? root.textColor
                                    : (root.destructive ? "#FF3B30" : "#007AFF")
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // Never cut: a long label takes more lines.
        wrapMode: Text.Wrap
    }
}
