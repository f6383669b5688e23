pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtTest
import Kiosk
import StartupTest

// What a customer's touches do on the attract screen.
TestCase {
    id: test

    name: "CarouselPage"
    when: windowShown
    visible: true
    width: 800
    height: 600

    Component {
        id: pila
        StackView {
            id: stack
            property KioskServices servicios
            width: 800
            height: 600
            initialItem: CarouselPage {
                services: stack.servicios
                controller: CarouselPageController {
                    services: stack.servicios
                }
                navigation: stack
            }
        }
    }

    // The window's first moments: the page stands alone, its navigation stack comes later.
    Component {
        id: solaSinPila
        Item {
            id: ventana
            property KioskServices servicios
            property Item pila: null
            width: 800
            height: 600
            StackView {
                objectName: "pilaReal"
                anchors.fill: parent
            }
            CarouselPage {
                objectName: "carouselPage"
                width: 800
                height: 600
                services: ventana.servicios
                controller: CarouselPageController {
                    services: ventana.servicios
                }
                navigation: ventana.pila
                cargaFotos: ventana.pila !== null
            }
        }
    }

    function abre(conexion, anuncios) {
        const stack = createTemporaryObject(pila, test, {
            servicios: StartupFixture.terminal(conexion, anuncios)
        })
        verify(stack)
        return stack
    }

    // A finger moving to the left in small steps.
    function arrastra(item, desde, hasta, y) {
        mousePress(item, desde, y)
        for (let x = desde - 20; x >= hasta; x -= 20)
            mouseMove(item, x, y, 5)
        mouseRelease(item, hasta, y)
    }

    function test_toqueDuranteLaCarga() {
        const stack = abre(false, 1)
        const page = stack.currentItem
        // Everything a touch asks for is there; only the connection is missing.
        tryVerify(() => page.controller.puedeIniciar, 10000)
        compare(page.controller.vista, CarouselPageController.Cargando)
        mouseClick(page)
        mouseClick(page, 20, 20)
        arrastra(page, 600, 300, 300)
        compare(stack.depth, 1)
        verify(findChild(page, "indicadorCarga").visible)
    }

    function test_toqueAbrePedido_data() {
        return [
            { tag: "carrusel", anuncios: 2, vista: CarouselPageController.Carrusel, y: 0.4 },
            { tag: "banda bajo el carrusel", anuncios: 2, vista: CarouselPageController.Carrusel,
              y: 0.93 },
            { tag: "respaldo", anuncios: 0, vista: CarouselPageController.Respaldo, y: 0.4 }
        ]
    }

    function test_toqueAbrePedido(data) {
        const stack = abre(true, data.anuncios)
        const page = stack.currentItem
        tryCompare(page.controller, "vista", data.vista, 10000)
        verify(!findChild(page, "indicadorCarga").visible)
        mouseClick(page, page.width / 2, page.height * data.y)
        compare(stack.depth, 2)
        verify(stack.currentItem !== page)
        verify(stack.currentItem.catalogo !== undefined)
    }

    // The attract view makes only the content it shows: nothing while loading, and on turning
    // to the carousel no fallback picture on the way (nor its decoding).
    function test_soloElContenidoQueSeMuestra_data() {
        return [
            { tag: "carrusel", anuncios: 2, vista: CarouselPageController.Carrusel,
              hechos: ["carrusel"] },
            { tag: "respaldo", anuncios: 0, vista: CarouselPageController.Respaldo,
              hechos: ["respaldo"] }
        ]
    }

    function test_soloElContenidoQueSeMuestra(data) {
        const stack = abre(true, data.anuncios)
        const page = stack.currentItem
        const host = findChild(page, "contenidoAtraccion")
        verify(host)
        compare(page.controller.vista, CarouselPageController.Cargando)
        compare(host.item, null)
        const hechos = []
        host.itemChanged.connect(() => { if (host.item) hechos.push(host.item.objectName) })
        tryCompare(page.controller, "vista", data.vista, 10000)
        wait(50)
        compare(hechos, data.hechos)
        compare(host.item.objectName, data.hechos[0])
    }

    // Before the stack is there the pictures wait, and a tap's order opens once the stack comes.
    function test_pedidoAntesDeLaPila() {
        const ventana = createTemporaryObject(solaSinPila, test, {
            servicios: StartupFixture.terminal(true, 2)
        })
        const page = findChild(ventana, "carouselPage")
        tryCompare(page.controller, "vista", CarouselPageController.Carrusel, 10000)
        verify(page.enCima)
        compare(findChild(page, "anuncio0").status, Image.Null)
        mouseClick(page, page.width / 2, page.height * 0.4)
        const pila = findChild(ventana, "pilaReal")
        compare(pila.depth, 0)
        pila.push(page)
        ventana.pila = pila
        compare(pila.depth, 2)
        verify(pila.currentItem.catalogo !== undefined)
        verify(!page.enCima)
        tryCompare(findChild(page, "anuncio0"), "status", Image.Ready)
    }

    function test_arrastreNoAbre() {
        const stack = abre(true, 2)
        const page = stack.currentItem
        tryCompare(page.controller, "vista", CarouselPageController.Carrusel, 10000)
        const carrusel = findChild(page, "carrusel")
        verify(carrusel)
        compare(carrusel.offset, 0)
        arrastra(page, 700, 200, 300)
        compare(stack.depth, 1)
        // The drag moved the carousel instead.
        verify(carrusel.offset !== 0 || carrusel.currentIndex !== 0)
    }

    function test_anunciosASuTamano() {
        const stack = abre(true, 2)
        const page = stack.currentItem
        tryCompare(page.controller, "vista", CarouselPageController.Carrusel, 10000)
        // A smaller picture keeps its size; a larger one shrinks to fit, keeping its shape.
        const chica = findChild(page, "anuncio0")
        tryCompare(chica, "status", Image.Ready)
        compare(chica.width, 320)
        compare(chica.height, 200)
        const grande = findChild(page, "anuncio1")
        tryCompare(grande, "status", Image.Ready)
        const carrusel = findChild(page, "carrusel")
        compare(grande.width, carrusel.width)
        fuzzyCompare(grande.height, carrusel.width / 2, 1)
    }
}
