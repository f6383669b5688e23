#pragma once

#include "http/httpmessage.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class QObject;

class AdminStore;

/// Slows down the guessing of the password: each wrong password from a client address makes
/// its answer wait longer (doubling from a first wait up to a ceiling), and an address may have
/// one attempt in progress at a time. An address is forgotten a while after its last failure.
///
/// Many addresses guess as fast as one guesses slowly, so failures from all of them are counted
/// too: past `umbralGlobal`, each failure closes every address out until a wait has passed
/// (doubling from `primeraGlobalMs` up to `maximaGlobalMs`), and the count eases by one each
/// `alivioGlobalMs`; while past it, only one attempt at a time is let through from all
/// addresses. A cook's few mistypes stay far below it.
class Freno {
public:
    struct Opciones {
        int primeraMs = 1000;
        int maximaMs = 16000;
        qint64 olvidoMs = 15 * 60 * 1000;
        int umbralGlobal = 10;
        int primeraGlobalMs = 1000;
        int maximaGlobalMs = 10 * 60 * 1000;
        qint64 alivioGlobalMs = 60 * 60 * 1000;
    };
    explicit Freno(Opciones opciones) : m_opciones(opciones) {}

    /// Starts an attempt; false when the address has one in progress already.
    bool empieza(const QString &cliente);
    /// How long until any address may try again (0: now), after failures from many.
    [[nodiscard]] int esperaGlobal(qint64 ahoraMs) const;
    /// The attempt was wrong: how long to wait before answering it. `ahoraMs` is any
    /// monotonic clock.
    int fallo(const QString &cliente, qint64 ahoraMs);
    /// The attempt was right: the address starts afresh.
    void acierto(const QString &cliente);
    /// The attempt was answered.
    void termina(const QString &cliente);
    /// Wrong attempts in a row from the address.
    [[nodiscard]] int fallos(const QString &cliente, qint64 ahoraMs) const;
    /// Recent wrong attempts from all addresses, as the global brake counts them.
    [[nodiscard]] int fallosGlobales(qint64 ahoraMs) const;

private:
    struct Estado {
        int fallos = 0;
        qint64 ultimo = 0;
        bool enCurso = false;
    };
    void olvida(qint64 ahoraMs);
    /// The global count eased by the time passed since it was last eased.
    void alivia(qint64 ahoraMs);

    Opciones m_opciones;
    QHash<QString, Estado> m_clientes;
    int m_global = 0;
    qint64 m_globalDesde = 0; ///< when the global count was last eased
    qint64 m_globalHasta = 0; ///< no attempt is checked before this
    int m_enCurso = 0;        ///< attempts in progress from all addresses
};

/// The back office's sessions: a random token in a cookie, kept in the database only as its
/// hash, ended by logging out or after a time without use.
class Sesiones {
public:
    /// A session of this request.
    struct Sesion {
        QByteArray token;
        QByteArray csrf;
    };

    /// `cookie` names the cookie that carries the token.
    Sesiones(AdminStore &store, qint64 inactividadSegundos, QByteArray cookie = "sesion_admin");

    /// The session a Cookie header names, when it exists and has not lapsed; its last use
    /// becomes `ahora` (seconds since the epoch).
    [[nodiscard]] std::optional<Sesion> busca(const QByteArray &cookieHeader, qint64 ahora);
    /// A new session; nothing when it cannot be stored.
    [[nodiscard]] std::optional<Sesion> abre(qint64 ahora, QString &error);
    void cierra(const Sesion &sesion);

    /// The Set-Cookie values that start and end a session in the browser.
    [[nodiscard]] QByteArray setCookie(const QByteArray &token) const;
    [[nodiscard]] QByteArray borraCookie() const;

private:
    AdminStore &m_store;
    qint64 m_inactividad;
    QByteArray m_cookie;
};

/// A change must come from a page of this server: an Origin, when the browser sends one, must
/// be this server's, and a browser that says the request is cross-site is believed.
[[nodiscard]] bool mismoOrigen(const HttpRequest &request);

/// Checks a password or PIN against its hash beside the server's thread (Argon2id takes a good
/// part of a second on purpose), and calls `hecho` with the outcome on the thread of `contexto`,
/// unless `contexto` is gone by then.
void verificaAparte(QObject *contexto, const QByteArray &hash, const QByteArray &clave,
                    std::function<void(bool)> hecho);

/// Hashes a new password or PIN beside the server's thread, and calls `hecho` with the hash
/// (empty when hashing failed) on the thread of `contexto`, unless `contexto` is gone by then.
void hashAparte(QObject *contexto, const QByteArray &clave, std::function<void(QByteArray)> hecho);
