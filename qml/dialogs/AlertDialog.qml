pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// An alert in the iOS look: a white, rounded, slightly translucent panel with a centred bold title,
// an optional body and its buttons under hairlines, side by side when there are two.
Item {
    id: root

    property string title
    property string content
    property int titleSize: 0
    property var actions: []

    signal pressed(int index)

    // Touches that miss the panel do nothing.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        id: panel
        anchors.centerIn: parent
        width: Math.max(300, Math.min(root.width * 0.28, 460))
        height: body.height + buttons.height
        radius: 14
        color: "#F7FFFFFF"
        border.color: "#22000000"

        Column {
            id: body
            width: parent.width
            topPadding: 20
            bottomPadding: 18
            leftPadding: 18
            rightPadding: 18
            spacing: 6

            Label {
                width: parent.width - 36
                text: root.title
                font.pixelSize: root.titleSize > 0 ? root.titleSize : 18
                font.weight: Font.DemiBold
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: root.title
            }
            Label {
                width: parent.width - 36
                visible: root.content.length > 0
                text: root.content
                font.pixelSize: 14
                color: "black"
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: root.content
            }
        }

        Grid {
            id: buttons
            anchors.top: body.bottom
            width: parent.width
            columns: root.actions.length === 2 ? 2 : 1

            Repeater {
                model: root.actions
                delegate: AlertButton {
                    required property var modelData
                    required property int index
                    width: buttons.columns === 2 ? panel.width / 2 : panel.width
                    text: modelData.text
                    destructive: modelData.destructive
                    textColor: modelData.color
                    fontSize: modelData.fontSize
                    leftHairline: buttons.columns === 2 && index === 1
                    onActivated: root.pressed(index)
                }
            }
        }
    }
}
