#pragma once

#include "order/homepage.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

/// Tab 1 of the order screen: the dishes of the chosen family. Choosing one fills the composed
/// line and moves on to the sauces, the extras or the continue page; "Regresar" goes back to the
/// families. It mirrors the order each time its tab comes into view: when it is made shown (as a
/// page made for one visit is), and each time `mostrada` turns true (as the order screen's kept
/// page is, which is made ahead and hidden while another tab is in view).
class PlatilloPage : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(PlatilloPageController)
    Q_PROPERTY(HomePage *home READ home WRITE setHome NOTIFY homeChanged)
    /// Whether the page's tab is in view. Hidden, the page takes no taps; shown again, it takes
    /// them again and mirrors the order.
    Q_PROPERTY(bool mostrada READ mostrada WRITE setMostrada NOTIFY mostradaChanged)
public:
    explicit PlatilloPage(QObject *parent = nullptr);
    /// A page shown at once on `home` (it mirrors the order as it starts).
    explicit PlatilloPage(HomePage *home, QObject *parent = nullptr);

    [[nodiscard]] HomePage *home() const { return m_home; }
    void setHome(HomePage *home);
    [[nodiscard]] bool mostrada() const { return m_mostrada; }
    void setMostrada(bool mostrada);

    /// Fills the composed line from dish `index` of the family and moves to the tab it leads to.
    /// Acts once: the page has left when a second touch arrives.
    Q_INVOKABLE void seleccionarPlatillo(int index);
    /// Clears the family's name and the composed line's article, then back to tab 0. Acts once.
    Q_INVOKABLE void regresar();
    /// Sends the progress form the order screen built when this tab came into view.
    void guardarProceso();

    /// The tab a dish leads to: 2 with sauces, else 3 with extras, else 4. Absent counts as 0.
    [[nodiscard]] static int tabSiguiente(const articulos &a);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void homeChanged();
    void mostradaChanged();

private:
    void iniciar();

    QPointer<HomePage> m_home;
    bool m_completa = false;
    bool m_iniciada = false;
    bool m_saliendo = false;
    bool m_mostrada = true;
};
