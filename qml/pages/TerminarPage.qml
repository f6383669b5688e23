pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Shapes
import Kiosk

// The confirmation page, pushed above the order screen: a progress indicator while the order is
// stored, then the order number and the amount due. A touch on the confirmation closes this page
// and the order screen, back to the attract screen.
Page {
    id: root

    required property KioskServices services
    required property StackView navigation
    required property real total
    required property string detalles

    readonly property real sh: root.Window.height > 0 ? root.Window.height : root.height

    background: Rectangle { color: AppTheme.pageBackground }

    TerminarPageController {
        id: controller
        services: root.services
        total: root.total
        detalles: root.detalles
        onCerrar: {
            // This page and the order screen beneath it leave together.
            const nav = root.navigation;
            if (nav.depth > 2)
                nav.pop(nav.get(nav.depth - 3));
            else
                nav.pop(null);
        }
    }

    // Progress view: a red ring turning, not touchable.
    Item {
        visible: !controller.enviado
        anchors.centerIn: parent
        width: root.sh * 0.30
        height: width

        Shape {
            id: anillo
            anchors.fill: parent
            anchors.margins: 10
            layer.enabled: true
            layer.samples: 4
            ShapePath {
                strokeColor: AppTheme.primary
                strokeWidth: 20
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathAngleArc {
                    centerX: anillo.width / 2
                    centerY: anillo.height / 2
                    radiusX: anillo.width / 2 - 10
                    radiusY: anillo.height / 2 - 10
                    startAngle: 0
                    sweepAngle: 270
                }
            }
            RotationAnimator on rotation {
                running: !controller.enviado
                from: 0
                to: 360
                duration: 1400
                loops: Animation.Infinite
            }
        }
    }

    // Confirmation view: the whole page is one touch target.
    Item {
        visible: controller.enviado
        anchors.fill: parent

        AbstractButton {
            anchors.fill: parent
            focusPolicy: Qt.NoFocus
            enabled: controller.enviado
            Accessible.role: Accessible.Button
            Accessible.name: "Volver al inicio"
            Accessible.onPressAction: controller.regresar()
            onClicked: controller.regresar()
            background: Item {}
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width

            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Pedido enviado"
                font.pixelSize: 30
                font.weight: Font.Bold
                color: "black"
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: controller.totalTexto
                font.pixelSize: 30
                font.weight: Font.Normal
                color: "black"
                Accessible.name: controller.totalTexto
            }
            Item { width: 1; height: 30 }
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                height: root.sh * 0.35
                fillMode: Image.PreserveAspectFit
                source: "qrc:/Kiosk/assets/images/comida.png"
                asynchronous: true
                sourceSize.height: root.sh * 0.35
            }
            Item { width: 1; height: 30 }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Favor de pasar a ventanilla"
                font.pixelSize: 38
                font.weight: Font.Bold
                color: "black"
            }
            Item { width: 1; height: 20 }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                Label {
                    text: "Tu pedido es el   "
                    font.pixelSize: 28
                    color: "black"
                }
                Label {
                    objectName: "numeroPedido"
                    text: controller.numeroTexto
                    font.pixelSize: 28
                    font.italic: true
                    font.weight: Font.Medium
                    color: "black"
                    Accessible.name: controller.numeroTexto
                }
            }
        }
    }
}
