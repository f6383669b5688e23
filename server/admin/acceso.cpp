/*
 * Holds the access rules of the back office: the brake on password guessing, the sessions behind
 * the cookie, the same-origin test, and the password hashing done off the server's thread. An
 * attempt runs through esperaGlobal(), empieza(), the check, then fallo() or acierto(), and last
 * termina(), which alone frees the address. Freno lives in memory and counts milliseconds of a
 * monotonic clock; Sesiones keeps its state in AdminStore under the token's hash and counts epoch
 * seconds, so the two times must not be mixed.
 */
#include "admin/acceso.h"

#include "admin/formulario.h"
#include "admin/secreto.h"
#include "store/adminstore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace {

/// Sessions kept at most; the least recently used go first.
constexpr int kMaxSesiones = 100;
/// A session's last use is written when it is older than this, not on every page.
constexpr qint64 kToqueSegundos = 60;
/// Addresses remembered at most between clean-ups.
constexpr qsizetype kMaxClientes = 10000;

} // namespace

// Marks the address and counts the attempt in m_enCurso. Each true needs a termina() later, or the
// address stays shut out.
bool Freno::empieza(const QString &cliente)
{
    Estado &e = m_clientes[cliente];
    if (e.enCurso)
        return false;
    e.enCurso = true;
    ++m_enCurso;
    return true;
}

int Freno::esperaGlobal(qint64 ahoraMs) const
{
    const int espera = int(std::clamp<qint64>(m_globalHasta - ahoraMs, 0, m_opciones.maximaGlobalMs));
    // Once braked, one attempt at a time from all addresses: attempts let through together
    // would all be checked before the first failure closes the door again.
    if (espera == 0 && m_enCurso > 0 && fallosGlobales(ahoraMs) >= m_opciones.umbralGlobal)
        return m_opciones.primeraGlobalMs;
    return espera;
}

void Freno::alivia(qint64 ahoraMs)
{
    // Only whole periods are used up, and m_globalDesde moves by just those, so the remainder
    // still counts: with 5 failures and 2.5 periods gone, 3 failures are left and half a period is
    // carried over.
    const qint64 pasos = (ahoraMs - m_globalDesde) / std::max<qint64>(m_opciones.alivioGlobalMs, 1);
    if (m_global == 0 || pasos >= m_global) {
        m_global = 0;
        m_globalDesde = ahoraMs;
    } else if (pasos > 0) {
        m_global -= int(pasos);
        m_globalDesde += pasos * m_opciones.alivioGlobalMs;
    }
}

int Freno::fallosGlobales(qint64 ahoraMs) const
{
    // The same sum as alivia(), not stored, so that const callers see the eased count.
    const qint64 pasos = (ahoraMs - m_globalDesde) / std::max<qint64>(m_opciones.alivioGlobalMs, 1);
    return int(std::max<qint64>(0, m_global - pasos));
}

int Freno::fallo(const QString &cliente, qint64 ahoraMs)
{
    // The count stops where the wait reaches its ceiling, so that it eases back within hours
    // once the guessing stops.
    alivia(ahoraMs);
    // With the default options pasos ends at 10 (1000 << 10 passes 600000), so the count stops at
    // 21.
    int pasos = 0;
    while (pasos < 30 && (qint64(m_opciones.primeraGlobalMs) << pasos) < m_opciones.maximaGlobalMs)
        ++pasos;
    m_global = std::min(m_global + 1, m_opciones.umbralGlobal + pasos + 1);
    if (m_global > m_opciones.umbralGlobal) {
        // With the defaults, the count of 11 closes the door for 1 s, 12 for 2 s, and 21 for the
        // full 10 minutes.
        const qint64 espera = std::min<qint64>(
            qint64(m_opciones.primeraGlobalMs) << (m_global - m_opciones.umbralGlobal - 1),
            m_opciones.maximaGlobalMs);
        m_globalHasta = std::max(m_globalHasta, ahoraMs + espera);
    }

    Estado &e = m_clientes[cliente];
    if (e.fallos > 0 && ahoraMs - e.ultimo > m_opciones.olvidoMs)
        e.fallos = 0;
    e.fallos = std::min(e.fallos + 1, 30);
    e.ultimo = ahoraMs;
    // With the defaults 1, 2, 4, 8 and then 16 s; the cap on the shift keeps the product within 64
    // bits.
    const qint64 espera = qint64(m_opciones.primeraMs) << std::min(e.fallos - 1, 20);
    if (m_clientes.size() > kMaxClientes)
        olvida(ahoraMs);
    return int(std::min<qint64>(espera, m_opciones.maximaMs));
}

// Clears this address only: the global count stays, and termina() then erases the entry.
void Freno::acierto(const QString &cliente)
{
    Estado &e = m_clientes[cliente];
    e.fallos = 0;
}

void Freno::termina(const QString &cliente)
{
    const auto it = m_clientes.find(cliente);
    if (it == m_clientes.end())
        return;
    // Tested first so that a second call does not count the same attempt down twice.
    if (it->enCurso)
        --m_enCurso;
    it->enCurso = false;
    if (it->fallos == 0)
        m_clientes.erase(it);
}

int Freno::fallos(const QString &cliente, qint64 ahoraMs) const
{
    const Estado e = m_clientes.value(cliente);
    return ahoraMs - e.ultimo > m_opciones.olvidoMs ? 0 : e.fallos;
}

void Freno::olvida(qint64 ahoraMs)
{
    for (auto it = m_clientes.begin(); it != m_clientes.end();) {
        if (!it->enCurso && ahoraMs - it->ultimo > m_opciones.olvidoMs)
            it = m_clientes.erase(it);
        else
            ++it;
    }
}

Sesiones::Sesiones(AdminStore &store, qint64 inactividadSegundos, QByteArray cookie)
    : m_store(store), m_inactividad(inactividadSegundos), m_cookie(std::move(cookie))
{
}

std::optional<Sesiones::Sesion> Sesiones::busca(const QByteArray &cookieHeader, qint64 ahora)
{
    const QByteArray token = cookie(cookieHeader, m_cookie);
    if (!Secreto::pareceToken(token))
        return std::nullopt;
    const QByteArray huella = Secreto::huella(token);
    const auto usada = m_store.usoSesion(huella);
    if (!usada)
        return std::nullopt;
    // A last use more than a minute in the future, as after the clock is set back, ends the
    // session too; otherwise it would outlive its time without use.
    if (ahora - *usada > m_inactividad || ahora < *usada - kToqueSegundos) {
        m_store.cierraSesion(huella);
        return std::nullopt;
    }
    if (ahora - *usada >= kToqueSegundos)
        m_store.tocaSesion(huella, ahora);
    return Sesion{token, Secreto::csrf(token)};
}

std::optional<Sesiones::Sesion> Sesiones::abre(qint64 ahora, QString &error)
{
    const QByteArray token = Secreto::nuevoToken();
    if (token.isEmpty()) {
        error = QStringLiteral("no random source");
        return std::nullopt;
    }
    // Pruned to one below the limit first, so that the new session fits within it.
    m_store.podaSesiones(ahora - m_inactividad, kMaxSesiones - 1);
    if (!m_store.abreSesion(Secreto::huella(token), ahora, error))
        return std::nullopt;
    return Sesion{token, Secreto::csrf(token)};
}

void Sesiones::cierra(const Sesion &sesion)
{
    m_store.cierraSesion(Secreto::huella(sesion.token));
}

QByteArray Sesiones::setCookie(const QByteArray &token) const
{
    return m_cookie + '=' + token + "; HttpOnly; SameSite=Strict; Path=/";
}

QByteArray Sesiones::borraCookie() const
{
    // Same name and Path as in setCookie(), or the browser would keep the old cookie.
    return m_cookie + "=; HttpOnly; SameSite=Strict; Path=/; Max-Age=0";
}

bool mismoOrigen(const HttpRequest &request)
{
    const QByteArray sitio = request.header("sec-fetch-site").toLower();
    if (!sitio.isNull() && sitio != "same-origin" && sitio != "none")
        return false;
    const QByteArray origen = request.header("origin");
    // A missing Origin passes, while the literal "null" that browsers send for opaque origins
    // fails the comparison below.
    if (origen.isNull())
        return true;
    const QByteArray host = request.header("host");
    return !host.isEmpty() && origen.toLower() == "http://" + host.toLower();
}

void verificaAparte(QObject *contexto, const QByteArray &hash, const QByteArray &clave,
                    std::function<void(bool)> hecho)
{
    QPointer<QObject> vivo(contexto);
    QThreadPool::globalInstance()->start([vivo, hash, clave, hecho = std::move(hecho)] {
        const bool bien = Secreto::verifica(hash, clave);
        // Queued to qApp, so that vivo is tested and used on the main thread, where contexto must
        // live; a test on the worker could be outdated by the time hecho runs.
        QMetaObject::invokeMethod(
            qApp, [vivo, bien, hecho] {
                if (vivo)
                    hecho(bien);
            },
            Qt::QueuedConnection);
    });
}

void hashAparte(QObject *contexto, const QByteArray &clave, std::function<void(QByteArray)> hecho)
{
    QPointer<QObject> vivo(contexto);
    QThreadPool::globalInstance()->start([vivo, clave, hecho = std::move(hecho)] {
        const QByteArray hash = Secreto::hash(clave);
        QMetaObject::invokeMethod(
            qApp, [vivo, hash, hecho] {
                if (vivo)
                    hecho(hash);
            },
            Qt::QueuedConnection);
    });
}
