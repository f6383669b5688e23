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

    /// The alert's scale: its 270 logical pixels, as in the iOS look, grow with the screen (a
    /// 1080-pixel short side doubles them); its texts keep the sizes their callers give.
    readonly property real escala: Math.max(1, Math.min(root.width, root.height) / 540)

    Rectangle {
        id: panel
        objectName: "panel"
        anchors.centerIn: parent
        width: Math.min(Math.round(270 * root.escala), root.width - 32)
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

            // Titles and details wrap over as many lines as they need, a long word too; none is
            // ever cut or elided.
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
            // A detail taller than half the screen scrolls inside the dialog.
            Flickable {
                id: detalle
                width: parent.width - 36
                height: Math.min(contenido.implicitHeight, Math.floor(root.height / 2))
                visible: root.content.length > 0
                contentWidth: width
                contentHeight: contenido.implicitHeight
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.StopAtBounds
                interactive: detalle.contentHeight > detalle.height
                clip: detalle.interactive
                ScrollIndicator.vertical: ScrollIndicator {
                    active: detalle.interactive
                }

                Label {
                    id: contenido
                    width: detalle.width
                    text: root.content
                    font.pixelSize: 14
                    color: "black"
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.content
                }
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
