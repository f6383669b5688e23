pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The touch prompt, centred in its band: a red box with rounded corners and a soft shadow
// holding "Toca la pantalla para iniciar" and the tapping hand.
Item {
    id: root

    // Shadow: black at 40 %, 3 down, the box grown by 3 on every side, fading out over 5 more.
    // A drawn nine-patch rather than a shader effect: it is ready with the first frame.
    BorderImage {
        x: caja.x - 3 - 5
        y: caja.y - 3 + 3 - 5
        width: caja.width + 6 + 10
        height: caja.height + 6 + 10
        border { left: 18; top: 18; right: 18; bottom: 18 }
        source: "qrc:/Kiosk/assets/images/sombra_toque.png"
        asynchronous: true
    }

    Rectangle {
        id: caja
        objectName: "cajaToque"
        anchors.centerIn: parent
        width: fila.implicitWidth + 2 * 13
        height: fila.implicitHeight + 2 * 5
        radius: 10
        color: AppTheme.primary

        Row {
            id: fila
            x: 13
            y: 5
            spacing: 5

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Toca la pantalla para iniciar"
                color: "white"
                font.pixelSize: 20
                horizontalAlignment: Text.AlignLeft
            }
            AnimatedImage {
                id: mano
                height: 50
                width: mano.sourceSize.height > 0
                       ? 50 * mano.sourceSize.width / mano.sourceSize.height : 50
                source: "qrc:/Kiosk/assets/images/toque.gif"
                // Only while it can be seen: a hidden animation still asks for a new frame of
                // the whole window at every picture of the animation.
                playing: mano.visible
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }
    }
}
