pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtTest
import Kiosk
import KioskTest

// A whole personalizado order through the real screens, touched as a customer would: a dish that
// takes 2 sauce portions with extras, one sauce with 2 portions, one extra and a "Salsa Extra"
// with its sauce, then "Enviar pedido" on the continue page.
Item {
    id: top
    width: 1920
    height: 1080

    StackView {
        id: stack
        anchors.fill: parent
    }
    DialogLayer {
        anchors.fill: parent
        mensajes: Prueba.services.mensajes
    }
    Component {
        id: pantalla
        HomePage {}
    }

    TestCase {
        name: "Personalizado"
        when: windowShown

        function buscar(nombre, dentro) {
            let item = null
            tryVerify(() => {
                item = Prueba.buscar(dentro || top.Window.window.contentItem, nombre)
                return item !== null
            }, 3000, "no control named \"" + nombre + "\"")
            return item
        }
        // Waits until no page or tab is moving, so a touch lands where the control is drawn.
        function quieto() {
            tryVerify(() => !stack.busy, 5000)
            const tabs = stack.currentItem ? findChild(stack.currentItem, "tabs") : null
            if (tabs)
                tryVerify(() => Math.abs(tabs.contentItem.contentX
                                         - tabs.currentIndex * (tabs.width + tabs.spacing)) < 1,
                          5000, "tabs still moving")
        }
        function toca(nombre, dentro) {
            quieto()
            const item = buscar(nombre, dentro)
            mouseClick(item)
            return item
        }
        function pagina(nombre) {
            let item = null
            tryVerify(() => {
                item = findChild(stack, nombre)
                return item !== null && item.visible
            }, 3000, "page " + nombre + " not shown")
            return item
        }

        function presiona(nombre, dentro) {
            verify(Prueba.presionar(buscar(nombre, dentro)), "no press action on " + nombre)
        }

        function cleanup() {
            stack.pop(null, StackView.Immediate)
            stack.clear(StackView.Immediate)
            Prueba.olvidar()
        }

        function test_pedidoPersonalizado() {
            stack.push(pantalla, {services: Prueba.services, navigation: stack,
                                  catalogo: Prueba.catalogo})
            toca("Alitas")
            toca("Alitas 10 piezas")

            // Sauces: 2 portions of one sauce through the portions dialog.
            const salsas = pagina("salsaPage")
            buscar("Elige tus salsas", salsas)
            toca("Mango habanero", salsas)
            buscar("1 salsa Mango habanero")
            toca("2 salsas Mango habanero")
            buscar("Mango habanero  x2", salsas)
            compare(Prueba.salsas(), ["BBQ", "Mango habanero  x2*", "Chipotle", "Diabla"])
            toca("Continuar", salsas)

            // Extras: one "Queso extra" (pressed as assistive technology does) and one
            // "Salsa Extra" whose picker is set to "Chipotle".
            const extras = pagina("extrasPage")
            verify(Prueba.presionar(buscar("Agregar Queso extra", extras)))
            buscar("$16", extras)
            buscar("x1", extras)
            toca("Agregar Salsa Extra", extras)
            const selector = toca("Salsa 1", extras)
            tryVerify(() => selector.popup.opened)
            toca("Chipotle")
            tryCompare(selector, "displayText", "Chipotle")
            toca("Continuar", extras)

            // Entering the continue page commits the line and mirrors exactly it.
            const continuar = pagina("continuarPage")
            tryVerify(() => Prueba.detalles("guarda_proceso")
                                  .indexOf("7|1|5,5,|40-1-;41-1-7,;Ç") >= 0,
                      5000)
            buscar("Subtotal: $133.19")
            buscar("IVA: $21.31")
            buscar("Total: $154.50")
            compare(Prueba.salsas(), ["BBQ", "Mango habanero", "Chipotle", "Diabla"])
            compare(Prueba.extras(), ["0/0/", "0/0/", "0/0/", "0/0/"])

            // "Enviar pedido" on the continue page, touched twice: one order reaches the server.
            const enviar = toca("Enviar pedido", continuar)
            mouseClick(enviar)
            tryVerify(() => Prueba.detalles("guarda_comanda").length === 1, 5000)
            compare(Prueba.detalles("guarda_comanda"),
                    ["AL10|1|129.0|5,5,|QS40-1-15.5-;SX41-1-10.0-7,;Ç"])
            buscar("57", stack.currentItem)
            buscar("El total a pagar es de $154.50 pesos", stack.currentItem)
            // Anything sent by the second touch left before this fence.
            Prueba.valla()
            tryVerify(() => Prueba.detalles("guarda_proceso").indexOf("valla") >= 0, 5000)
            compare(Prueba.detalles("guarda_comanda").length, 1)
        }

        // The same kind of order driven only through accessible press actions, as assistive
        // technology or an automated client does, with a return from the sauce page, two sauces of
        // one portion and a "Salsa Extra" unit taken away and added again.
        function test_soloAccesible() {
            stack.push(pantalla, {services: Prueba.services, navigation: stack,
                                  catalogo: Prueba.catalogo})
            presiona("Alitas")
            presiona("Alitas 10 piezas")
            let salsas = pagina("salsaPage")
            compare(Prueba.rol(buscar("Chipotle", salsas)), Accessible.Button)
            presiona("Chipotle", salsas)
            presiona("2 salsas Chipotle")
            presiona("Regresar", salsas)
            compare(Prueba.salsas(), ["BBQ", "Mango habanero", "Chipotle", "Diabla"])

            presiona("Alitas 10 piezas")
            salsas = pagina("salsaPage")
            // The heat bar is drawn in again on this second visit.
            const barra = findChild(salsas, "barraPicor")
            verify(barra.llenado < 1, "heat bar already full: " + barra.llenado)
            tryCompare(barra, "llenado", 1)
            presiona("Continuar", salsas)
            buscar("Te faltan 2 salsas de escoger")
            presiona("Aceptar")
            presiona("Mango habanero", salsas)
            presiona("1 salsa Mango habanero")
            presiona("BBQ", salsas)
            buscar("BBQ  x1", salsas)
            presiona("Continuar", salsas)

            const extras = pagina("extrasPage")
            presiona("Agregar Salsa Extra", extras)
            presiona("Agregar Salsa Extra", extras)
            presiona("Agregar Salsa Extra", extras) // limit 2
            buscar("x2", extras)
            buscar("$20", extras)
            presiona("Salsa 1", extras)
            presiona("Diabla")
            presiona("Salsa 2", extras)
            presiona("Chipotle")
            tryCompare(buscar("Salsa 2", extras), "displayText", "Chipotle")
            presiona("Quitar Salsa Extra", extras)
            presiona("Agregar Salsa Extra", extras)
            tryCompare(buscar("Salsa 1", extras), "displayText", "Diabla")
            // The choices show the sauces' current names: BBQ still carries its portion suffix.
            tryCompare(buscar("Salsa 2", extras), "displayText", "BBQ  x1")
            presiona("Agregar Papas", extras)
            presiona("Continuar", extras)

            const continuar = pagina("continuarPage")
            buscar("Total: $179.00")
            buscar("Subtotal: $154.31")
            buscar("IVA: $24.69")
            presiona("Enviar pedido", continuar)
            tryVerify(() => Prueba.detalles("guarda_comanda").length === 1, 5000)
            compare(Prueba.detalles("guarda_comanda"),
                    ["AL10|1|129.0|5,1,|SX41-2-10.0-9,1,;PA42-1-30.0-;Ç"])
            compare(Prueba.salsas(), ["BBQ", "Mango habanero", "Chipotle", "Diabla"])
            compare(Prueba.extras(), ["0/0/", "0/0/", "0/0/", "0/0/"])
        }

        // The "Salsa Extra" pickers of units added one after another, each after the page has
        // sat a moment: one picker per unit and no more, each offering every sauce by its name
        // and showing its unit's sauce.
        function test_selectoresDeUnidadesNuevas() {
            stack.push(pantalla, {services: Prueba.services, navigation: stack,
                                  catalogo: Prueba.catalogo})
            presiona("Alitas")
            presiona("Alitas 10 piezas")
            const salsas = pagina("salsaPage")
            presiona("Mango habanero", salsas)
            presiona("2 salsas Mango habanero")
            presiona("Continuar", salsas)
            const extras = pagina("extrasPage")
            const nombres = ["BBQ", "Mango habanero  x2", "Chipotle", "Diabla"]
            for (let unidades = 1; unidades <= 2; ++unidades) {
                wait(300)
                verify(Prueba.buscar(extras, "Salsa " + unidades) === null,
                       "a picker before its unit")
                presiona("Agregar Salsa Extra", extras)
                buscar("x" + unidades, extras)
                const selector = buscar("Salsa " + unidades, extras)
                verify(selector.visible)
                compare(selector.count, nombres.length)
                for (let i = 0; i < nombres.length; ++i)
                    compare(selector.textAt(i), nombres[i])
                // Opened at once, the popup stays open while the next unit's picker is made.
                presiona("Salsa " + unidades, extras)
                wait(300)
                verify(selector.popup.opened, "the popup closed by itself")
                presiona(nombres[unidades + 1])
                tryCompare(selector, "displayText", nombres[unidades + 1])
            }
            wait(300)
            verify(Prueba.buscar(extras, "Salsa 3") === null, "a picker beyond the units")
            presiona("Quitar Salsa Extra", extras)
            buscar("x1", extras)
            tryVerify(() => Prueba.buscar(extras, "Salsa 2") === null, 3000,
                      "the picker of a unit taken away")
            tryCompare(buscar("Salsa 1", extras), "displayText", "Chipotle")
            // The order given up: the catalogue's sauces and extras as they were.
            presiona("Cancelar pedido")
            tryVerify(() => Prueba.salsas().join() === "BBQ,Mango habanero,Chipotle,Diabla", 3000,
                      "sauces still chosen: " + Prueba.salsas())
            compare(Prueba.extras(), ["0/0/", "0/0/", "0/0/", "0/0/"])
        }
    }
}
