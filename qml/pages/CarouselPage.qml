pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The attract screen. While the start-up work is under way it shows a progress ring; then the
// advertisement carousel (or the fallback picture) with the touch prompt. A tap opens an order.
//
// It needs nothing from the controls library, so that the window can show it before that library
// is loaded; the order screen is opened by its address for the same reason.
Item {
    id: root

    required property KioskServices services
    /// The navigation stack (a StackView) this page is the first page of. It may come after the
    /// page: an order asked for meanwhile opens as soon as it is set.
    required property Item navigation
    /// The carousel's pictures may be decoded.
    property bool cargaFotos: true
    /// The screen's controller, made by the program, which may have begun its start-up before
    /// this view was made; the view goes on with the sequence as it is made.
    required property CarouselPageController controller
    readonly property bool enCima: !root.navigation || root.navigation.currentItem === root

    /// The catalogue of an order asked for before the navigation stack was set.
    property var pedidoPendiente: null

    function toca() {
        root.controller.toca()
    }

    function abrePedido(catalogo) {
        if (!root.navigation) {
            root.pedidoPendiente = catalogo
            return
        }
        root.navigation.push(Qt.resolvedUrl("../order/HomePage.qml"), {
            services: root.services,
            navigation: root.navigation,
            catalogo: catalogo
        })
    }

    onNavigationChanged: if (root.navigation && root.pedidoPendiente) {
        const catalogo = root.pedidoPendiente
        root.pedidoPendiente = null
        root.abrePedido(catalogo)
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Binding {
        target: root.controller
        property: "altoFotoTarjetas"
        // The order screen's cards show their photos this high (HomePage's altoFoto).
        value: root.height * 0.15
    }
    Connections {
        target: root.controller
        function onPedidoIniciado(catalogo) {
            root.abrePedido(catalogo)
        }
    }
    Component.onCompleted: root.controller.init()
    onEnCimaChanged: if (root.enCima) root.controller.vuelveAlFrente()

    IndicadorCarga {
        objectName: "indicadorCarga"
        visible: root.controller.vista === CarouselPageController.Cargando
        anchors.centerIn: parent
        width: root.height * 0.3
        height: width
    }

    Item {
        id: atraccion
        objectName: "atraccion"
        anchors.fill: parent
        visible: root.controller.vista !== CarouselPageController.Cargando

        // The whole attract screen is one button: a tap (not a drag) opens an order. Over the
        // carousel the carousel itself takes the tap, so that a drag still moves it.
        Accessible.role: Accessible.Button
        Accessible.name: "Toca la pantalla para iniciar"
        Accessible.onPressAction: root.toca()

        TapHandler {
            id: toque
            gesturePolicy: TapHandler.DragThreshold
            onTapped: root.toca()
            onPressedChanged: toque.pressed ? onda.inicia(toque.point.pressPosition) : onda.suelta()
        }

        Column {
            anchors.fill: parent

            Item {
                width: parent.width
                height: root.height * 0.05
            }
            ComponentHost {
                objectName: "contenidoAtraccion"
                width: parent.width
                height: root.height * 0.82
                active: atraccion.visible
                // Nothing while loading: with the fallback as the default, the view turning to
                // the carousel could make the fallback first, and the fallback let go of could
                // still start decoding its picture once the pictures may be decoded.
                sourceComponent: {
                    switch (root.controller.vista) {
                    case CarouselPageController.Carrusel:
                        return carrusel
                    case CarouselPageController.Respaldo:
                        return respaldo
                    default:
                        return null
                    }
                }
            }
            BandaToque {
                width: parent.width
                height: root.height * 0.13
            }
        }

        // The logo at the top and the version at the bottom, on the right (carousel view only).
        Item {
            anchors.fill: parent
            anchors.margins: 10
            visible: root.controller.vista === CarouselPageController.Carrusel

            Image {
                id: logo
                anchors.top: parent.top
                anchors.right: parent.right
                height: root.height * 0.075
                width: logo.implicitHeight > 0
                       ? logo.height * logo.implicitWidth / logo.implicitHeight : 0
                source: "qrc:/Kiosk/assets/images/tembrio.png"
                // Decoded in the background at the height shown, so it needs no mipmaps.
                sourceSize.height: logo.height
                asynchronous: true
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
            Text {
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                text: root.controller.textoVersion
                color: "black"
                font.pixelSize: 15
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
            }
        }

        OndaToque {
            id: onda
            anchors.fill: parent
        }
    }

    Component {
        id: carrusel
        CarruselAnuncios {
            id: vistaCarrusel
            objectName: "carrusel"
            carousel: root.controller
            avanza: root.enCima
            cargaFotos: root.cargaFotos
            onTocado: root.toca()
            onPresion: (posicion, presionado) => presionado
                                                 ? onda.inicia(vistaCarrusel.mapToItem(onda,
                                                                                       posicion))
                                                 : onda.suelta()
        }
    }

    Component {
        id: respaldo
        Image {
            objectName: "respaldo"
            source: root.cargaFotos ? "qrc:/Kiosk/assets/images/carousel/1.jpg" : ""
            fillMode: Image.PreserveAspectCrop
            clip: true
            asynchronous: true
            smooth: true
        }
    }
}
