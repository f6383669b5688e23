pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// One entry of the order list: the line text, its amount and the fold arrow; unfolded, its
// sauces and extras; the line's buttons; a thin divider.
Column {
    id: root

    required property HomePageController home
    required property int index
    required property string texto
    required property string nombre
    required property string importe
    required property bool personalizado
    required property bool desplegado
    required property var salsas
    required property var extras

    readonly property color rojo: "#F44336"

    spacing: 4
    topPadding: 8

    Row {
        width: root.width
        height: Math.max(lineaTexto.implicitHeight, 36)

        Label {
            id: lineaTexto
            width: root.width - importeLinea.width - flecha.width
            anchors.verticalCenter: parent.verticalCenter
            text: root.texto
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "black"
            wrapMode: Text.Wrap
            Accessible.name: root.texto
        }
        Label {
            id: importeLinea
            width: root.width / 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.importe
            font.pixelSize: 16
            color: "black"
            horizontalAlignment: Text.AlignRight
            Accessible.name: root.importe
        }
        BotonIcono {
            id: flecha
            width: Math.max(40, root.width / 10)
            anchors.verticalCenter: parent.verticalCenter
            icono: root.desplegado ? "qrc:/Kiosk/assets/icons/keyboard_arrow_left.svg"
                                   : "qrc:/Kiosk/assets/icons/keyboard_arrow_down.svg"
            tamanoIcono: 28
            nombreAccesible: "Ver detalle " + root.nombre
            onActivado: root.home.alternarDesplegado(root.index)
        }
    }

    ComponentHost {
        active: root.desplegado
        visible: root.desplegado
        width: root.width
        sourceComponent: detalle
    }
    Component {
        id: detalle
        Column {
            width: root.width
            leftPadding: 12
            spacing: 2

            Label {
                visible: root.salsas.length > 0
                text: "Salsas:"
                font.pixelSize: 15
                font.italic: true
                color: "black"
            }
            Repeater {
                model: root.salsas
                delegate: Label {
                    required property string modelData
                    leftPadding: 10
                    text: modelData
                    font.pixelSize: 15
                    color: "black"
                }
            }
            Label {
                visible: root.extras.length > 0
                text: "Extras:"
                font.pixelSize: 15
                font.italic: true
                color: "black"
            }
            Repeater {
                model: root.extras
                delegate: Row {
                    id: extra
                    required property var modelData
                    leftPadding: 10
                    spacing: 12
                    Label {
                        text: extra.modelData.texto
                        font.pixelSize: 15
                        color: "black"
                    }
                    Label {
                        text: extra.modelData.importe
                        font.pixelSize: 15
                        color: "black"
                    }
                }
            }
        }
    }

    // Only the buttons the line offers exist, so assistive technology never finds a hidden one.
    ComponentHost {
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: root.personalizado ? botonEliminar : botonesCantidad
    }
    Component {
        id: botonEliminar
        BotonIcono {
            text: "Eliminar"
            icono: "qrc:/Kiosk/assets/icons/delete.svg"
            colorIcono: root.rojo
            onActivado: root.home.eliminar(root.index)
        }
    }
    Component {
        id: botonesCantidad
        Row {
            spacing: 24
            BotonIcono {
                text: "Quitar"
                icono: "qrc:/Kiosk/assets/icons/remove_circle.svg"
                colorIcono: root.rojo
                onActivado: root.home.quitar(root.index)
            }
            BotonIcono {
                text: "Agregar"
                icono: "qrc:/Kiosk/assets/icons/add_circle.svg"
                colorIcono: AppTheme.accent
                colorTexto: AppTheme.accent
                onActivado: root.home.agregar(root.index)
            }
        }
    }

    Rectangle {
        width: root.width
        height: 1
        color: "#BDBDBD"
    }
}
