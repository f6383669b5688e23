pragma ComponentBehavior: Bound
import QtQuick

// The touch ripple: a light circle that grows from the finger and fades when it lifts.
Item {
    id: root

    property point centro
    readonly property real alcance: {
        const derecha = root.width - root.centro.x
        const abajo = root.height - root.centro.y
        return 2 * Math.max(Math.hypot(root.centro.x, root.centro.y),
                            Math.hypot(derecha, root.centro.y),
                            Math.hypot(root.centro.x, abajo),
                            Math.hypot(derecha, abajo))
    }

    function inicia(punto) {
        root.centro = punto
        desvanece.stop()
        circulo.opacity = 1
        crece.restart()
    }
    function suelta() {
        desvanece.restart()
    }

    clip: true

    Rectangle {
        id: circulo
        x: root.centro.x - width / 2
        y: root.centro.y - height / 2
        width: 0
        height: width
        radius: width / 2
        color: Qt.rgba(1, 1, 1, 0.16)
        opacity: 0
    }
    NumberAnimation {
        id: crece
        target: circulo
        property: "width"
        from: 0
        to: root.alcance
        duration: 600
        easing.type: Easing.OutCubic
    }
    NumberAnimation {
        id: desvanece
        target: circulo
        property: "opacity"
        to: 0
        duration: 300
    }
}
