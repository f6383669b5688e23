import QtQuick
import Qt5Compat.GraphicalEffects
import Kiosk

// The touch prompt, centred in its band: a red box with rounded corners and a soft shadow
// holding "Toca la pantalla para iniciar" and the tapping hand.
Item {
    id: root

    // Shadow: black at 40 %, 3 down, grown by 3 on every side, blurred by 5.
    RectangularGlow {
        x: caja.x - 3
        y: caja.y - 3 + 3
        width: caja.width + 6
        height: caja.height + 6
        glowRadius: 5
        spread: 0
        cornerRadius: caja.radius + 3 + glowRadius
        color: Qt.rgba(0, 0, 0, 0.4)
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
                width: mano.sourceSize.height > 0 ? 50 * mano.sourceSize.width / mano.sourceSize.height : 50
                source: "qrc:/Kiosk/assets/images/toque.gif"
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }
    }
}
