pragma ComponentBehavior: Bound
import QtQuick

// A white card with rounded corners and a soft grey shadow: a photo (or the logo when the record
// has none) above a bold, centred name of at most two lines. A tap anywhere on it activates it.
// A plain item with a tap handler rather than a control: one card is made for every dish in
// sight, and a control also works out a font and a palette of its own for each.
Item {
    id: root

    property string nombre
    property url imagen
    property real altoImagen: 100
    readonly property alias pressed: toque.pressed

    signal activada()

    Accessible.role: Accessible.Button
    Accessible.name: root.nombre
    Accessible.onPressAction: root.activada()

    TapHandler {
        id: toque
        onTapped: root.activada()
    }

    // The white body and its soft shadow: one picture, drawn once for every card of this size
    // (see FondoTarjeta). A pressed card's body is drawn over it in grey.
    Image {
        // Drawn at the screen's own pixels: at one device pixel to a pixel it is copied as it is.
        readonly property real escala: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
        width: Math.ceil(root.width) + 1
        height: Math.ceil(root.height) + 4
        source: "image://tarjeta/" + Math.ceil(root.width) + "x" + Math.ceil(root.height) + "@"
                + escala
        smooth: escala !== 1
    }
    Rectangle {
        visible: root.pressed
        anchors.fill: parent
        radius: 12
        color: "#F0F0F0"
    }

    Image {
        id: foto
        y: 12
        width: parent.width - 16
        height: root.altoImagen
        anchors.horizontalCenter: parent.horizontalCenter
        source: root.imagen
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        sourceSize.height: root.altoImagen
        smooth: true
    }
    // Plain Text (the application's typeface is Poppins): one card is made for every dish
    // in sight, so each costs as little as it can.
    Text {
        anchors.top: foto.bottom
        anchors.topMargin: 8
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 8
        width: parent.width - 16
        anchors.horizontalCenter: parent.horizontalCenter
        text: root.nombre
        font.pixelSize: 17
        font.bold: true
        color: "black"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }
}
