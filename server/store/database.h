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

#include <algorithm>
#include <functional>
#include <optional>

struct RegistrosMenu;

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
        QString aviso; ///< "RETIRADO" when it had left the menu; empty otherwise
    };
    QList<Extra> extras;
    QString aviso; ///< "AGOTADO" or "RETIRADO" when so at the order's arrival; empty otherwise
};

/// One stored order as the kitchen sees it.
struct PedidoCocina {
    qint64 pedido = 0;  ///< the stored order's id, never repeated
    qint64 numero = 0;  ///< the number the customer was given (see Numeracion)
    QDateTime fecha;
    QString cliente;
    qint64 total = 0;       ///< cents, at the menu's prices
    qint64 totalKiosco = 0; ///< cents, as the kiosk showed it
    QList<LineaCocina> lineas;
    bool omitido = false; ///< past the number of lines asked for: its lines were not read
    QString estado;        ///< "recibido", "listo" or "entregado"
    QDateTime listo;       ///< when the kitchen marked it ready; null before
    QDateTime entregado;   ///< when it was handed over; null before
    QDateTime anulado;     ///< when the back office voided it; null for a valid order
    QString motivo;        ///< why it was voided
};

/// A kiosk as the back office lists it. Times are local; null when never.
struct Terminal {
    QString cliente;      ///< the key its requests come under (its address)
    QString nombre;       ///< the back office's name for it; empty without one
    QDateTime primera;    ///< its first request seen
    QDateTime ultima;     ///< its latest request (to the minute)
    QDateTime ultimoPedido;
    QDateTime componiendo; ///< when its order in progress last changed; null without one
};

/// Which stored orders the back office's list shows.
struct BusquedaPedidos {
    std::optional<qint64> numero; ///< the number the customer was given
    QDate dia;                    ///< a local day; invalid for any
    int pagina = 0;               ///< 0 is the newest
    int porPagina = 60;
};

/// A terminal's own id as a kiosk sends it (X-Terminal-Id): 1 to 64 letters, digits, "-" or
/// "_". The per-terminal records (orders in progress, order keys, names) are keyed by it, or by
/// the terminal's address when it sends none.
inline constexpr qsizetype kMaxIdTerminal = 64;
[[nodiscard]] inline bool esIdTerminal(QStringView id)
{
    return !id.isEmpty() && id.size() <= kMaxIdTerminal && std::all_of(id.begin(), id.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    });
}

/// The outcome of storing an order.
struct ComandaGuardada {
    qint64 pedido = 0;
    qint64 numero = 0;     ///< the number the kiosk is answered with
    bool repetida = false; ///< a retry of the terminal's last order: nothing new was stored
};

/// An order stored earlier under the same idempotency key.
struct ComandaPrevia {
    qint64 pedido = 0;
    QString detalles; ///< the order text it was stored with
    qint64 numero = 0; ///< the number its customer was given
};

/// A photo file written beside its place (`nueva`), to take it (`destino`) once the catalogue
/// that names it is in.
struct FotoPendiente {
    QString nueva;
    QString destino;
};

/// How the numbers customers hear are given. Daily: from `inicio` again at the first order of
/// each service day, which starts at `hora` of the restaurant's clock. Continuous: the order's
/// id. Whatever the setting and its changes, a number is never given twice in a service day.
struct Numeracion {
    bool diaria = true;
    qint64 inicio = 1;
    QTime hora = QTime(4, 0);

    static constexpr qint64 kMaxInicio = 9999;
    /// The service day of a moment: the date of the restaurant's clock, the day before until
    /// `hora`.
    [[nodiscard]] QDate jornada(const QDateTime &cuando) const;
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
    /// transaction that also records the photos waiting to take their places (PhotoStore::
    /// colocaPendientes). Stored orders and orders in progress are not touched.
    bool reemplazaCatalogo(const Json &carta, QString &error, const QList<FotoPendiente> &fotos = {});
    /// The photos recorded with the catalogue and not yet in their places; nothing on failure.
    [[nodiscard]] std::optional<QList<FotoPendiente>> fotosPendientes();
    /// Every recorded photo is in its place.
    bool terminaFotos(QString &error);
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
    /// Why a catalogue read above failed since this was last asked (the first reason), or
    /// empty: their answers are then incomplete and must not be served.
    [[nodiscard]] QString tomaErrorLectura();

    /// How long an idempotency key keeps its order: a retry within it is answered with the
    /// order's number, and stores nothing.
    static constexpr qint64 kVigenciaClaveSegundos = 24 * 3600;

    /// The order the client stored under `clave` within kVigenciaClaveSegundos, in `previa`;
    /// false with a reason when the database fails.
    bool comandaPrevia(const QString &cliente, const QString &clave,
                       std::optional<ComandaPrevia> &previa, QString &error);
    /// Stores a checked order and its lines in one transaction, remembers it under the client's
    /// idempotency key `clave` (when not empty) and drops the client's order in progress.
    /// Nothing with a reason in `error` when the database fails.
    std::optional<ComandaGuardada> guardaComanda(const OrderCheck::Comanda &comanda,
                                                 const QString &detalles, const QString &cliente,
                                                 const QString &dbHost, QString &error,
                                                 const QString &clave = {});
    /// How order numbers are given now; a new data folder numbers daily, a folder from before
    /// daily numbers continuously.
    [[nodiscard]] Numeracion numeracion();
    bool guardaNumeracion(const Numeracion &n, QString &error);
    /// The clock orders are stamped with; the system's unless set (tests set it).
    void setReloj(std::function<QDateTime()> reloj) { m_reloj = std::move(reloj); }

    /// Keeps the client's order in progress.
    bool guardaProceso(const QString &cliente, const QString &detalles, QString &error);
    bool eliminaProceso(const QString &cliente, QString &error);
    [[nodiscard]] std::optional<QString> proceso(const QString &cliente);

    /// The newest orders first. With `maxRenglones`, the lines and extras of orders are read only
    /// until that many have been read (the newest order always whole); later orders come back
    /// marked `omitido`, without lines, so a page of them stays quick however large they are.
    [[nodiscard]] QList<PedidoCocina> pedidosRecientes(int limite, qsizetype maxRenglones = -1);
    /// One page of the orders that match, newest first, read as pedidosRecientes reads them;
    /// `total` counts every order that matches.
    [[nodiscard]] QList<PedidoCocina> buscaPedidos(const BusquedaPedidos &busqueda,
                                                   qsizetype maxRenglones, qint64 &total);
    /// The orders the kitchen has not handed over, received since `desde`, oldest first, at
    /// most `limite` of them; `mas` counts the others. Nothing when the database fails.
    [[nodiscard]] std::optional<QList<PedidoCocina>> pedidosAbiertos(const QDateTime &desde,
                                                                     int limite, qint64 &mas);
    /// One stored order with its lines; nothing when there is no such order.
    [[nodiscard]] std::optional<PedidoCocina> pedidoCocina(qint64 pedido);
    /// Moves an order from the state `desde` to `hacia`, stamped `cuando` and kept with the
    /// screen that did it: forward stamps the state's time, back to "recibido" clears them,
    /// back to "listo" keeps the time it was ready unless `llamaDeNuevo`. False when the order
    /// is not in `desde` (or a state is unknown); nothing when the database fails.
    [[nodiscard]] std::optional<bool> cambiaEstado(qint64 pedido, const QString &desde,
                                                   const QString &hacia, const QDateTime &cuando,
                                                   const QString &pantalla = {},
                                                   bool llamaDeNuevo = false);
    /// The orders ready or handed over since `desde`, the last changed first, without lines.
    [[nodiscard]] std::optional<QList<PedidoCocina>> pedidosDespachados(const QDateTime &desde,
                                                                        int limite);
    [[nodiscard]] qint64 cuentaPedidos();
    /// Voids an order: it leaves the sales and the kitchen's screens, and stays in the list with
    /// its reason. False when there is no such order or it was voided already.
    [[nodiscard]] std::optional<bool> anulaPedido(qint64 pedido, const QString &motivo,
                                                  const QDateTime &cuando);

    /// The names the back office gave the terminals, by address.
    [[nodiscard]] QHash<QString, QString> nombresTerminales();
    /// The addresses of the terminals that have ordered or mirrored lately, or have a name.
    [[nodiscard]] QStringList terminalesConocidas();
    /// Notes a request from a terminal: its first and latest. Written at most once a minute
    /// per terminal by the caller.
    bool vioTerminal(const QString &cliente, const QDateTime &cuando, QString &error);
    /// Every terminal that ever spoke to the server (or ordered, or has a name), by key.
    [[nodiscard]] QList<Terminal> terminales();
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
    bool revisaIntegridad(QString &error);
    void lee(QSqlQuery &q, const QString &sql);
    void revisaLectura(const QSqlQuery &q);
    bool migra(int desde, QString &error);
    bool restringePermisos(const QString &file, QString &error);
    bool guardaRetirados(const RegistrosMenu &antes, QString &error);

    [[nodiscard]] QDateTime ahora() const;

    QString m_connection;
    QSqlDatabase m_db;
    QString m_errorLectura;
    std::function<QDateTime()> m_reloj;
};
