pragma ComponentBehavior: Bound
import QtQuick
import Kiosk

// The kiosk's window: a navigation stack whose first screen is the attract screen, and the dialog
// layer over everything.
//
// Only the attract screen is made before the window's first frame. The navigation stack and the
// dialog layer (which use the controls library) load just after it, in the background, and the
// stack takes the attract screen as its first page; meanwhile the attract screen stands alone
// in the window and keeps any order it was asked to open until the stack is there.
Window {
    id: root

    required property KioskServices services
    /// The attract screen's controller, its start-up already under way (made by the program).
    required property CarouselPageController carousel
    /// The attract screen is still working out what to show (the window is held back meanwhile).
    readonly property bool cargando: root.carousel.vista === CarouselPageController.Cargando
    /// The window's first frame is on the screen (set by the program).
    property bool mostrada: false
    /// The navigation stack, once it holds the attract screen.
    property Item navegacion: null

    title: "Tembrio Restaurante"
    visible: false
    width: 1280
    height: 800
    color: "black"

    CarouselPage {
        id: carouselPage
        objectName: "carouselPage"
        width: root.width
        height: root.height
        services: root.services
        controller: root.carousel
        navigation: root.navegacion
        // The carousel's pictures are decoded after the first frame rather than beside it.
        cargaFotos: root.mostrada
    }

    Loader {
        id: pila
        anchors.fill: parent
        active: root.mostrada
        asynchronous: true
        source: "NavigationStack.qml"
        onLoaded: {
            pila.item.push(carouselPage)
            root.navegacion = pila.item
        }
    }

    Loader {
        id: dialogos
        anchors.fill: parent
        z: 1000
        asynchronous: true
    }

    onMostradaChanged: if (root.mostrada) {
        dialogos.setSource("dialogs/DialogLayer.qml", {
            mensajes: root.services.mensajes
        })
    }
}
