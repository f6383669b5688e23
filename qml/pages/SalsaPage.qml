pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// Tab 2: the sauces of the composed dish, grouped by heat level beside the heat bar. The order
// screen keeps this page between visits (hidden while another tab is in view): each visit starts
// at the top of the sauces, with the marks the order holds and the heat bar drawn in again.
Item {
    id: root
    objectName: "salsaPage"

    required property HomePageController home
    property KioskServices services
    property StackView navigation

    // Sizes are fractions of the screen (the maximised window).
    readonly property real sw: root.Window.width > 0 ? root.Window.width : 1920
    readonly property real sh: root.Window.height > 0 ? root.Window.height : 1080
    readonly property real anchoTarjeta: root.sw * 0.217
    readonly property real altoTarjeta: root.sh * 0.9 / (2 * Math.max(1, controller.niveles))
    readonly property real anchoArea: root.sw * 0.75 - 70

    SalsaPageController {
        id: controller
        home: root.home
        // Cards to a full row of the sauce area (its width less the scroll bar's 16).
        porFila: Math.max(1, Math.floor((root.anchoArea - 16 + 15) / (root.anchoTarjeta + 15)))
        mostrada: root.home.tabActual === 2
        // Where a new view rests: its first strip below the top margin.
        onMostradaChanged: {
            if (controller.mostrada) {
                area.contentY = area.originY - area.topMargin
                barra.rellena()
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.pageBackground
    }

    CabeceraPagina {
        id: cabecera
        width: parent.width
        height: root.sh * 0.10
        titulo: controller.titulo
        colorContinuar: controller.salsasCompletas ? AppTheme.primary : AppTheme.panelBackground
        onRegresar: controller.regresar()
        onContinuar: controller.continuar()
    }

    Item {
        id: cuerpo
        anchors.top: cabecera.bottom
        width: parent.width
        height: root.sh * 0.90

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            height: parent.height
            spacing: 15

            BarraPicor {
                id: barra
                objectName: "barraPicor"
                y: 10
                width: 30
                height: cuerpo.height - 30
                colores: controller.coloresPicor
            }

            Item {
                width: root.anchoArea
                height: cuerpo.height - 10

                Item {
                    visible: !controller.muestraSalsas
                    anchors.centerIn: parent
                    width: root.sw * 0.75
                    height: root.sh * 0.75
                    Image {
                        anchors.centerIn: parent
                        width: root.sw * 0.75
                        height: parent.height
                        source: "qrc:/Kiosk/assets/images/quintor.png"
                        fillMode: Image.PreserveAspectFit
                    }
                }

                // The groups and their cards flow and wrap 15 apart; the view shows them as
                // strips of cards (one row each, SalsaFilasModel) and makes only the strips in
                // sight, however many sauces there are.
                ListView {
                    id: area
                    objectName: "areaSalsas"
                    visible: controller.muestraSalsas
                    anchors.fill: parent
                    clip: true
                    topMargin: 10
                    bottomMargin: 10
                    spacing: 15
                    boundsBehavior: Flickable.StopAtBounds
                    model: controller.filas
                    ScrollBar.vertical: ScrollBar {
                        policy: ScrollBar.AlwaysOn
                        width: 12
                    }

                    delegate: Item {
                        id: fila
                        required property var tarjetas
                        width: area.width - 16
                        height: root.altoTarjeta

                        Repeater {
                            model: fila.tarjetas
                            delegate: TarjetaSalsa {
                                id: tarjeta
                                required property int indice
                                required property int columna
                                required property color color
                                required nombre
                                required seleccionada
                                x: tarjeta.columna * (root.anchoTarjeta + 15)
                                width: root.anchoTarjeta
                                height: root.altoTarjeta
                                fondo: tarjeta.color
                                onActivado: controller.seleccionaSalsa(tarjeta.indice)
                            }
                        }
                    }
                }
            }
        }
    }
}
