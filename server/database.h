#pragma once

#include "ordertext.h"
#include "samplemenu.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

/// One line of a stored order as the kitchen sees it.
struct LineaCocina {
    qint64 cantidad = 0;
    QString nombre;
    double precio = 0.0;
    QString salsas; ///< "Salsa Verde ×2, Habanero"; empty without sauces
    struct Extra {
        qint64 cantidad = 0;
        QString nombre;
        double precio = 0.0;
        QString salsas;
    };
    QList<Extra> extras;
};

/// One stored order as the kitchen sees it.
struct PedidoCocina {
    qint64 pedido = 0;
    QDateTime fecha;
    QString cliente;
    double total = 0.0;
    QList<LineaCocina> lineas;
};

/// A photo known to the server: its id and where its file lives.
struct FotoRegistro {
    qint64 foto = 0;
    QString tipo; ///< "articulo" or "familia"
    QString nombre;
    QString extension;
};

/// The restaurant's SQLite database: the catalogue, the stored orders, the orders in progress and
/// the ids of the photos. One instance per connection, used from the thread that opened it.
class Database {
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    /// Opens (creating when needed) the database file; returns false with a reason in `error`.
    bool open(const QString &file, QString &error);
    void close();

    /// True when the catalogue is empty (a fresh database).
    [[nodiscard]] bool catalogoVacio();
    /// Loads a menu into an empty catalogue, in one transaction.
    bool cargaMenu(const SampleMenu::Menu &menu, QString &error);

    using Json = nlohmann::ordered_json;
    /// The catalogue in the member forms the kiosks read.
    [[nodiscard]] Json familias();
    [[nodiscard]] Json articulos();
    [[nodiscard]] Json extras();
    [[nodiscard]] Json salsas();
    [[nodiscard]] Json picores();
    [[nodiscard]] double tasaIVA();

    /// Stores an order and its lines in one transaction and drops the client's order in progress.
    /// Returns the new order number, or nothing with a reason in `error`.
    std::optional<qint64> guardaComanda(const QList<OrderText::LineaFinal> &lineas,
                                        const QString &detalles, const QString &cliente,
                                        const QString &dbHost, QString &error);
    bool guardaProceso(const QString &cliente, const QString &detalles, QString &error);
    bool eliminaProceso(const QString &cliente, QString &error);
    [[nodiscard]] std::optional<QString> proceso(const QString &cliente);

    /// The newest orders first.
    [[nodiscard]] QList<PedidoCocina> pedidosRecientes(int limite);
    [[nodiscard]] qint64 cuentaPedidos();
    [[nodiscard]] qint64 cuentaProcesos();

    /// The id of a photo file, registered on first sight. Ids never change or repeat.
    std::optional<qint64> registraFoto(const QString &tipo, const QString &nombre,
                                       const QString &extension);
    [[nodiscard]] std::optional<FotoRegistro> foto(qint64 id);

private:
    bool exec(const QString &sql, QString &error);
    bool creaEsquema(QString &error);
    QString nombresSalsas(const QList<qint64> &ids);

    QString m_connection;
    QSqlDatabase m_db;
};
