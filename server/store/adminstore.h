#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class Database;

/// Sales of a range of days, from the stored orders that were not voided: what was charged, in
/// cents. The IVA of each order comes from the rate stored with it; orders stored before the
/// rate was kept with them are counted at the rate in force now (`sinTasa` says how many).
struct Ventas {
    struct Dia {
        QDate dia;
        qint64 pedidos = 0;
        qint64 importe = 0;
        qint64 listos = 0;          ///< orders whose ready time is known
        qint64 mediaSegundos = -1;  ///< received to ready, average; -1 without any
        qint64 p90Segundos = -1;    ///< received to ready, 90th percentile (nearest rank)
    };
    struct Hora {
        int hora = 0; ///< of the local day, 0 to 23
        qint64 pedidos = 0;
        qint64 importe = 0;
    };
    struct Terminal {
        QString cliente; ///< the terminal's client key
        qint64 pedidos = 0;
        qint64 importe = 0;
    };
    struct Anulado {
        qint64 pedido = 0;
        QDateTime fecha;
        QDateTime anulado;
        QString cliente;
        QString motivo;
        qint64 importe = 0;
    };
    struct Articulo {
        QString articulo;
        QString nombre; ///< as the latest order in the range stored it
        bool extra = false;
        qint64 cantidad = 0;
        qint64 importe = 0;
    };
    QList<Dia> dias; ///< every day of the range, oldest first, also those without orders
    QList<Articulo> articulos; ///< dishes, then extras, each by amount, largest first
    QList<Hora> horas;          ///< all 24 hours of the day
    QList<Terminal> terminales; ///< by amount, largest first
    QList<Anulado> anulados;    ///< oldest first; not in any figure above
    qint64 pedidos = 0;
    qint64 importe = 0;
    qint64 subtotal = 0; ///< importe without its IVA
    qint64 iva = 0;      ///< importe − subtotal
    qint64 sinTasa = 0;  ///< orders without a stored rate, counted at `tasaVigente`
    double tasaVigente = 0.0;
};

/// What the back office keeps in the restaurant's database: the password's hash, the sessions
/// (by the hash of their token) and the sales read from the stored orders. Works on the
/// Database's own connection, so it shares its transactions and its thread.
class AdminStore {
public:
    /// Whose sessions this store keeps: the back office's, or the kitchen display's (which may
    /// only change the state of orders).
    enum class Ambito { Oficina, Cocina };

    explicit AdminStore(Database &db, Ambito ambito = Ambito::Oficina);

    /// The stored password hash; empty when no password was ever set.
    [[nodiscard]] QByteArray hashClave();
    /// Stores a new password hash and ends every session, in one transaction.
    bool guardaClave(const QByteArray &hash, QString &error);

    /// The kitchen PIN's hash; empty when none was ever set.
    [[nodiscard]] QByteArray hashPinCocina();
    /// Stores a new kitchen PIN hash and ends every kitchen session, in one transaction.
    bool guardaPinCocina(const QByteArray &hash, QString &error);

    /// Sessions of this store's kind. Times are seconds since the epoch.
    bool abreSesion(const QByteArray &huella, qint64 ahora, QString &error);
    /// When the session was last used; nothing for an unknown one.
    [[nodiscard]] std::optional<qint64> usoSesion(const QByteArray &huella);
    bool tocaSesion(const QByteArray &huella, qint64 ahora);
    bool cierraSesion(const QByteArray &huella);
    /// Ends the sessions unused since `antes`; keeps at most `maximo` of the others, the most
    /// recently used.
    void podaSesiones(qint64 antes, int maximo);
    [[nodiscard]] qint64 cuentaSesiones();

    /// The sales of the local days from `desde` to `hasta`, both included.
    [[nodiscard]] std::optional<Ventas> ventas(QDate desde, QDate hasta);

private:
    [[nodiscard]] QString tabla() const;

    QSqlDatabase m_db;
    Ambito m_ambito;
};
