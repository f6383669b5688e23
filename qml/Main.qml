pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The kiosk's window: a navigation stack whose first screen is the attract screen, and the dialog
// layer over everything.
ApplicationWindow {
    id: root

    required property KioskServices services
    /// The attract screen is still working out what to show (the window is held back meanwhile).
    readonly property bool cargando: portada.controller.vista === CarouselPageController.Cargando

    title: "Tembrio Restaurante"
    visible: false
    width: 1280
    height: 800
    color: "black"
    font.family: "Poppins"

    StackView {
        id: stack
        objectName: "navigation"
        anchors.fill: parent
        initialItem: CarouselPage {
            id: portada
            services: root.services
            navigation: stack
        }
    }

    DialogLayer {
        anchors.fill: parent
        mensajes: root.services.mensajes
    }
}
