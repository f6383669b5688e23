pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Kiosk
import KioskTest

// The dialog stack as a customer meets it: the last dialog lies on top, a touch outside closes
// nothing, the top one closes first, and each reports its button.
Item {
    id: root
    width: 1280
    height: 800

    property int outsideTaps: 0

    MouseArea {
        id: below
        anchors.fill: parent
        onClicked: root.outsideTaps++
    }

    DialogLayer {
        id: layer
        anchors.fill: parent
        mensajes: Probe.mensajes
    }

    function findButton(item, label) {
        if (item.Accessible && item.Accessible.role === Accessible.Button && item.text === label
                && item.visible)
            return item
        for (let i = item.children.length - 1; i >= 0; --i) {
            const found = findButton(item.children[i], label)
            if (found)
                return found
        }
        return null
    }

    // Every button of the layer, shown or not, as assistive technology finds them.
    function allButtons(item) {
        let found = []
        if (item.Accessible && item.Accessible.role === Accessible.Button)
            found.push(item.text)
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(root.allButtons(item.children[i]))
        return found
    }

    function topDialog() {
        let best = null
        for (let i = 0; i < layer.children.length; ++i) {
            const c = layer.children[i]
            if (c.item && (!best || c.z > best.z))
                best = c
        }
        return best ? best.item : null
    }

    TestCase {
        name: "DialogStack"
        when: windowShown

        function test_stackOutsideTouchAndOrder() {
            Probe.openSimple("Primero")
            Probe.openDetailed("Segundo", "detalle")
            compare(Probe.mensajes.count, 2)
            tryVerify(() => root.topDialog() !== null)

            // A touch outside the panels closes nothing and reaches nothing below.
            mouseClick(root, 10, 10)
            compare(Probe.mensajes.count, 2)
            compare(root.outsideTaps, 0)
            keyClick(Qt.Key_Escape)
            compare(Probe.mensajes.count, 2)

            // The top dialog is the detailed one, with its "OK".
            const top = root.topDialog()
            compare(top.title, "Segundo")
            compare(top.content, "detalle")
            const ok = root.findButton(top, "OK")
            verify(ok !== null)
            mouseClick(ok)
            compare(Probe.mensajes.count, 1)
            compare(Probe.results, [true])

            const next = root.topDialog()
            compare(next.title, "Primero")
            const accept = root.findButton(next, "Aceptar")
            verify(accept !== null)
            accept.Accessible.pressAction()
            compare(Probe.mensajes.count, 0)
            compare(Probe.results, [true, true])
            verify(!layer.visible)
        }

        function test_waitingDialogHasNoControls() {
            Probe.openTwoActions("Error")
            Probe.openDetailed("Error al guardar la comanda", "detalle")
            tryVerify(() => root.topDialog() !== null && root.topDialog().title !== "Error")
            // Only the dialog on top has controls: the one waiting below has none to be found.
            compare(root.allButtons(layer), ["OK"])
            mouseClick(root.findButton(root.topDialog(), "OK"))
            compare(Probe.mensajes.count, 1)
            // The waiting dialog comes on top with its controls made now, each with a place on
            // the screen.
            tryVerify(() => root.topDialog() !== null && root.topDialog().title === "Error")
            compare(root.allButtons(layer), ["Reintentar", "Aceptar"])
            const retry = root.findButton(root.topDialog(), "Reintentar")
            verify(retry !== null)
            const place = retry.mapToItem(root, 0, 0)
            verify(retry.width > 0 && retry.height > 0)
            verify(place.x >= 0 && place.y >= 0 && place.x + retry.width <= root.width
                   && place.y + retry.height <= root.height)
            mouseClick(retry)
            compare(Probe.mensajes.count, 0)
            compare(Probe.results[Probe.results.length - 1], 0)
        }

        function test_twoActionsReportWhichButton() {
            Probe.openTwoActions("Error")
            tryVerify(() => root.topDialog() !== null)
            const retry = root.findButton(root.topDialog(), "Reintentar")
            verify(retry !== null)
            verify(retry.destructive)
            mouseClick(retry)
            compare(Probe.mensajes.count, 0)
            compare(Probe.results[Probe.results.length - 1], 0)
        }
    }
}
