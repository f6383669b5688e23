pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The advertisement carousel: one picture across the whole width, endless both ways, moving on
// by itself every 4 s (a slide of 800 ms, fast out and slow in) while `avanza` holds and nobody
// presses it, draggable by touch or mouse, pictures away from the centre drawn smaller.
PathView {
    id: root

    /// Gives the pictures (`fuentesAnuncios`) and the enlargement curve (`escalaCentro`).
    required property CarouselPageController carousel
    /// The automatic advance may run (the attract screen is the top page).
    property bool avanza: true
    /// The pictures may be decoded.
    property bool cargaFotos: true

    /// A tap (not a drag) on a picture.
    signal tocado()
    /// A finger went down (`presionado`) or up or away at `posicion`, in this item.
    signal presion(point posicion, bool presionado)

    readonly property int enCamino: Math.min(root.count, 3)

    model: root.carousel.fuentesAnuncios
    clip: true
    interactive: root.count > 1
    pathItemCount: root.enCamino
    dragMargin: root.height / 2
    snapMode: PathView.SnapOneItem
    highlightRangeMode: PathView.StrictlyEnforceRange
    preferredHighlightBegin: 0.5
    preferredHighlightEnd: 0.5
    path: Path {
        startX: root.width / 2 - root.enCamino * root.width / 2
        startY: root.height / 2
        PathLine {
            x: root.width / 2 + root.enCamino * root.width / 2
            y: root.height / 2
        }
    }

    onDraggingChanged: if (root.dragging) desliza.stop()

    function siguiente() {
        desliza.from = root.offset
        desliza.to = root.offset - 1
        desliza.restart()
    }

    delegate: Item {
        id: pagina

        required property string modelData
        required property int index

        width: root.width
        height: root.height
        scale: root.carousel.escalaCentro((pagina.x + pagina.width / 2 - root.width / 2)
                                             / root.width)

        Image {
            id: foto
            objectName: "anuncio" + pagina.index
            // At its own size, shrunk to fit when larger; one that cannot be read leaves the
            // black background.
            readonly property real ajuste: foto.implicitWidth > 0 && foto.implicitHeight > 0
                ? Math.min(1, root.width / foto.implicitWidth,
                           root.height / foto.implicitHeight)
                : 1
            anchors.centerIn: parent
            width: foto.implicitWidth * foto.ajuste
            height: foto.implicitHeight * foto.ajuste
            source: root.cargaFotos ? pagina.modelData : ""
            sourceSize.width: root.width
            sourceSize.height: root.height
            asynchronous: true
            // Decoded at the view's size and never drawn at less than about 0.8 of it (see
            // escalaCentro), so linear filtering is enough: no mipmaps to build per picture.
            smooth: true
        }
    }

    // Held while a finger or the mouse button is down on the carousel, even while it drags.
    PointHandler {
        id: dedo
    }
    // Taps are taken here, on the carousel itself, so that a drag still reaches it.
    TapHandler {
        id: toque
        gesturePolicy: TapHandler.DragThreshold
        onTapped: root.tocado()
        onPressedChanged: root.presion(toque.point.pressPosition, toque.pressed)
    }

    Timer {
        interval: 4000
        repeat: true
        running: root.avanza && root.count > 1 && !dedo.active && !root.dragging
        onTriggered: root.siguiente()
    }

    NumberAnimation {
        id: desliza
        target: root
        property: "offset"
        duration: 800
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
    }
}
