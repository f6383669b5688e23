pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Kiosk

// Tab 2: the sauces of the composed dish, grouped by heat level beside the heat bar.
Item {
    id: root
    objectName: "salsaPage"

    required property var home
    property var services
    property var navigation

    // Sizes are fractions of the screen (the maximised window).
    readonly property real sw: root.Window.width > 0 ? root.Window.width : 1920
    readonly property real sh: root.Window.height > 0 ? root.Window.height : 1080
    readonly property real anchoTarjeta: root.sw * 0.217
    readonly property real altoTarjeta: root.sh * 0.9 / (2 * Math.max(1, controller.niveles))
    readonly property real anchoArea: root.sw * 0.75 - 70

    SalsaPageController {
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

                Flickable {
                    id: area
                    objectName: "areaSalsas"
                    visible: controller.muestraSalsas
                    anchors.fill: parent
                    clip: true
                    contentWidth: width
                    contentHeight: grupos.height + 20
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar {
                        policy: ScrollBar.AlwaysOn
                        width: 12
                    }

                    Flow {
                        id: grupos
                        y: 10
                        width: area.width - 16
                        spacing: 15

                        Repeater {
                            model: controller.grupos
                            delegate: Flow {
                                id: grupo
                                required property color color
                                required property var salsas
                                required property int cuenta
                                readonly property int porFila: Math.max(1, Math.floor((grupos.width + 15) / (root.anchoTarjeta + 15)))
                                readonly property int columnas: Math.min(grupo.cuenta, grupo.porFila)

                                visible: grupo.cuenta > 0
                                width: grupo.columnas * root.anchoTarjeta + Math.max(0, grupo.columnas - 1) * 15
                                spacing: 15

                                Repeater {
                                    model: grupo.salsas
                                    delegate: TarjetaSalsa {
                                        id: tarjeta
                                        required property int indice
                                        required nombre
                                        required seleccionada
                                        width: root.anchoTarjeta
                                        height: root.altoTarjeta
                                        fondo: grupo.color
                                        onActivado: controller.seleccionaSalsa(tarjeta.indice)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
