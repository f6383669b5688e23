pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// Tab 1: the dishes of the chosen family as cards in rows that wrap, under a header with
// "Regresar" and the family's name; the logo when the family has no dishes. The order screen
// keeps this page between visits (hidden while another tab is in view): each visit starts at the
// top of the family's cards, and its cards take the chosen family's dishes.
Item {
    id: root

    required property HomePageController home
    property KioskServices services
    property StackView navigation

    readonly property real sw: root.Window.width > 0 ? root.Window.width : 1920
    readonly property real sh: root.Window.height > 0 ? root.Window.height : 1080
    readonly property int espacio: 20

    // The cards' photos are asked for once the visit's first frame is on screen: asking for
    // twenty at the touch made the touch itself slower and their decoding took the processor
    // from that first frame, and they arrive a few frames later in either case. Hidden, the
    // cards let their photos go, so that a change of family asks for none.
    property bool fotos: false
    Connections {
        target: root.Window.window
        enabled: !root.fotos && controller.mostrada
        function onFrameSwapped() {
            root.fotos = true
        }
    }
    // A window that draws no frame (hidden) still gets them.
    Timer {
        interval: 250
        running: !root.fotos && controller.mostrada
        onTriggered: root.fotos = true
    }

    PlatilloPageController {
        id: controller
        home: root.home
        mostrada: root.home.tabActual === 1
        onMostradaChanged: {
            root.fotos = false
            // Where a new view rests: its first row below the top margin.
            if (controller.mostrada)
                grid.contentY = grid.originY - grid.topMargin
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    Item {
        id: cabecera
        width: parent.width
        height: root.sh * 0.10

        Label {
            anchors.centerIn: parent
            width: parent.width - 2 * (regresar.width + 40)
            text: root.home.nombreFamilia
            font.pixelSize: 32
            font.bold: true
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            Accessible.name: root.home.nombreFamilia
        }
        BotonTexto {
            id: regresar
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(150, implicitContentWidth + 40)
            height: parent.height * 0.55
            text: "Regresar"
            negrita: true
            tamano: 17
            colorFondo: AppTheme.grey
            colorTexto: AppTheme.white
            onActivado: controller.regresar()
        }
    }

    Item {
        anchors.top: cabecera.bottom
        width: parent.width
        height: root.sh * 0.90

        Item {
            visible: grid.count === 0
            anchors.centerIn: parent
            width: root.sw * 0.75
            height: root.sh * 0.75
            Image {
                anchors.centerIn: parent
                width: root.sw * 0.75
                height: parent.height
                source: "qrc:/Kiosk/assets/images/quintor.png"
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
        }

        GridView {
            id: grid
            objectName: "platillos"
            anchors.fill: parent
            anchors.leftMargin: root.espacio
            anchors.bottomMargin: root.espacio
            clip: true
            visible: grid.count > 0
            model: root.home.tarjetasPlatillos
            cellWidth: root.sw * 0.12 + root.espacio
            cellHeight: root.sh * 0.27 + root.espacio
            topMargin: 4
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: root.sh * 0.27

            delegate: Item {
                id: celda
                required property int index
                required property string nombre
                required property string imagen
                width: grid.cellWidth
                height: grid.cellHeight

                TarjetaFoto {
                    width: root.sw * 0.12
                    height: root.sh * 0.27
                    altoImagen: root.sh * 0.15
                    nombre: celda.nombre
                    imagen: root.fotos ? celda.imagen : ""
                    onActivada: controller.seleccionarPlatillo(celda.index)
                }
            }
            ScrollBar.vertical: ScrollBar {}
        }
    }
}
