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
