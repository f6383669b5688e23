pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The order panel: "Cancelar pedido", the logo, the composed line or the order list, the totals
// and "Enviar pedido".
Rectangle {
    id: root

    required property HomePageController home
    required property real sh
    required property real sw

    color: AppTheme.panelBackground

    // Soft shadow along the edge that meets the tab view.
    Rectangle {
        x: parent.width
        width: 10
        height: parent.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "#30000000" }
            GradientStop { position: 1.0; color: "#00000000" }
        }
    }

    Column {
        id: arriba
        width: parent.width
        topPadding: 16
        spacing: 8

        BotonTexto {
            objectName: "cancelarPedido"
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.width - 40
            height: root.sh * 0.05
            text: "Cancelar pedido"
            contorno: true
            cursiva: true
            tamano: 20
            colorTexto: AppTheme.primaryDark
            onActivado: root.home.cancelarPedido()
        }
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.width - 40
            height: root.sh * 0.17
            source: "qrc:/Kiosk/assets/images/quintor.png"
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            sourceSize.height: root.sh * 0.17
        }
    }

    // The middle area: the composed line while a dish is being composed, else the order list.
    Item {
        id: medio
        anchors.top: arriba.bottom
        anchors.topMargin: 8
        anchors.bottom: totales.top
        anchors.bottomMargin: 8
        width: parent.width

        ComponentHost {
            anchors.fill: parent
            active: root.home.hayArticuloActual
            sourceComponent: lineaActual
        }
        ComponentHost {
            id: anfitrionLista
            anchors.fill: parent
            active: !root.home.hayArticuloActual && root.home.numeroLineas > 0
            sourceComponent: listaPedido
            // The list is let go of here and deleted a moment later: its place goes now.
            onItemChanged: if (!anfitrionLista.item) root.home.soltarScroll()
        }
    }

    Component {
        id: lineaActual
        Flickable {
            clip: true
            contentHeight: compuesta.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: compuesta
                x: 20
                width: parent.width - 40
                spacing: 4

                Label {
                    width: parent.width
                    text: root.home.nombreActual
                    font.pixelSize: 20
                    font.bold: true
                    color: "black"
                    wrapMode: Text.Wrap
                    Accessible.name: root.home.nombreActual
                }
                Label {
                    text: root.home.precioActualTexto
                    font.pixelSize: 18
                    color: "black"
                    Accessible.name: root.home.precioActualTexto
                }
                Label {
                    visible: root.home.salsasActualesTexto.length > 0
                    topPadding: 6
                    text: "Salsas:"
                    font.pixelSize: 16
                    font.italic: true
                    color: "black"
                }
                Repeater {
                    model: root.home.salsasActualesTexto
                    delegate: Label {
                        required property string modelData
                        leftPadding: 10
                        text: modelData
                        font.pixelSize: 16
                        color: "black"
                    }
                }
            }
        }
    }

    Component {
        id: listaPedido
        Item {
            id: contenidoLista
            ListView {
                id: lista
                objectName: "listaPedido"
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 4
                clip: true
                model: root.home.lineas
                boundsBehavior: Flickable.StopAtBounds
                cacheBuffer: 400
                // From a file of its own: Qt 6.4's list view makes its footer in a context of
                // its own, which a component of this (bound) file refuses.
                footer: Qt.createComponent("PieListaPedido.qml", Component.PreferSynchronous,
                                           lista)
                delegate: LineaPedido {
                    width: lista.width - 18
                    home: root.home
                }
                ScrollBar.vertical: ScrollBar {
                    policy: ScrollBar.AlwaysOn
                    contentItem: Rectangle {
                        implicitWidth: 6
                        radius: 3
                        color: AppTheme.grey
                    }
                }

                function informar() {
                    // Let go of by its host (see above), the list reports no more.
                    if (!contenidoLista.parent)
                        return;
                    const fin = lista.originY + lista.contentHeight - lista.height;
                    root.home.reportarScroll(lista.originY, Math.max(lista.originY, fin),
                                             lista.contentY);
                }
                onContentYChanged: lista.informar()
                onContentHeightChanged: lista.informar()
                onHeightChanged: lista.informar()
                onOriginYChanged: lista.informar()
                Component.onCompleted: lista.informar()

                NumberAnimation {
                    id: alFinal
                    target: lista
                    property: "contentY"
                    duration: 300
                    easing.type: Easing.OutCubic
                    onFinished: lista.positionViewAtEnd()
                }
            }

            // "Ver más": the list goes on below; a tap scrolls to its end.
            ComponentHost {
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                active: root.home.mostrarVerMas
                sourceComponent: AbstractButton {
                    id: verMas
                    width: root.sw * 0.15
                    height: root.sh * 0.05
                    text: "Ver más"
                    focusPolicy: Qt.NoFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: verMas.text
                    Accessible.onPressAction: verMas.bajar()
                    onClicked: verMas.bajar()

                    function bajar() {
                        alFinal.to = Math.max(lista.originY,
                                              lista.originY + lista.contentHeight - lista.height);
                        alFinal.restart();
                    }

                    background: Rectangle {
                        radius: height / 2
                        color: AppTheme.accent
                    }
                    contentItem: Row {
                        spacing: 8
                        leftPadding: (verMas.width - textoVerMas.width - gif.width - 8) / 2
                        Text {
                            id: textoVerMas
                            anchors.verticalCenter: parent.verticalCenter
                            text: verMas.text
                            font.pixelSize: 17
                            font.bold: true
                            color: AppTheme.pageBackground
                        }
                        AnimatedImage {
                            id: gif
                            anchors.verticalCenter: parent.verticalCenter
                            height: root.sh * 0.03
                            width: height
                            fillMode: Image.PreserveAspectFit
                            source: "qrc:/Kiosk/assets/images/scroll.gif"
                            // Only while it can be seen (a hidden one still redraws the window).
                            playing: gif.visible
                        }
                    }
                }
            }
        }
    }

    // The totals and "Enviar pedido".
    Rectangle {
        id: totales
        anchors.bottom: parent.bottom
        width: parent.width
        height: cifras.height
        color: AppTheme.primary

        Column {
            id: cifras
            width: parent.width
            padding: 18
            spacing: 4

            Renglon {
                width: cifras.width - 36
                etiqueta: "Subtotal: "
                cifra: root.home.subtotalTexto
                tamano: 18
            }
            Renglon {
                width: cifras.width - 36
                etiqueta: "IVA: "
                cifra: root.home.ivaTexto
                tamano: 18
            }
            Renglon {
                width: cifras.width - 36
                etiqueta: "Total: "
                cifra: root.home.totalTexto
                tamano: 26
            }

            Item { width: 1; height: 8 }

            BotonTexto {
                objectName: "enviarPedido"
                width: cifras.width - 36
                height: root.sh * 0.05
                text: "Enviar pedido"
                cursiva: true
                tamano: 20
                colorFondo: AppTheme.panelBackground
                colorTexto: AppTheme.primary
                onActivado: root.home.enviarPedido()
            }
        }
    }

    component Renglon: Item {
        id: renglon
        required property string etiqueta
        required property string cifra
        required property int tamano
        height: Math.max(textoEtiqueta.implicitHeight, textoCifra.implicitHeight)
        Label {
            id: textoEtiqueta
            text: renglon.etiqueta
            font.pixelSize: renglon.tamano
            font.bold: true
            color: "white"
            Accessible.name: renglon.etiqueta + renglon.cifra
        }
        Label {
            id: textoCifra
            anchors.right: parent.right
            text: renglon.cifra
            font.pixelSize: renglon.tamano
            font.bold: true
            color: "white"
            Accessible.name: renglon.cifra
        }
    }
}
