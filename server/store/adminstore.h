#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class Database;

/// Sales of a range of days, from the stored orders: what was charged, in cents.
struct Ventas {
    struct Dia {
        QDate dia;
        qint64 pedidos = 0;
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
    qint64 pedidos = 0;
    qint64 importe = 0;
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
