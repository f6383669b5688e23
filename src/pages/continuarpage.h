#pragma once

#include "pages/paginaorden.h"

#include <QtQml/qqmlregistration.h>

/// Tab 4 of the order screen, shown once the composed line is committed: add something more (back
/// to the families) or send the order. It mirrors the committed order when it is made.
class ContinuarPage : public PaginaOrden {
    Q_OBJECT
    QML_NAMED_ELEMENT(ContinuarPageController)
public:
    explicit ContinuarPage(QObject *parent = nullptr);
    ContinuarPage(PaginaContexto contexto, QObject *parent = nullptr);

    /// "Agregar algo más": back to the family page; the order stays as it is.
    Q_INVOKABLE void agregarAlgoMas();
    /// "Enviar pedido": the final form of the committed lines to the confirmation page, or the
    /// message when nothing is committed. Acts once.
    Q_INVOKABLE void terminar();
    /// The dialog "Agrega artículos a la lista".
    void mensaje();
    /// Builds the progress form of the committed lines only and sends it.
    void guardarProceso();

protected:
    void alIniciar() override;
};
