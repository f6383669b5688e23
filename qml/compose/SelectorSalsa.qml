pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Controls.impl
import Kiosk

// The sauce picker of one unit of "Salsa Extra": an outlined drop-down list of every sauce, named
// "Salsa " + the unit number for assistive technology; each choice is named by the sauce's name.
ComboBox {
    id: root

    property int unidad: 1
    property var nombres: []
    property int seleccion: 0

    signal escogida(int indice)

    model: root.nombres
    currentIndex: root.seleccion
    implicitHeight: 52
    font.pixelSize: 14
    font.weight: Font.Medium
    Accessible.role: Accessible.ComboBox
    Accessible.name: "Salsa " + root.unidad
    Accessible.description: root.displayText
    Accessible.onPressAction: root.popup.open()
    onActivated: index => root.escogida(index)

    background: Rectangle {
        radius: 6
        color: "white"
        border.width: root.activeFocus || root.popup.visible ? 2 : 1
        border.color: root.activeFocus || root.popup.visible ? AppTheme.primaryDark
                                                             : AppTheme.primary
    }
    indicator: IconImage {
        x: root.width - width - 8
        y: (root.height - height) / 2
        width: 28
        height: 28
        sourceSize: Qt.size(28, 28)
        source: "qrc:/Kiosk/assets/icons/arrow_drop_down.svg"
        color: AppTheme.primary
    }
    contentItem: Text {
        leftPadding: 14
        rightPadding: 40
        text: root.displayText
        font: root.font
        color: "black"
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    delegate: ItemDelegate {
        id: opcion
        required property string modelData
        required property int index
        width: ListView.view ? ListView.view.width : root.width
        text: opcion.modelData
        font: root.font
        highlighted: root.highlightedIndex === opcion.index
        Accessible.role: Accessible.ListItem
        Accessible.name: opcion.modelData
        Accessible.onPressAction: {
            root.popup.close()
            root.escogida(opcion.index)
        }
    }
    popup: Popup {
        y: root.height + 2
        width: root.width
        implicitHeight: Math.min(contentItem.implicitHeight + 2, 420)
        padding: 1
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: root.popup.visible ? root.delegateModel : null
            currentIndex: root.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator { }
        }
        background: Rectangle {
            color: "white"
            radius: 4
            border.color: AppTheme.primary
        }
    }
}
