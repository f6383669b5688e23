#pragma once

#include "menu/ordercheck.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

class Database;

/// A stored order of the past: what the kiosk sent, when, and where the kitchen left it.
struct PedidoPasado {
    OrderCheck::Comanda comanda;
    QString detalles;
    QString cliente;
    QDateTime fecha;
    QString estado = QStringLiteral("entregado"); ///< "recibido", "listo" or "entregado"
    QDateTime listo;     ///< null before the kitchen marked it ready
    QDateTime entregado; ///< null before it was handed over
};

/// Writes many stored orders at once into the tables and columns guardaComanda fills, in
/// transactions of `porTransaccion` orders with statements prepared once: the years of a busy
/// restaurant, for benchmarks and tests. The kiosks' orders never come this way (no retry
/// window, no order in progress is touched).
class PedidosLote {
public:
    explicit PedidosLote(Database &db, int porTransaccion = 20000);
    /// Undoes the orders added since the last commit unless termina() was called.
    ~PedidosLote();
    PedidosLote(const PedidosLote &) = delete;
    PedidosLote &operator=(const PedidosLote &) = delete;

    /// Adds one order; its number is the next the database gives. False with a reason.
    bool agrega(const PedidoPasado &pedido, QString &error);
    /// Commits what is left.
    bool termina(QString &error);

private:
    bool empieza(QString &error);

    QSqlDatabase m_db;
    int m_porTransaccion;
    int m_enTransaccion = 0;
    bool m_abierta = false;
    QSqlQuery m_pedido;
    QSqlQuery m_linea;
    QSqlQuery m_extra;
};
