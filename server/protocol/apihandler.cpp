#include "protocol/apihandler.h"

#include "store/database.h"
#include "menu/ordercheck.h"
#include "protocol/ordertext.h"
#include "protocol/photolist.h"
#include "store/photostore.h"
#include "serverlog.h"

#include "platform/jsonlimits.h"

#include <nlohmann/json.hpp>

#include <QSet>

using Json = nlohmann::ordered_json;

namespace {

/// Reads a request body as one JSON value and nothing else. A member named twice in one object
/// is refused: the JSON library would keep the last, while a reader of the log or of the text
/// would take the first.
std::optional<Json> parseEstricto(const QByteArray &body, QString &why)
{
    if (body.contains('\0')) {
        why = QStringLiteral("body holds a NUL byte");
        return std::nullopt;
    }
    QList<QSet<std::string>> abiertos;
    bool repetido = false;
    std::string cual;
    const Json::parser_callback_t vigila = [&](int, Json::parse_event_t evento, Json &valor) {
        if (evento == Json::parse_event_t::object_start)
            abiertos.append(QSet<std::string>());
        else if (evento == Json::parse_event_t::object_end && !abiertos.isEmpty())
            abiertos.removeLast();
        else if (evento == Json::parse_event_t::key && !abiertos.isEmpty() && valor.is_string()) {
            const std::string &nombre = valor.get_ref<const std::string &>();
            if (abiertos.last().contains(nombre) && !repetido) {
                repetido = true;
                cual = nombre;
            }
            abiertos.last().insert(nombre);
        }
        return true;
    };
    Json request = Json::parse(body.cbegin(), body.cend(), vigila, false);
    if (request.is_discarded()) {
        why = QStringLiteral("body is not valid JSON");
        return std::nullopt;
    }
    if (repetido) {
        why = QStringLiteral("member \"%1\" given twice").arg(logText(QString::fromStdString(cual), 40));
        return std::nullopt;
    }
    return request;
}

/// Text the server keeps and logs: at most `bytes` bytes of UTF-8 without control characters.
bool textoImprimible(const QString &text, qsizetype bytes)
{
    if (text.toUtf8().size() > bytes)
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.isPrint() || c.isSurrogate();
    });
}

/// The Idempotency-Key header's value: a Structured Field string ("...") or a bare token, of
/// 1 to 255 visible ASCII characters; null when absent, and nothing when malformed.
std::optional<QByteArray> claveIdempotencia(const QByteArray &header)
{
    if (header.isNull())
        return QByteArray();
    QByteArray clave = header;
    if (clave.size() >= 2 && clave.startsWith('"') && clave.endsWith('"'))
        clave = clave.mid(1, clave.size() - 2);
    if (clave.isEmpty() || clave.size() > ApiHandler::kMaxClave)
        return std::nullopt;
    for (char c : clave)
        if (c < 0x21 || c > 0x7e || c == '"' || c == '\\')
            return std::nullopt;
    return clave;
}

QByteArray dump(const Json &json)
{
    // Text that is not valid UTF-8 gets replacement characters; with the library's default
    // setting, dump would throw instead.
    return QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

ApiReply ok(const Json &json)
{
    return {200, dump(json)};
}

ApiReply serverError(const QString &reason)
{
    // The database's own reason goes to the log only; the client gets a fixed text.
    qCCritical(lcServer).noquote() << "database error:" << reason;
    return {500, dump(Json{{"error", "database error"}})};
}

/// A member that must be a JSON string; nothing when missing or of another type.
std::optional<QString> stringMember(const Json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

ApiHandler::ApiHandler(Database &db, PhotoStore &photos)
    : m_db(db), m_photos(photos), m_menu(db.indiceMenu()), m_versionMenu(db.versionCatalogo())
{
}

void ApiHandler::recargaMenu()
{
    // Index and version are renewed together, since `menu()` judges the index by the version
    // stored beside it.
    m_menu = m_db.indiceMenu();
    m_versionMenu = m_db.versionCatalogo();
}

// Asks the database for the catalogue version on each call and rebuilds the index only when it
// differs. A rebuild replaces what the returned reference shows, so pointers taken from the index
// must not be kept for a later call.
const MenuIndex &ApiHandler::menu()
{
    // The catalogue may have been replaced since, by the back office or by an import.
    if (m_db.versionCatalogo() != m_versionMenu)
        recargaMenu();
    return m_menu;
}

void ApiHandler::anotaTerminal(const QString &cliente)
{
    // The back office's list of terminals shows each one's latest request to the minute: one
    // write a minute per terminal, however often it asks.
    const QDateTime ahora = QDateTime::currentDateTime();
    const auto it = m_vistas.constFind(cliente);
    if (it != m_vistas.cend() && ahora.toSecsSinceEpoch() - *it < 60)
        return;
    if (m_vistas.size() > 10000)
        m_vistas.clear();
    m_vistas.insert(cliente, ahora.toSecsSinceEpoch());
    QString error;
    if (!m_db.vioTerminal(cliente, ahora, error))
        qCWarning(lcServer).noquote() << "cannot note terminal" << logText(cliente, 60) << ":" << error;
}

ApiReply ApiHandler::badRequest(const QString &reason)
{
    return {400, dump(Json{{"error", reason.toStdString()}})};
}

QString ApiHandler::claveCliente(const HttpRequest &request)
{
    // A kiosk names itself with a random id made once per installation; kiosks behind one
    // address (a NAT, a proxy) are then told apart. Without a usable id, the address names it.
    const QString id = QString::fromLatin1(request.header("x-terminal-id"));
    return esIdTerminal(id) ? id : clientAddress(request.peer);
}

ApiReply ApiHandler::handle(const HttpRequest &request)
{
    const QString cliente = claveCliente(request);
    const auto clave = claveIdempotencia(request.header("idempotency-key"));
    if (!clave) {
        qCWarning(lcServer).noquote() << cliente << "request refused: malformed Idempotency-Key";
        return badRequest(QStringLiteral("Idempotency-Key must be 1 to %1 visible characters")
                              .arg(kMaxClave));
    }
    return handle(request.body, cliente, *clave);
}

ApiReply ApiHandler::handle(const QByteArray &body, const QString &cliente, const QByteArray &clave)
{
    const auto refuse = [&cliente](const QString &reason) {
        qCWarning(lcServer).noquote() << cliente << "request refused:" << reason;
        return badRequest(reason);
    };
    if (body.size() > kMaxBody)
        return refuse(QStringLiteral("body larger than 1 MiB"));
    // The nesting is checked before anything is built: the JSON library copies nested values
    // recursively, and one deep request would take the whole server down.
    if (!JsonLimits::withinDepth(std::string_view(body.constData(), size_t(body.size()))))
        return refuse(QStringLiteral("body nested deeper than %1 levels").arg(JsonLimits::kMaxDepth));
    QString why;
    const std::optional<Json> parsed = parseEstricto(body, why);
    if (!parsed)
        return refuse(why);
    const Json &request = *parsed;
    if (!request.is_object())
        return refuse(QStringLiteral("body is not a JSON object"));
    const auto action = stringMember(request, "action");
    if (!action)
        return refuse(QStringLiteral("\"action\" must be a string"));
    anotaTerminal(cliente);

    // "db_host" names the database the kiosk was configured with. It is recorded, never obeyed:
    // this server only ever uses the database it was started with.
    QString dbHost;
    if (const auto it = request.find("db_host"); it != request.end() && !it->is_null()) {
        if (!it->is_string())
            return refuse(QStringLiteral("\"db_host\" must be a string or null"));
        dbHost = QString::fromStdString(it->get<std::string>());
        if (!textoImprimible(dbHost, kMaxDbHost))
            return refuse(QStringLiteral("\"db_host\" must be at most %1 bytes of printable text")
                              .arg(kMaxDbHost));
    }
    // Only the clients seen last are remembered, so many addresses cannot fill the memory.
    if (const QString *antes = m_dbHosts.object(cliente); !antes || *antes != dbHost) {
        m_dbHosts.insert(cliente, new QString(dbHost));
        qCInfo(lcServer).noquote()
            << cliente << "names database"
            << (dbHost.isNull() ? QStringLiteral("(none)") : logText(dbHost, 40))
            << "- recorded only; this server uses its own database";
    }

    if (action->isEmpty())
        return {200, {}};
    // A catalogue that could not be read whole is a failure, never a shorter menu.
    const auto catalogo = [this](const auto &lee) {
        (void)m_db.tomaErrorLectura();
        const Json answer = lee();
        const QString error = m_db.tomaErrorLectura();
        return error.isEmpty() ? ok(answer) : serverError(error);
    };
    if (*action == QLatin1String("consulta_articulos"))
        return catalogo([this] { return m_db.consultaArticulos(); });
    if (*action == QLatin1String("consulta_extras"))
        return catalogo([this] { return Json{{"extras", m_db.extras()}}; });
    if (*action == QLatin1String("consulta_salsas"))
        return catalogo([this] { return Json{{"salsas", m_db.salsas()}}; });
    if (*action == QLatin1String("consulta_picores"))
        return catalogo([this] { return Json{{"picores", m_db.picores()}}; });

    const bool articulos = *action == QLatin1String("compara_imagenes_articulos");
    if (articulos || *action == QLatin1String("compara_imagenes_familias")) {
        const auto archivos = stringMember(request, "archivos");
        if (!archivos)
            return refuse(QStringLiteral("\"archivos\" must be a string"));
        QList<PhotoList::Entrada> entradas;
        QString error;
        if (!PhotoList::parse(*archivos, entradas, error))
            return refuse(QStringLiteral("bad photo list: ") + error);
        const auto tipo = articulos ? PhotoStore::Tipo::Articulo : PhotoStore::Tipo::Familia;
        Json imagenes = Json::array();
        for (const auto &f : PhotoList::porEnviar(m_photos.fotos(tipo), entradas)) {
            const Json nombre = f.nombre.toStdString();
            imagenes.push_back({{"foto", f.foto},
                                {"articulo", articulos ? nombre : Json(nullptr)},
                                {"familia", articulos ? Json(nullptr) : nombre},
                                {"extension", f.extension.toStdString()}});
        }
        qCInfo(lcServer).noquote()
            << cliente << "holds" << entradas.size() << (articulos ? "dish" : "family")
            << "photos; sending" << imagenes.size();
        return ok(Json{{"imagenes", imagenes}});
    }

    if (*action == QLatin1String("carga_imagen")) {
        const auto it = request.find("foto");
        if (it == request.end() || !it->is_number_integer())
            return refuse(QStringLiteral("\"foto\" must be an integer"));
        const auto bytes = m_photos.contenido(it->get<qint64>());
        if (!bytes)
            return ok(Json(nullptr));
        return ok(Json(bytes->toBase64().toStdString()));
    }

    if (*action == QLatin1String("guarda_proceso")) {
        const auto detalles = stringMember(request, "detalles");
        if (!detalles)
            return refuse(QStringLiteral("\"detalles\" must be a string"));
        if (detalles->size() > kMaxTexto)
            return refuse(QStringLiteral("order text longer than %1 characters").arg(kMaxTexto));
        QList<OrderText::LineaProceso> lineas;
        QString error;
        if (!OrderText::parseProceso(*detalles, lineas, error) ||
            !OrderCheck::revisaProceso(menu(), lineas, error))
            return refuse(QStringLiteral("bad order in progress: ") + error);
        if (!m_db.guardaProceso(cliente, *detalles, error))
            return serverError(error);
        return ok(Json{{"guardado", true}});
    }

    if (*action == QLatin1String("elimina_proceso")) {
        QString error;
        if (!m_db.eliminaProceso(cliente, error))
            return serverError(error);
        return ok(Json{{"eliminado", true}});
    }

    if (*action == QLatin1String("guarda_comanda")) {
        const auto detalles = stringMember(request, "detalles");
        if (!detalles)
            return refuse(QStringLiteral("\"detalles\" must be a string"));
        QString error;
        // An order already stored under its key is answered before the menu is consulted: a
        // dish renamed meanwhile must not turn the customer's retry into a refusal.
        if (!clave.isEmpty()) {
            std::optional<ComandaPrevia> previa;
            if (!m_db.comandaPrevia(cliente, QString::fromLatin1(clave), previa, error))
                return serverError(error);
            if (previa && previa->detalles != *detalles) {
                qCWarning(lcServer).noquote() << cliente << "reused the key of order" << previa->pedido
                                              << "for another order: refused";
                return {422, dump(Json{{"error", "Idempotency-Key already used for another order"}})};
            }
            if (previa) {
                qCInfo(lcServer).noquote() << cliente << "sent order" << previa->pedido
                                           << "again: answered with its number" << previa->numero
                                           << "and nothing stored";
                return ok(Json{{"pedido", std::to_string(previa->numero)}});
            }
        }
        if (detalles->size() > kMaxTexto)
            return refuse(QStringLiteral("order text longer than %1 characters").arg(kMaxTexto));
        QList<OrderText::LineaFinal> lineas;
        std::optional<OrderCheck::Comanda> comanda;
        if (OrderText::parseFinal(*detalles, lineas, error))
            comanda = OrderCheck::revisa(menu(), lineas, error);
        if (!comanda)
            return refuse(QStringLiteral("bad order: ") + error);
        qsizetype renglones = comanda->lineas.size();
        for (const auto &l : comanda->lineas)
            renglones += l.extras.size();
        if (renglones > kMaxRenglones)
            return refuse(QStringLiteral("bad order: more than %1 lines and extras in all")
                              .arg(kMaxRenglones));
        const auto guardada =
            m_db.guardaComanda(*comanda, *detalles, cliente, dbHost, error, QString::fromLatin1(clave));
        if (!guardada)
            return serverError(error);
        qCInfo(lcServer).noquote()
            << cliente << "order" << guardada->pedido << "stored as number" << guardada->numero
            << "with" << comanda->lineas.size() << "lines, total" << OrderCheck::dinero(comanda->total);
        if (comanda->diferencias() > 0)
            qCWarning(lcServer).noquote()
                << cliente << "order" << guardada->pedido << "was priced"
                << OrderCheck::dinero(comanda->totalKiosco) << "by the kiosk; the menu's"
                << OrderCheck::dinero(comanda->total) << "stands (" << comanda->diferencias()
                << "prices differ)";
        if (m_alGuardar)
            m_alGuardar(guardada->pedido);
        // The kiosk shows the customer's number; the id stays the server's own.
        return ok(Json{{"pedido", std::to_string(guardada->numero)}});
    }

    return refuse(QStringLiteral("unknown action \"%1\"").arg(logText(*action, 40)));
}
