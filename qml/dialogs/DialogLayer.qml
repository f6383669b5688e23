pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// Draws the dialog stack of MensajesProvider: the last dialog opened lies on top, and while any
// dialog is open nothing below takes a touch, a click or a key.
Item {
    id: root

    required property MensajesProvider mensajes

    visible: root.mensajes.count > 0
    z: 1000

    // Swallows every touch, click and wheel outside the dialogs: they close only through a button.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        preventStealing: true
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        anchors.fill: parent
        color: "#66000000"
    }

    Repeater {
        model: root.mensajes
        delegate: ComponentHost {
            id: entry

            required property int index
            required property int dialogId
            required property string look
            required property string title
            required property string content
            required property int titleSize
            required property var choices
            required property int choiceSize
            required property var actions

            anchors.fill: parent
            z: entry.index
            // Only the dialog on top exists on screen: the translucent panel would let the one
            // below show through. The others wait as their entries in the stack, without controls,
            // and get them afresh when they are on top again: controls that waited hidden would
            // stay without a place on screen for an assistive-technology client that had looked
            // at them while hidden.
            active: entry.index === root.mensajes.count - 1
            visible: entry.active
            sourceComponent: entry.look === "standard" ? standardLook : iosLook

            Component {
                id: iosLook
                AlertDialog {
                    title: entry.title
                    content: entry.content
                    titleSize: entry.titleSize
                    actions: entry.actions
                    onPressed: index => root.mensajes.press(entry.dialogId, index)
                }
            }
            Component {
                id: standardLook
                StandardDialog {
                    title: entry.title
                    titleSize: entry.titleSize
                    choices: entry.choices
                    choiceSize: entry.choiceSize
                    actions: entry.actions
                    onPressed: index => root.mensajes.press(entry.dialogId, index)
                }
            }
        }
    }
}
