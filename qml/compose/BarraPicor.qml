pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The heat scale beside the sauces: a bar with rounded ends filled from top to bottom with a
// gradient through `colores`, drawn in over 350 ms. With one colour it is solid in that colour,
// with none in panelBackground.
Item {
    id: root

    property var colores: []
    property real llenado: 0

    implicitWidth: 30

    Component.onCompleted: relleno.start()
    // Draws the bar in again, from empty (a page kept between visits does at each visit).
    function rellena() {
        relleno.restart()
    }
    NumberAnimation {
        id: relleno
        target: root
        property: "llenado"
        from: 0
        to: 1
        duration: 350
    }
    onLlenadoChanged: lienzo.requestPaint()
    onColoresChanged: lienzo.requestPaint()

    Canvas {
        id: lienzo
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const w = width
            const h = height * root.llenado
            if (w <= 0 || h <= 0)
                return
            const n = root.colores.length
            let fill
            if (n >= 2) {
                fill = ctx.createLinearGradient(0, 0, 0, height)
                for (let i = 0; i < n; ++i)
                    fill.addColorStop(i / (n - 1), root.colores[i])
            } else {
                fill = n === 1 ? root.colores[0] : AppTheme.panelBackground
            }
            const r = Math.min(w / 2, h / 2)
            ctx.beginPath()
            ctx.moveTo(r, 0)
            ctx.arcTo(w, 0, w, h, r)
            ctx.arcTo(w, h, 0, h, r)
            ctx.arcTo(0, h, 0, 0, r)
            ctx.arcTo(0, 0, w, 0, r)
            ctx.closePath()
            ctx.fillStyle = fill
            ctx.fill()
        }
    }
}
