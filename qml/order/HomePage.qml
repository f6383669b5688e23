pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The order screen: the order panel on the left, the five tabs on the right (0 families, 1 dish,
// 2 sauces, 3 extras, 4 continue) with the default horizontal swipe. Tabs 1 to 4 show only
// while they are the current tab.
//
// How the tab pages meet this screen: tabs 1 to 4 are PlatilloPage, SalsaPage, ExtrasPage and
// ContinuarPage. The dish and sauce pages are made once, ahead, a moment after the screen has
// opened (or when their tab first comes into view, if sooner), and kept: hidden while another tab
// is in view, shown again (after the tab listener has run) when theirs comes back, each visit
// starting afresh from the order. The extras and continue pages are created afresh when their tab
// comes into view and destroyed when it leaves. Each gets `home` (the HomePageController below), `services` and
// `navigation`. A page's controller changes the order through `home.pedido` (whose signals the
// panel follows), moves with `home.tabController`, and opens the confirmation page through
// `home.abrirTerminar` (acts once).
Page {
    id: root

    required property KioskServices services
    required property StackView navigation
    required property var catalogo

    readonly property real sw: root.Window.width > 0 ? root.Window.width : root.width
    readonly property real sh: root.Window.height > 0 ? root.Window.height : root.height

    background: Rectangle { color: AppTheme.pageBackground }

    HomePageController {
        id: controller
        objectName: "home"
        services: root.services
        catalogo: root.catalogo
        // The cards' photo height (PaginaFamilias, PlatilloPage): their thumbnails' size.
        altoFoto: root.sh * 0.15

        onTerminarSolicitado: (total, detalles) => root.navigation.push(terminar, {
            services: root.services,
            navigation: root.navigation,
            total: total,
            detalles: detalles
        })
        onCerrarSolicitado: root.navigation.pop()
    }

    Component {
        id: terminar
        TerminarPage {}
    }
    Component {
        id: platillo
        PlatilloPage {
            home: controller
            services: root.services
            navigation: root.navigation
        }
    }
    Component {
        id: salsa
        SalsaPage {
            home: controller
            services: root.services
            navigation: root.navigation
        }
    }
    Component {
        id: extras
        ExtrasPage {
            home: controller
            services: root.services
            navigation: root.navigation
        }
    }
    Component {
        id: continuar
        ContinuarPage {
            home: controller
            services: root.services
            navigation: root.navigation
        }
    }

    SwipeView {
        id: tabs
        objectName: "tabs"
        x: panel.width
        width: root.width - panel.width
        height: root.height
        clip: true
        currentIndex: controller.tabActual
        onCurrentIndexChanged: {
            tabs.deslizaA(tabs.currentIndex)
            controller.tabController.animateTo(tabs.currentIndex)
        }

        // Where the strip of pages rests for tab `tab`.
        function posicion(tab) {
            return tab * (carril.width + carril.spacing)
        }

        // A change of tab slides the strip to the new page with an ease-out that takes its first
        // step at once: the new page comes into sight on the very frame after the touch (an
        // animation alone would show where it starts on that frame, and the list view's own move
        // starts at a crawl). A finger's swipe has already brought the page there.
        function deslizaA(tab) {
            const destino = tabs.posicion(tab)
            const desde = carril.contentX
            desliz.stop()
            if (carril.moving)
                return
            if (Math.abs(destino - desde) < 0.5) {
                carril.contentX = destino
                return
            }
            const primerPaso = 1 - Math.pow(1 - tabs.cuadroMs / tabs.deslizMs, 3)
            desliz.from = desde + (destino - desde) * primerPaso
            desliz.to = destino
            carril.contentX = desliz.from
            desliz.start()
        }
        readonly property int deslizMs: 250
        readonly property real cuadroMs: 1000 / 60

        NumberAnimation {
            id: desliz
            target: carril
            property: "contentX"
            duration: tabs.deslizMs - tabs.cuadroMs
            easing.type: Easing.OutCubic
        }

        // The controls library's strip of pages, except that a change of tab does not move it
        // (the slide above does) and a swipe changes the tab once the strip has settled on a page.
        contentItem: ListView {
            id: carril
            model: tabs.contentModel
            interactive: tabs.interactive
            focus: tabs.focus
            spacing: tabs.spacing
            orientation: tabs.orientation
            snapMode: ListView.SnapOneItem
            boundsBehavior: Flickable.StopAtBounds
            maximumFlickVelocity: 4 * tabs.width
            // A new size (the window's) keeps the current page in place.
            onWidthChanged: if (!desliz.running && !carril.moving)
                                carril.contentX = tabs.posicion(tabs.currentIndex)
            onMovementStarted: desliz.stop()
            onMovementEnded: {
                const tab = Math.round(carril.contentX / (carril.width + carril.spacing))
                if (tab !== tabs.currentIndex)
                    controller.tabController.animateTo(tab)
            }
        }

        PaginaFamilias {
            home: controller
        }
        ComponentHost {
            active: controller.tabActual === 1
            keep: true
            preload: adelanto.platillo
            sourceComponent: platillo
        }
        ComponentHost {
            active: controller.tabActual === 2
            keep: true
            preload: adelanto.salsa
            sourceComponent: salsa
        }
        ComponentHost {
            active: controller.tabActual === 3
            sourceComponent: extras
        }
        ComponentHost {
            active: controller.tabActual === 4
            sourceComponent: continuar
        }
    }

    // The kept pages are made while the customer looks at the families, one at a time, a moment
    // after the screen's opening has settled, so that neither the opening nor a touch waits for
    // both.
    QtObject {
        id: adelanto
        property bool platillo: false
        property bool salsa: false
    }
    Timer {
        interval: 400
        running: !adelanto.salsa
        repeat: true
        onTriggered: {
            if (!adelanto.platillo)
                adelanto.platillo = true
            else
                adelanto.salsa = true
        }
    }

    PanelPedido {
        id: panel
        width: root.width * 0.25
        height: root.height
        home: controller
        sw: root.sw
        sh: root.sh
    }

}
