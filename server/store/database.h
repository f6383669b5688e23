#pragma once

#include "menu/menuindex.h"
#include "menu/ordercheck.h"
#include "sample/samplemenu.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

/// One line of a stored order as the kitchen sees it. Amounts in cents; the kiosk's price is the
/// menu's unless the kiosk priced the line differently.
struct LineaCocina {
    qint64 cantidad = 0;
    QString nombre;
    qint64 precio = 0;
    qint64 precioKiosco = 0;
    QString salsas; ///< "Salsa Verde ×2, Habanero"; empty without sauces
    struct Extra {
        qint64 cantidad = 0;
        QString nombre;
        qint64 precio = 0;
        qint64 precioKiosco = 0;
        QString salsas;
    };
    QList<Extra> extras;
};

/// One stored order as the kitchen sees it.
struct PedidoCocina {
    qint64 pedido = 0;
    QDateTime fecha;
    QString cliente;
    qint64 total = 0;       ///< cents, at the menu's prices
    qint64 totalKiosco = 0; ///< cents, as the kiosk showed it
    QList<LineaCocina> lineas;
    bool omitido = false; ///< past the number of lines asked for: its lines were not read
    QString estado;        ///< "recibido", "listo" or "entregado"
    QDateTime listo;       ///< when the kitchen marked it ready; null before
    QDateTime entregado;   ///< when it was handed over; null before
};

/// The outcome of storing an order.
struct ComandaGuardada {
    qint64 pedido = 0;
    bool repetida = false; ///< a retry of the terminal's last order: nothing new was stored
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

    /// The name of this instance's Qt SQL connection.
    [[nodiscard]] QString connectionName() const { return m_connection; }

    /// Opens (creating when needed) the database file; returns false with a reason in `error`.
    bool open(const QString &file, QString &error);
    /// Opens an existing database file for reading only, beside a writer that opened it with
    /// open(): no schema step is run, and a file of another schema version is refused.
    bool abreLectura(const QString &file, QString &error);
    void close();

    /// True when the catalogue is empty (a fresh database).
    [[nodiscard]] bool catalogoVacio();
    /// Loads a menu into an empty catalogue, in one transaction. Refused when a code could not be
    /// written in an order text or a price is not an amount.
    bool cargaMenu(const SampleMenu::Menu &menu, QString &error);
    /// The catalogue as the order checks read it.
    [[nodiscard]] MenuIndex indiceMenu();

    using Json = nlohmann::ordered_json;
    /// The answer to "consulta_articulos", read in one transaction.
    [[nodiscard]] Json consultaArticulos();
    /// The whole catalogue as a menu file (see MenuFile).
    [[nodiscard]] Json carta();
    /// Replaces the whole catalogue with a menu that MenuFile::revisa accepted, in one
    /// transaction. Stored orders and orders in progress are not touched.
    bool reemplazaCatalogo(const Json &carta, QString &error);
    /// Grows each time the catalogue is replaced, also by another process on the same file.
    [[nodiscard]] qint64 versionCatalogo();
    /// The catalogue in the member forms the kiosks read.
    [[nodiscard]] Json familias();
    /// The dishes the kiosks are offered: sold-out ones only with `agotados`.
    [[nodiscard]] Json articulos(bool agotados = false);
    [[nodiscard]] Json extras();
    [[nodiscard]] Json salsas();
    [[nodiscard]] Json picores();
    [[nodiscard]] double tasaIVA();

    /// How long after an order the same terminal's identical order counts as a retry, when the
    /// terminal has mirrored nothing since: a kiosk whose answer was lost sends the same text
    /// again on "Reintentar", while a new customer's order is always preceded by its mirroring.
    static constexpr qint64 kVentanaReintentoSegundos = 300;

    /// Stores a checked order and its lines in one transaction and drops the client's order in
    /// progress; a retry (above) gets the number already given and stores nothing. Nothing with
    /// a reason in `error` when the database fails.
    std::optional<ComandaGuardada> guardaComanda(const OrderCheck::Comanda &comanda,
                                                 const QString &detalles, const QString &cliente,
                                                 const QString &dbHost, QString &error);
    /// Keeps the client's order in progress; it also ends the client's retry window.
    bool guardaProceso(const QString &cliente, const QString &detalles, QString &error);
    bool eliminaProceso(const QString &cliente, QString &error);
    [[nodiscard]] std::optional<QString> proceso(const QString &cliente);

    /// The newest orders first. With `maxRenglones`, the lines and extras of orders are read only
    /// until that many have been read (the newest order always whole); later orders come back
    /// marked `omitido`, without lines, so a page of them stays quick however large they are.
    [[nodiscard]] QList<PedidoCocina> pedidosRecientes(int limite, qsizetype maxRenglones = -1);
    /// The orders the kitchen has not handed over, received since `desde`, oldest first, at
    /// most `limite` of them; `mas` counts the others. Nothing when the database fails.
    [[nodiscard]] std::optional<QList<PedidoCocina>> pedidosAbiertos(const QDateTime &desde,
                                                                     int limite, qint64 &mas);
    /// One stored order with its lines; nothing when there is no such order.
    [[nodiscard]] std::optional<PedidoCocina> pedidoCocina(qint64 pedido);
    /// Moves an order from the state `desde` to `hacia` (one step forward, stamped `cuando`, or
    /// one step back, which clears the stamp). False when the order is not in `desde` (or the
    /// step is not one of those); nothing when the database fails.
    [[nodiscard]] std::optional<bool> cambiaEstado(qint64 pedido, const QString &desde,
                                                   const QString &hacia, const QDateTime &cuando);
    [[nodiscard]] qint64 cuentaPedidos();

    /// The names the back office gave the terminals, by address.
    [[nodiscard]] QHash<QString, QString> nombresTerminales();
    /// The addresses of the terminals that have ordered or mirrored lately, or have a name.
    [[nodiscard]] QStringList terminalesConocidas();
    /// Names a terminal; an empty name forgets it.
    bool nombraTerminal(const QString &direccion, const QString &nombre, QString &error);
    /// A setting of the restaurant, or `porDefecto` when it was never set.
    [[nodiscard]] QString ajuste(const QString &clave, const QString &porDefecto = {});
    bool guardaAjuste(const QString &clave, const QString &valor, QString &error);
    [[nodiscard]] qint64 cuentaProcesos();

    /// The ids of photo files (name, extension), each registered on first sight, in one
    /// transaction that writes only when a file is new. Ids never change or repeat.
    std::optional<QList<qint64>> registraFotos(const QString &tipo,
                                               const QList<QPair<QString, QString>> &archivos);
    [[nodiscard]] std::optional<FotoRegistro> foto(qint64 id);

private:
    bool exec(const QString &sql, QString &error);
    bool creaEsquema(QString &error);
    bool migra(int desde, QString &error);
    bool cambiaProceso(const QString &cliente, QSqlQuery &cambio, QString &error);
    bool restringePermisos(const QString &file, QString &error);

    QString m_connection;
    QSqlDatabase m_db;
};
