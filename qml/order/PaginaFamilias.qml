pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// Tab 0: one card per family in centred rows that wrap, scrollable; the picture
// "assets/images/carousel/2.jpg" when there are no families. A card selects its family.
Item {
    id: root

    required property HomePageController home

    readonly property real sw: root.Window.width > 0 ? root.Window.width : 1920
    readonly property real sh: root.Window.height > 0 ? root.Window.height : 1080
    readonly property real anchoTarjeta: root.sw * 0.21
    readonly property real altoTarjeta: root.sh * 0.27
    readonly property int espacio: 20
    readonly property int porFila:
        Math.max(1, Math.floor((root.width - 2 * root.espacio + root.espacio)
                               / (root.anchoTarjeta + root.espacio)))
    readonly property int total: root.home.tarjetasFamilias.count

    Item {
        visible: root.total === 0
        anchors.centerIn: parent
        width: root.sw * 0.75
        height: root.sh * 0.75
        Image {
            anchors.centerIn: parent
            width: root.sw * 0.75
            height: parent.height
            source: "qrc:/Kiosk/assets/images/carousel/2.jpg"
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            sourceSize.width: root.sw * 0.75
        }
    }

    ListView {
        id: filas
        objectName: "familias"
        visible: root.total > 0
        anchors.fill: parent
        clip: true
        spacing: root.espacio
        // Centred in the page while the rows fit, scrolling from the top once they do not.
        topMargin: Math.max(root.espacio, (height - contentHeight) / 2)
        bottomMargin: root.espacio
        model: Math.ceil(root.total / root.porFila)
        boundsBehavior: Flickable.StopAtBounds

        delegate: Row {
            id: fila
            required property int index
            anchors.horizontalCenter: parent?.horizontalCenter
            spacing: root.espacio

            Repeater {
                model: Math.min(root.porFila, root.total - fila.index * root.porFila)
                delegate: TarjetaFoto {
                    id: tarjeta
                    required property int index
                    readonly property int posicion: fila.index * root.porFila + tarjeta.index
                    readonly property var datos:
                        root.home.tarjetasFamilias.tarjeta(tarjeta.posicion)
                    width: root.anchoTarjeta
                    height: root.altoTarjeta
                    altoImagen: root.sh * 0.15
                    nombre: tarjeta.datos.nombre
                    imagen: tarjeta.datos.imagen
                    onActivada: root.home.seleccionarFamilia(tarjeta.posicion)
                }
            }
        }
    }
}
