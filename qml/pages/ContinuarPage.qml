pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// Tab 4: add something more, or send the order.
Item {
    id: root
    objectName: "continuarPage"

    required property HomePageController home
    property KioskServices services
    property StackView navigation

    readonly property real sw: root.Window.width > 0 ? root.Window.width : 1920
    readonly property real sh: root.Window.height > 0 ? root.Window.height : 1080

    ContinuarPageController {
        id: controller
        home: root.home
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    Row {
        anchors.centerIn: parent
        spacing: 30

        TarjetaContinuar {
            width: root.sw * 0.30
            height: root.sh * 0.50
            alturaImagen: root.sh * 0.25
            imagen: "qrc:/Kiosk/assets/images/agregar.png"
            text: "Agregar algo más"
            onActivado: controller.agregarAlgoMas()
        }
        TarjetaContinuar {
            width: root.sw * 0.30
            height: root.sh * 0.50
            alturaImagen: root.sh * 0.25
            imagen: "qrc:/Kiosk/assets/images/enviar.png"
            text: "Enviar pedido"
            onActivado: controller.terminar()
        }
    }
}
