pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// A dialog in the standard look: a title, a list of choices and its actions at the bottom.
Item {
    id: root

    property string title
    property int titleSize: 0
    property var choices: []
    property int choiceSize: 0
    property var actions: []

    signal pressed(int index)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Rectangle {
        id: panel
        objectName: "panel"
        anchors.centerIn: parent
        width: Math.max(360, Math.min(root.width * 0.4, 640))
        height: column.height
        radius: 8
        color: "white"

        Column {
            id: column
            width: parent.width
            padding: 24
            spacing: 25

            Label {
                width: parent.width - 48
                text: root.title
                font.pixelSize: root.titleSize > 0 ? root.titleSize : 20
                color: "black"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: root.title
            }

            Repeater {
                model: root.choices
                delegate: AbstractButton {
                    id: choice
                    required property string modelData
                    required property int index
                    width: column.width - 48
                    text: choice.modelData
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: choice.text
                    Accessible.onPressAction: root.pressed(choice.index)
                    onClicked: root.pressed(choice.index)
                    contentItem: Text {
                        text: choice.text
                        font.pixelSize: root.choiceSize > 0 ? root.choiceSize : 18
                        color: "black"
                        wrapMode: Text.Wrap
                    }
                    background: Rectangle { color: choice.pressed ? "#14000000" : "transparent" }
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 16
                Repeater {
                    model: root.actions
                    delegate: AbstractButton {
                        id: action
                        required property var modelData
                        required property int index
                        text: action.modelData.text
                        focusPolicy: Qt.NoFocus
                        padding: 8
                        Accessible.role: Accessible.Button
                        Accessible.name: action.text
                        Accessible.onPressAction: root.pressed(root.choices.length + action.index)
                        onClicked: root.pressed(root.choices.length + action.index)
                        contentItem: Text {
                            text: action.text
                            font.pixelSize: action.modelData.fontSize > 0
                                            ? action.modelData.fontSize : 15
                            color: action.modelData.color.a > 0
                                   ? action.modelData.color
                                   : (action.modelData.destructive ? "#D32F2F"
                                                                   : AppTheme.primary)
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                        }
                        background: Rectangle {
                            color: action.pressed ? "#14000000" : "transparent"
                        }
                    }
                }
            }
        }
    }
}
