#pragma once

#include "pages/extrasmodel.h"
#include "pages/paginaorden.h"

#include <QHash>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

/// Tab 3 of the order screen: quantities of the extras offered for the composed dish, kept on the
/// shared extras records through the order, and for every unit of an extra named "Salsa Extra"
/// the sauce it is.
/// Each "Salsa Extra" has its own slots (one per allowed unit); a picker always shows its slot.
class ExtrasPage : public PaginaOrden {
    Q_OBJECT
    QML_NAMED_ELEMENT(ExtrasPageController)
    Q_PROPERTY(ExtrasModel *extras READ extrasModel CONSTANT)
    Q_PROPERTY(QStringList nombresSalsas READ nombresSalsas NOTIFY iniciada)
    Q_PROPERTY(bool vacio READ vacio NOTIFY iniciada)
public:
    explicit ExtrasPage(QObject *parent = nullptr);
    ExtrasPage(PaginaContexto contexto, QObject *parent = nullptr);

    [[nodiscard]] ExtrasModel *extrasModel() { return &m_modelo; }
    /// The pickers' choices: every sauce's current name, trimmed, in catalogue order.
    [[nodiscard]] QStringList nombresSalsas() const;
    [[nodiscard]] bool vacio() const;

    /// The sauce ids in the slots of the "Salsa Extra" at `fila` of extrasArticulo (empty for
    /// any other extra, or when the catalogue has no sauces).
    [[nodiscard]] QList<qint64> salsasExtraEscogidas(int fila) const;

    /// Plus of row `fila`: one more, up to `limite`.
    Q_INVOKABLE void agrega(int fila);
    /// Minus of row `fila`: one less, down to 0; a "Salsa Extra" unit's slot goes back to the
    /// first sauce.
    Q_INVOKABLE void quita(int fila);
    /// The picker of unit `unidad` (from 0) of the "Salsa Extra" at `fila` chose the sauce at
    /// `indiceSalsa` of salsasLista.
    Q_INVOKABLE void escogeSalsa(int fila, int unidad, int indiceSalsa);
    /// "Continuar": writes each chosen "Salsa Extra"'s sauce text and goes to the continue page.
    Q_INVOKABLE void continuar();
    /// "Regresar": every offered extra back to 0 and goes to the sauce page.
    Q_INVOKABLE void regresar();
    /// Sends the progress form the order screen built last.
    void guardarProceso();

signals:
    void iniciada();

protected:
    void alIniciar() override;

private:
    [[nodiscard]] QVariantList selecciones(int fila) const;
    [[nodiscard]] const extras *extra(int fila) const;
    /// Keeps the sauce text of the "Salsa Extra" at `fila` equal to what its pickers show, so the
    /// order gets it also when the customer swipes on instead of pressing "Continuar".
    void escribeSalsas(int fila);

    ExtrasModel m_modelo;
    std::optional<qint64> m_primeraSalsa; ///< id of the first sauce, absent without sauces
    QHash<qint64, int> m_posicionDeSalsa; ///< sauce id -> its first position in salsasLista
    QHash<int, QList<qint64>> m_slots;    ///< row of a "Salsa Extra" -> its slots
};
