pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtTest
import Kiosk
import KioskTest

// The order screens as a customer meets them, found and touched through their accessible names:
// from the attract screen's touch through a family, a plain dish twice, "Enviar pedido", the
// number shown, and back; a double tap on "Enviar pedido" sends one order; cancel closes once.
Item {
    id: root
    width: 1920
    height: 1080

    // The kiosk's navigation stack with the real attract screen, which starts against the
    // scripted server and opens the order screen with what it loaded.
    StackView {
        id: stack
        anchors.fill: parent
        initialItem: CarouselPage {
            services: Prueba.services
            controller: CarouselPageController {
                services: Prueba.services
            }
            navigation: stack
        }
    }

    DialogLayer {
        anchors.fill: parent
        mensajes: Prueba.services.mensajes
    }

    TestCase {
        id: prueba
        name: "Pantallas"
        when: windowShown

        function ventana() {
            return root.Window.window
        }

        function hallar(nombre) {
            let item = null
            tryVerify(() => (item = Prueba.buscar(prueba.ventana(), nombre)) !== null, 5000,
                      "no aparece " + nombre)
            return item
        }

        // Waits until no page or tab is moving, so a touch lands where the control is drawn.
        function quieto() {
            tryVerify(() => !stack.busy, 5000, "la navegación no termina")
            const tabs = stack.currentItem ? findChild(stack.currentItem, "tabs") : null
            if (tabs)
                tryVerify(() => Math.abs(tabs.contentItem.contentX
                                         - tabs.currentIndex * (tabs.width + tabs.spacing)) < 1,
                          5000, "las pestañas no se detienen")
        }

        function tocar(nombre) {
            prueba.quieto()
            const item = prueba.hallar(nombre)
            mouseClick(item)
            return item
        }

        function home() {
            return findChild(stack.get(1), "home")
        }

        function abrirPedido() {
            const atraccion = stack.get(0)
            tryVerify(() => atraccion.controller.puedeIniciar
                            && atraccion.controller.vista !== CarouselPageController.Cargando,
                      10000, "el arranque no termina")
            prueba.tocar("Toca la pantalla para iniciar")
            prueba.quieto()
            compare(stack.depth, 2)
            compare(Prueba.rol(prueba.ventana(), "Pizzas"), Accessible.Button)
        }

        function elegirPizza() {
            prueba.tocar("Pizzas")
            prueba.hallar("Regresar")
            prueba.tocar("Pizza chica")
            tryCompare(prueba.home(), "tabActual", 4)
        }

        function cleanup() {
            stack.pop(null, StackView.Immediate)
            Prueba.olvidar()
            Prueba.respuestaComanda(200, "{\"pedido\":\" 42 \"}", false)
        }

        function test_pedidoCompleto() {
            prueba.abrirPedido()
            prueba.elegirPizza()
            prueba.hallar("Total: $45.50")
            prueba.tocar("Agregar algo más")
            tryCompare(prueba.home(), "tabActual", 0)
            prueba.elegirPizza()
            prueba.hallar("Pizza chica   x2")
            prueba.hallar("Subtotal: $78.45")
            prueba.hallar("IVA: $12.55")
            prueba.hallar("Total: $91.00")

            prueba.tocar("Enviar pedido")
            prueba.hallar("42")
            prueba.hallar("El total a pagar es de $91.00 pesos")
            compare(stack.depth, 3)
            compare(Prueba.detalles("guarda_comanda"), ["PZ12|2|45.5||Ç"])

            prueba.tocar("Volver al inicio")
            prueba.quieto()
            compare(stack.depth, 1)
            prueba.hallar("Toca la pantalla para iniciar")
        }

        function test_dobleToqueEnviaUnPedido() {
            prueba.abrirPedido()
            prueba.elegirPizza()
            prueba.quieto()
            const enviar = findChild(stack.currentItem, "enviarPedido")
            verify(enviar)
            // A touch, the click the system makes of it, and an assistive press: one order.
            mouseClick(enviar)
            mouseClick(enviar)
            verify(Prueba.presionarItem(enviar))
            verify(Prueba.presionarItem(enviar))
            compare(stack.depth, 3)
            prueba.hallar("42")
            compare(stack.depth, 3)
            compare(Prueba.pedidos("guarda_comanda"), 1)
            prueba.tocar("Volver al inicio")
            prueba.quieto()
            compare(stack.depth, 1)
        }

        // Below its last line the order list keeps room, so that "Ver más" never covers it.
        function test_espacioBajoLaLista() {
            prueba.abrirPedido()
            prueba.elegirPizza()
            prueba.quieto()
            const lista = findChild(stack.currentItem, "listaPedido")
            verify(lista !== null)
            tryVerify(() => lista.itemAtIndex(0) !== null, 5000, "la lista no tiene líneas")
            const pie = lista.footerItem
            verify(pie !== null, "la lista no tiene pie")
            compare(pie.height, 50)
            const linea = lista.itemAtIndex(0)
            compare(pie.y, linea.y + linea.height)
        }

        function test_botonesDeLinea() {
            prueba.abrirPedido()
            prueba.elegirPizza()
            prueba.tocar("Agregar")
            prueba.hallar("Pizza chica   x2")
            verify(Prueba.presionar(prueba.ventana(), "Agregar"))
            prueba.hallar("Pizza chica   x3")
            prueba.hallar("Total: $136.50")
            prueba.tocar("Quitar")
            prueba.hallar("Pizza chica   x2")
            // The fold arrow is found by what it does and to what.
            compare(Prueba.rol(prueba.ventana(), "Ver detalle Pizza chica"), Accessible.Button)
            prueba.tocar("Ver detalle Pizza chica")
            prueba.tocar("Quitar")
            prueba.tocar("Quitar")
            tryCompare(prueba.home(), "numeroLineas", 0)
            prueba.hallar("Total: $0.00")
        }

        function test_deslizar() {
            prueba.abrirPedido()
            prueba.tocar("Pizzas")
            prueba.quieto()
            const tabs = findChild(stack.currentItem, "tabs")
            // A swipe to the right goes back to the families, one to the left to the dish page.
            mouseDrag(tabs, 300, 600, 700, 0)
            tryCompare(prueba.home(), "tabActual", 0)
            prueba.quieto()
            mouseDrag(tabs, 1000, 600, -700, 0)
            tryCompare(prueba.home(), "tabActual", 1)
            prueba.hallar("Regresar")
        }

        // A change of tab moves the pages at once: the frame after the touch already shows the
        // new page coming in, and the slide ends with it in place. Back, it slides the other way.
        function test_deslizaEnSeguida() {
            prueba.abrirPedido()
            const tabs = findChild(stack.currentItem, "tabs")
            const paso = tabs.width + tabs.spacing
            prueba.home().tabController.animateTo(1)
            const x = tabs.contentItem.contentX
            verify(x > 0.1 * paso && x < 0.5 * paso, "la página nueva no entra en seguida: " + x)
            tryCompare(tabs.contentItem, "contentX", paso)
            prueba.hallar("Regresar")
            prueba.home().tabController.animateTo(0)
            const y = tabs.contentItem.contentX
            verify(y < 0.9 * paso && y > 0.5 * paso, "la vuelta no empieza en seguida: " + y)
            tryCompare(tabs.contentItem, "contentX", 0)
        }

        // The dish cards ask for their photos just after the page is first drawn: each card ends
        // up drawing its own dish's picture (the fixture gives every dish a different one).
        function test_fotosDePlatillos() {
            prueba.abrirPedido()
            prueba.tocar("Pizzas")
            const grid = findChild(stack.currentItem, "platillos")
            tryVerify(() => grid.itemAtIndex(0) !== null, 5000, "no hay tarjetas")
            const esperadas = [["Pizza chica", "pizza.png"], ["Tacos", "tacos.png"],
                               ["Alitas", "alitas.png"], ["Papas", "papas.png"],
                               ["Agua", "agua.png"]]
            compare(grid.count, esperadas.length)
            for (let i = 0; i < grid.count; ++i) {
                const tarjeta = grid.itemAtIndex(i).children[0]
                compare(tarjeta.nombre, esperadas[i][0])
                let foto = null
                for (let j = 0; j < tarjeta.children.length; ++j) {
                    if (tarjeta.children[j] instanceof Image)
                        foto = tarjeta.children[j]
                }
                verify(foto !== null, "la tarjeta no tiene imagen")
                tryVerify(() => String(foto.source).endsWith("/Imagenes_Platillos/"
                                                              + esperadas[i][1]),
                          5000, esperadas[i][0] + " muestra " + foto.source)
                tryCompare(foto, "status", Image.Ready)
            }
        }

        // The dish page is kept between visits: each family shows its own dishes (none, and the
        // logo, for an empty one), from the top, and a dish card still leads on each visit.
        function test_paginaDePlatillosConservada() {
            prueba.abrirPedido()
            const visitas = [["Pizzas", ["Pizza chica", "Tacos", "Alitas", "Papas", "Agua"]],
                             ["Postres", []],
                             ["Pizzas", ["Pizza chica", "Tacos", "Alitas", "Papas", "Agua"]]]
            let pagina = null
            for (const [familia, platillos] of visitas) {
                prueba.tocar(familia)
                tryCompare(prueba.home(), "tabActual", 1)
                const grid = findChild(stack.currentItem, "platillos")
                const esta = grid.parent.parent
                if (pagina !== null)
                    compare(esta, pagina, "la página de platillos se hizo de nuevo")
                pagina = esta
                tryVerify(() => esta.visible)
                compare(grid.count, platillos.length)
                tryCompare(grid, "visible", platillos.length > 0)
                compare(grid.contentY, grid.originY - grid.topMargin)
                for (let i = 0; i < platillos.length; ++i) {
                    tryVerify(() => grid.itemAtIndex(i) !== null, 5000, "no hay tarjeta " + i)
                    compare(grid.itemAtIndex(i).children[0].nombre, platillos[i])
                }
                if (platillos.length > 0)
                    grid.contentY = grid.originY + 50 // the next visit starts at the top anyway
                prueba.tocar("Regresar")
                tryCompare(prueba.home(), "tabActual", 0)
                verify(!esta.visible)
            }
            prueba.elegirPizza()
            tryCompare(prueba.home(), "numeroLineas", 1)
        }

        function test_fallaYReintenta() {
            Prueba.respuestaComanda(500, "", false)
            prueba.abrirPedido()
            prueba.elegirPizza()
            prueba.quieto()
            mouseClick(findChild(stack.currentItem, "enviarPedido"))
            // The detailed dialog lies over the retry dialog; the progress view stays behind.
            prueba.hallar("Error al guardar la comanda")
            prueba.tocar("OK")
            prueba.hallar("Hubo un problema al guardar tu pedido")
            Prueba.respuestaComanda(200, "{\"pedido\":\"7\"}", false)
            prueba.tocar("Reintentar")
            prueba.hallar("7")
            compare(Prueba.detalles("guarda_comanda"), ["PZ12|1|45.5||Ç", "PZ12|1|45.5||Ç"])
            prueba.tocar("Volver al inicio")
            prueba.quieto()
            compare(stack.depth, 1)
        }

        function test_progreso() {
            Prueba.respuestaComanda(200, "", true)
            prueba.abrirPedido()
            prueba.elegirPizza()
            prueba.quieto()
            mouseClick(findChild(stack.currentItem, "enviarPedido"))
            prueba.quieto()
            compare(stack.depth, 3)
            // While the order is being stored a touch does nothing.
            mouseClick(stack.currentItem)
            prueba.quieto()
            compare(stack.depth, 3)
            compare(Prueba.buscar(prueba.ventana(), "Volver al inicio"), null)
            compare(Prueba.buscar(prueba.ventana(), "Pedido enviado"), null)
        }

        function test_pedidoVacio() {
            prueba.abrirPedido()
            const enviar = findChild(stack.currentItem, "enviarPedido")
            mouseClick(enviar)
            prueba.hallar("Termina de añadir artículos a la lista")
            compare(stack.depth, 2)
            prueba.tocar("Aceptar")
            tryCompare(Prueba.services.mensajes, "count", 0)
        }

        function test_cancelarActuaUnaVez() {
            prueba.abrirPedido()
            prueba.elegirPizza()
            prueba.quieto()
            const cancelar = findChild(stack.currentItem, "cancelarPedido")
            mouseClick(cancelar)
            verify(Prueba.presionarItem(cancelar))
            mouseClick(cancelar)
            prueba.quieto()
            compare(stack.depth, 1)
            tryVerify(() => Prueba.pedidos("elimina_proceso") === 1, 5000, "elimina_proceso")
        }
    }
}
