#pragma once

#include "pages/paginaorden.h"
#include "pages/salsasmodel.h"

#include <QColor>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

/// Tab 2 of the order screen: the customer spreads the dish's sauce portions over the sauces,
/// 1, 2 or 4 portions of one sauce at a time. The order keeps the choices (`salsasActuales`, and
/// the flags and portion suffixes of the shared sauce records), so they survive a visit to the
/// extras page; the page itself only counts them.
class SalsaPage : public PaginaOrden {
    Q_OBJECT
    QML_NAMED_ELEMENT(SalsaPageController)
    Q_PROPERTY(QString titulo READ titulo NOTIFY iniciada)
    Q_PROPERTY(int porcionesEscogidas READ porcionesEscogidas NOTIFY cuentaChanged)
    Q_PROPERTY(bool salsasCompletas READ salsasCompletas NOTIFY cuentaChanged)
    Q_PROPERTY(bool muestraSalsas READ muestraSalsas NOTIFY iniciada)
    Q_PROPERTY(int niveles READ niveles NOTIFY iniciada)
    Q_PROPERTY(QVariantList coloresPicor READ coloresPicor NOTIFY iniciada)
    Q_PROPERTY(SalsaGruposModel *grupos READ grupos CONSTANT)
    /// The sauce area in strips of cards, for a view that makes only what is in sight.
    Q_PROPERTY(SalsaFilasModel *filas READ filas CONSTANT)
    /// Cards to a full row of the sauce area (the view's width decides it).
    Q_PROPERTY(int porFila READ porFila WRITE setPorFila NOTIFY porFilaChanged)
public:
    explicit SalsaPage(QObject *parent = nullptr);
    SalsaPage(PaginaContexto contexto, QObject *parent = nullptr);

    /// N: the portions the composed dish takes (an absent count is 0).
    [[nodiscard]] qint64 numeroSalsas() const;
    [[nodiscard]] QString titulo() const;
    [[nodiscard]] int porcionesEscogidas() const { return static_cast<int>(m_porciones); }
    [[nodiscard]] bool salsasCompletas() const { return m_completas; }
    [[nodiscard]] bool muestraSalsas() const;
    [[nodiscard]] int niveles() const;
    [[nodiscard]] QVariantList coloresPicor() const;
    [[nodiscard]] SalsaGruposModel *grupos() { return &m_grupos; }
    [[nodiscard]] SalsaFilasModel *filas() { return m_grupos.filas(); }
    [[nodiscard]] int porFila() const { return m_grupos.porFila(); }
    void setPorFila(int porFila);

    /// A tap on the card of the sauce at `indice` of salsasLista: deselects a chosen sauce, or
    /// chooses it with 1 portion or with the portions picked in the dialog.
    Q_INVOKABLE void seleccionaSalsa(int indice);
    /// "Continuar": to the extras page once every portion is assigned, else the missing count.
    Q_INVOKABLE void continuar();
    /// "Regresar": clears the choice (suffixes, flags, salsasActuales) and goes to the dish page.
    Q_INVOKABLE void regresar();

    /// The portions dialog for `nombre` with `restantes` portions left: `done` gets 1, 2 or 4, or
    /// nothing when it was closed with "Cancelar".
    void escogePorciones(const QString &nombre, qint64 restantes,
                         std::function<void(std::optional<int>)> done);
    /// The missing-sauces dialog for `restantes` portions.
    void mensaje(qint64 restantes);
    /// Sends the progress form the order screen built last.
    void guardarProceso();

    /// The portions the dialog offers when the dish takes `n` and `restantes` are left.
    [[nodiscard]] static QList<int> porcionesOfrecidas(qint64 n, qint64 restantes);
    /// The title of the missing-sauces dialog.
    [[nodiscard]] static QString textoFaltantes(qint64 restantes);

signals:
    void iniciada();
    void cuentaChanged();
    void porFilaChanged();

protected:
    void alPreparar() override;
    void alIniciar() override;
    void alVolver() override;

private:
    void elige(int indice, int porciones);
    void deselecciona(int indice);
    /// The count of what the order holds, the cards' marks, and the mirroring: each visit.
    void entra();

    SalsaGruposModel m_grupos;
    /// The lists the groups were built from (shared, not copied): a kept page builds them again
    /// only for other lists.
    Lista<picores> m_picoresHechos;
    Lista<salsas> m_salsasHechas;
    bool m_preparada = false;
    qint64 m_porciones = 0;
    bool m_completas = false;
};
