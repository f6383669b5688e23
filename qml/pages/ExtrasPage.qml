pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// Tab 3: the extras offered for the composed dish, with their quantities and, for "Salsa Extra",
// one sauce picker per unit.
Item {
    id: root
    objectName: "extrasPage"

    required property HomePageController home
    property KioskServices services
    property StackView navigation

    readonly property real sw: root.Window.width > 0 ? root.Window.width : 1920
    readonly property real sh: root.Window.height > 0 ? root.Window.height : 1080

    ExtrasPageController {
        id: controller
        home: root.home
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    CabeceraPagina {
        id: cabecera
        width: parent.width
        height: root.sh * 0.12
        titulo: "Agrega extras"
        colorContinuar: AppTheme.primary
        onRegresar: controller.regresar()
        onContinuar: controller.continuar()
    }

    Item {
        id: cuerpo
        anchors.top: cabecera.bottom
        width: parent.width
        height: root.sh * 0.88

        Item {
            visible: controller.vacio
            anchors.centerIn: parent
            width: root.sw * 0.75
            height: root.sh * 0.75
            Image {
                anchors.fill: parent
                source: "qrc:/Kiosk/assets/images/quintor.png"
                fillMode: Image.PreserveAspectFit
            }
        }

        // Rows are made only as they scroll into view, so long lists stay quick.
        ListView {
            id: area
            objectName: "areaExtras"
            visible: !controller.vacio
            anchors.fill: parent
            anchors.margins: 30
            clip: true
            spacing: 18
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { }
            model: controller.extras

            delegate: Column {
                id: entrada
                required property int index
                required property string nombre
                required property string importe
                required property bool elegido
                required property int cantidad
                required property string cantidadTexto
                required property bool salsaExtra
                required property var selecciones

                width: area.width
                spacing: 12

                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: 48

                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entrada.nombre
                        color: "black"
                        font.pixelSize: 18
                        font.bold: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: entrada.nombre
                    }
                    Item { width: 20; height: 1 }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entrada.importe
                        color: entrada.elegido ? AppTheme.primary : "black"
                        font.pixelSize: 18
                        font.bold: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: entrada.importe
                    }
                    Item { width: 25; height: 1 }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: entrada.cantidadTexto
                        color: "black"
                        font.pixelSize: 18
                        font.bold: true
                        Accessible.role: Accessible.StaticText
                        Accessible.name: entrada.cantidadTexto
                    }
                    Item { width: 10; height: 1 }
                    BotonCircular {
                        anchors.verticalCenter: parent.verticalCenter
                        icono: "qrc:/Kiosk/assets/icons/add.svg"
                        nombre: "Agregar " + entrada.nombre
                        onActivado: controller.agrega(entrada.index)
                    }
                    Item { width: 10; height: 1 }
                    BotonCircular {
                        anchors.verticalCenter: parent.verticalCenter
                        icono: "qrc:/Kiosk/assets/icons/remove.svg"
                        nombre: "Quitar " + entrada.nombre
                        onActivado: controller.quita(entrada.index)
                    }
                }

                // One picker per unit of "Salsa Extra", wrapping, 20 apart. The picker of the next
                // unit is made ahead, hidden (a Flow leaves hidden items out), a moment after the
                // row appears or its units change: a plus shows it instead of making it then (a
                // picker holds every sauce of the catalogue). A unit taken away hides its picker.
                // The pickers are rows of a list that grows and shrinks at its end, so that making
                // or dropping one leaves the others (and an open popup) as they are.
                property int selectoresHechos: 0
                function ajustaSelectores() {
                    const cuantos = entrada.salsaExtra
                            ? Math.max(entrada.selecciones.length, entrada.selectoresHechos) : 0
                    while (selectoresModelo.count < cuantos)
                        selectoresModelo.append({n: selectoresModelo.count})
                    while (selectoresModelo.count > cuantos)
                        selectoresModelo.remove(selectoresModelo.count - 1)
                }
                ListModel {
                    id: selectoresModelo
                }
                Timer {
                    id: preparaSelector
                    interval: 150
                    onTriggered: {
                        entrada.selectoresHechos = entrada.selecciones.length + 1
                        entrada.ajustaSelectores()
                    }
                }
                Component.onCompleted: {
                    entrada.ajustaSelectores()
                    if (entrada.salsaExtra)
                        preparaSelector.start()
                }
                onSeleccionesChanged: {
                    entrada.ajustaSelectores()
                    if (entrada.salsaExtra)
                        preparaSelector.restart()
                }

                Flow {
                    id: selectores
                    readonly property real anchoSelector: root.sw * 0.16
                    readonly property int porFila:
                        Math.max(1, Math.floor((entrada.width + 20) / (anchoSelector + 20)))
                    readonly property int columnas: Math.min(entrada.selecciones.length, porFila)
                    visible: entrada.salsaExtra && entrada.selecciones.length > 0
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.max(1, columnas * anchoSelector + Math.max(0, columnas - 1) * 20)
                    spacing: 20

                    Repeater {
                        model: selectoresModelo
                        delegate: SelectorSalsa {
                            id: selector
                            required property int index
                            visible: selector.index < entrada.selecciones.length
                            onVisibleChanged: if (!selector.visible)
                                                  selector.popup.close()
                            width: selectores.anchoSelector
                            unidad: selector.index + 1
                            nombres: controller.nombresSalsas
                            seleccion: entrada.selecciones[selector.index] ?? 0
                            onEscogida: indice => controller.escogeSalsa(entrada.index,
                                                                         selector.index, indice)
                        }
                    }
                }
            }
        }
    }
}
