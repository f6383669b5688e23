pragma ComponentBehavior: Bound
import QtQuick
import QtTest
import Kiosk
import KioskTest

// Every dialog the kiosk shows, at the sizes of the terminals in use: each text is whole (wrapped,
// never elided), inside its dialog, and the dialog inside the screen; a detail too long for half
// the screen scrolls inside the dialog. With KIOSK_DIALOG_SHOTS set, a picture of each is left
// there.
Item {
    id: root
    width: 1280
    height: 720

    DialogLayer {
        id: layer
        anchors.fill: parent
        mensajes: Probe.mensajes
    }

    // The texts the kiosk's dialogs carry (titles, details, buttons, choices), with the sizes its
    // callers give them. The details are error texts as the server client reports them.
    readonly property string largo: "Error de formato: la respuesta no es JSON válido "
        + "([json.exception.parse_error.101] parse error at line 5, column 88: syntax error "
        + "while parsing array - unexpected '}'; expected ']')"
    readonly property var dialogos: {
        const ok = [{ text: "OK" }]
        const aceptar = [{ text: "Aceptar" }]
        const grande = [{ text: "Aceptar", primary: true, fontSize: 22 }]
        let d = []
        for (const t of ["El directorio de anuncios no se encontro",
                         "El directorio de platillos no se encontro",
                         "El directorio de familias no se encontro",
                         "El directorio de Fondavista no se encontro",
                         "Error en la lectura de la dirección de conexión"])
            d.push({ tag: t, title: t, actions: aceptar })
        d.push({ tag: "conexion", title: "Error", content: "No se pudo establecer conexión",
                 actions: [{ text: "Reintentar", destructive: true }, { text: "Aceptar" }] })
        d.push({ tag: "sin direccion", title: "No se logró obtener la dirección del servidor",
                 actions: [{ text: "Reintentar", destructive: true }] })
        const detalles = ["[]", "Connection refused", root.largo,
                          // A word longer than any line: it wraps inside the word.
                          "Respuesta no reconocida: eyJhY3Rpb24iOiJjb25zdWx0YV9hcnRpY3Vsb3MiLCJkY"
                          + "l9ob3N0IjoiU1JWIiwic3VjdXJzYWwiOiJjZW50cm8ifQ"]
        const titulos = ["Error en la consulta de artículos", "Error en la consulta de extras",
                         "Error en la consulta de salsas", "Error en la consulta de picores",
                         "Error al cargar los artículos", "Error al cargar los extras",
                         "Error al cargar las salsas", "Error al cargar los picores",
                         "Error al comparar imagenes de articulos",
                         "Error al comparar imagenes de familias",
                         "Error al descargar imagenes de articulos",
                         "Error al descargar imagenes de familias", "Error al guardar la comanda"]
        for (let i = 0; i < titulos.length; ++i)
            d.push({ tag: titulos[i], title: titulos[i], content: detalles[i % detalles.length],
                     actions: ok })
        // A detail far longer than half of any screen: a server's whole error page.
        d.push({ tag: "detalle larguísimo", title: "Error al guardar la comanda",
                 content: (root.largo + " ").repeat(40), actions: ok, scrolls: true })
        for (const t of ["Termina de añadir artículos a la lista", "Agrega artículos a la lista",
                         "Te falta 1 salsa de escoger", "Te faltan 2 salsas de escoger"])
            d.push({ tag: t, title: t, titleSize: 22, actions: grande })
        d.push({ tag: "guardar pedido", title: "Hubo un problema al guardar tu pedido",
                 titleSize: 18, actions: [{ text: "Reintentar", primary: true, fontSize: 17 },
                                          { text: "Volver al Inicio", primary: true,
                                            fontSize: 17 }] })
        d.push({ tag: "porciones", title: "Elige el número de porciones para esta salsa",
                 titleSize: 20, choices: ["1 salsa Salsa Verde Tatemada", "2 salsas Salsa Verde Tatemada"],
                 choiceSize: 18, actions: [{ text: "Cancelar", destructive: true, fontSize: 15 }] })
        return d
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

    function find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = root.find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Every text item below `item` that shows a text.
    function texts(item) {
        let found = []
        if (item.visible && item.truncated !== undefined && item.text && item.text.length > 0)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(root.texts(item.children[i]))
        return found
    }

    // The Flickable a text scrolls in, if any.
    function scroller(item, panel) {
        for (let p = item.parent; p && p !== panel; p = p.parent)
            if (p.contentHeight !== undefined && p.flickableDirection !== undefined)
                return p
        return null
    }

    function inside(item, box, slack) {
        const r = item.mapToItem(box, 0, 0)
        return r.x >= -slack && r.y >= -slack && r.x + item.width <= box.width + slack
            && r.y + item.height <= box.height + slack
    }

    TestCase {
        name: "DialogFit"
        when: windowShown

        function test_fits_data() {
            let rows = []
            for (const size of [[1280, 720], [1366, 768], [1920, 1080], [1080, 1920]])
                for (const d of root.dialogos)
                    rows.push({ tag: size[0] + "x" + size[1] + " " + d.tag, w: size[0],
                                h: size[1], d: d })
            return rows
        }

        function test_fits(row) {
            root.width = row.w
            root.height = row.h
            const d = row.d
            Probe.openSpec(d.title, d.content || "", d.titleSize || 0, d.actions,
                           d.choices || [], d.choiceSize || 0)
            tryVerify(() => root.topDialog() !== null)
            const dialog = root.topDialog()
            waitForRendering(dialog)
            const panel = root.find(dialog, "panel")
            verify(panel !== null)
            verify(root.inside(panel, root, 0.5), "the dialog is inside the screen")

            const shown = root.texts(panel)
            verify(shown.length >= 1 + d.actions.length)
            let scrolled = false
            for (const t of shown) {
                const what = row.tag + ": \"" + t.text.slice(0, 40) + "\""
                verify(!t.truncated, what + " is elided or cut")
                verify(t.paintedWidth <= t.width + 0.5, what + " is wider than its place")
                const flick = root.scroller(t, panel)
                if (flick) {
                    // It scrolls: its place is the scrolling area, which lies inside the dialog.
                    scrolled = scrolled || flick.contentHeight > flick.height + 0.5
                    verify(t.paintedHeight <= flick.contentHeight + 0.5, what)
                    verify(root.inside(flick, panel, 0.5), what + " scrolls outside the dialog")
                    verify(flick.height <= row.h / 2 + 0.5, what)
                    continue
                }
                verify(t.paintedHeight <= t.height + 0.5, what + " is taller than its place")
                verify(root.inside(t, panel, 0.5), what + " lies outside the dialog")
            }
            compare(scrolled, d.scrolls === true)

            const folder = Probe.shotsFolder()
            if (folder.length > 0)
                grabImage(root).save(folder + "/" + row.tag.replace(/[^A-Za-z0-9]+/g, "_") + ".png")
        }

        function cleanup() {
            const idRole = 257 // MensajesProvider::IdRole
            while (Probe.mensajes.count > 0)
                Probe.mensajes.press(Probe.mensajes.data(
                    Probe.mensajes.index(Probe.mensajes.count - 1, 0), idRole), 0)
        }
    }
}
