pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The indeterminate progress ring of the loading view: an arc whose head runs ahead and whose
// tail catches up while the whole ring turns. The stroke lies inside the item's square.
Item {
    id: root

    property color color: AppTheme.primary
    property real grosor: 20

    // Seconds since the ring started turning; everything below is a function of it.
    property real tiempo: 0
    readonly property real ciclo: 1.333
    readonly property int vuelta: Math.floor(root.tiempo / root.ciclo)
    readonly property real fase: (root.tiempo % root.ciclo) / root.ciclo
    readonly property real cabeza: root.fase < 0.5 ? 260 * root.suave(root.fase * 2) : 260
    readonly property real cola: root.fase < 0.5 ? 0 : 260 * root.suave(root.fase * 2 - 1)
    readonly property real giro: root.tiempo * 270 + root.vuelta * 260

    function suave(t) { // ease in and out
        return t < 0.5 ? 4 * t * t * t : 1 - Math.pow(-2 * t + 2, 3) / 2
    }

    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Cargando"
    Accessible.ignored: !root.visible

    FrameAnimation {
        running: root.visible
        onTriggered: root.tiempo += frameTime
    }

    AnilloCarga {
        anchors.fill: parent
        color: root.color
        grosor: root.grosor
        inicio: -90 + root.giro + root.cola
        barrido: 10 + root.cabeza - root.cola
    }
}
