import QtQuick
import QtQuick.Controls.Basic
import Kiosk

// The order screen: the order panel on the left, the five tabs on the right (0 families, 1 dish,
// 2 sauces, 3 extras, 4 continue) with the default horizontal swipe. Tabs 1 to 4 exist only while they are the current tab.
//
// How the tab pages meet this screen: tabs 1 to 4 are PlatilloPage, SalsaPage, ExtrasPage and
// ContinuarPage, each created afresh when its tab comes into view (after the tab listener has run)
// and destroyed when it leaves. Each gets `home` (the HomePageController below), `services` and
// `navigation`. A page's controller changes `home.state()` in place, calls `home.redraw()` so the
// panel shows the change, moves with `home.tabController.animateTo(tab)`, mirrors with
// `Espejo::guardaProceso` and `home.detallesProceso`, and opens the confirmation page with
// `home.abrirTerminar(detalles)` (acts once). Also readable: `home.coloresPicor`,
// `home.numeroLineas`, `home.total`.
Page {
    id: root

    required property KioskServices services
    required property StackView navigation
    required property var catalogo

    readonly property real sw: root.Window.width > 0 ? root.Window.width : root.width
    readonly property real sh: root.Window.height > 0 ? root.Window.height : root.height

    background: Rectangle { color: AppTheme.pageBackground }

    HomePageController {
        id: pedido
        objectName: "home"
        services: root.services
        catalogo: root.catalogo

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
            home: pedido
            services: root.services
            navigation: root.navigation
        }
    }
    Component {
        id: salsa
        SalsaPage {
            home: pedido
            services: root.services
            navigation: root.navigation
        }
    }
    Component {
        id: extras
        ExtrasPage {
            home: pedido
            services: root.services
            navigation: root.navigation
        }
    }
    Component {
        id: continuar
        ContinuarPage {
            home: pedido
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
        currentIndex: pedido.tabActual
        onCurrentIndexChanged: pedido.tabController.animateTo(tabs.currentIndex)

        PaginaFamilias {
            home: pedido
        }
        Loader {
            active: pedido.tabActual === 1
            sourceComponent: platillo
        }
        Loader {
            active: pedido.tabActual === 2
            sourceComponent: salsa
        }
        Loader {
            active: pedido.tabActual === 3
            sourceComponent: extras
        }
        Loader {
            active: pedido.tabActual === 4
            sourceComponent: continuar
        }
    }

    PanelPedido {
        id: panel
        width: root.width * 0.25
        height: root.height
        home: pedido
        sw: root.sw
        sh: root.sh
    }

}
