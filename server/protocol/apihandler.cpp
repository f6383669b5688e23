#include "protocol/apihandler.h"

#include "store/database.h"
#include "menu/ordercheck.h"
#include "protocol/ordertext.h"
#include "protocol/photolist.h"
#include "store/photostore.h"
#include "serverlog.h"

#include "platform/jsonlimits.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;

namespace {

QByteArray dump(const Json &json)
{
    return QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

ApiReply ok(const Json &json)
{
    return {200, dump(json)};
}

ApiReply serverError(const QString &reason)
{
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
    m_menu = m_db.indiceMenu();
    m_versionMenu = m_db.versionCatalogo();
}

const MenuIndex &ApiHandler::menu()
{
    // The catalogue may have been replaced since, by the back office or by an import.
    if (m_db.versionCatalogo() != m_versionMenu)
        recargaMenu();
    return m_menu;
}

ApiReply ApiHandler::badRequest(const QString &reason)
{
    return {400, dump(Json{{"error", reason.toStdString()}})};
}

ApiReply ApiHandler::handle(const QByteArray &body, const QString &cliente)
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
    const Json request = Json::parse(body.cbegin(), body.cend(), nullptr, false);
    if (request.is_discarded())
        return refuse(QStringLiteral("body is not valid JSON"));
    if (!request.is_object())
        return refuse(QStringLiteral("body is not a JSON object"));
    const auto action = stringMember(request, "action");
    if (!action)
        return refuse(QStringLiteral("\"action\" must be a string"));

    // "db_host" names the database the kiosk was configured with. It is recorded, never obeyed:
    // this server only ever uses the database it was started with.
    QString dbHost;
    if (const auto it = request.find("db_host"); it != request.end() && !it->is_null()) {
        if (!it->is_string())
            return refuse(QStringLiteral("\"db_host\" must be a string or null"));
        dbHost = QString::fromStdString(it->get<std::string>());
    }
    if (m_dbHosts.value(cliente, QStringLiteral("\x01")) != dbHost) {
        m_dbHosts.insert(cliente, dbHost);
        qCInfo(lcServer).noquote()
            << cliente << "names database"
            << (dbHost.isNull() ? QStringLiteral("(none)") : logText(dbHost, 40))
            << "- recorded only; this server uses its own database";
    }

    if (action->isEmpty())
        return {200, {}};
    if (*action == QLatin1String("consulta_articulos"))
        return ok(m_db.consultaArticulos());
    if (*action == QLatin1String("consulta_extras"))
        return ok(Json{{"extras", m_db.extras()}});
    if (*action == QLatin1String("consulta_salsas"))
        return ok(Json{{"salsas", m_db.salsas()}});
    if (*action == QLatin1String("consulta_picores"))
        return ok(Json{{"picores", m_db.picores()}});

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
        QList<OrderText::LineaFinal> lineas;
        QString error;
        std::optional<OrderCheck::Comanda> comanda;
        if (OrderText::parseFinal(*detalles, lineas, error))
            comanda = OrderCheck::revisa(menu(), lineas, error);
        if (!comanda)
            return refuse(QStringLiteral("bad order: ") + error);
        const auto guardada = m_db.guardaComanda(*comanda, *detalles, cliente, dbHost, error);
        if (!guardada)
            return serverError(error);
        if (guardada->repetida) {
            qCInfo(lcServer).noquote() << cliente << "sent order" << guardada->pedido
                                       << "again: answered with its number" << guardada->numero
                                       << "and nothing stored";
        } else {
            qCInfo(lcServer).noquote()
                << cliente << "order" << guardada->pedido << "stored as number" << guardada->numero
                << "with" << comanda->lineas.size() << "lines, total"
                << OrderCheck::dinero(comanda->total);
            if (comanda->diferencias() > 0)
                qCWarning(lcServer).noquote()
                    << cliente << "order" << guardada->pedido << "was priced"
                    << OrderCheck::dinero(comanda->totalKiosco) << "by the kiosk; the menu's"
                    << OrderCheck::dinero(comanda->total) << "stands (" << comanda->diferencias()
                    << "prices differ)";
            if (m_alGuardar)
                m_alGuardar(guardada->pedido);
        }
        // The kiosk shows the customer's number; the id stays the server's own.
        return ok(Json{{"pedido", std::to_string(guardada->numero)}});
    }

    return refuse(QStringLiteral("unknown action \"%1\"").arg(logText(*action, 40)));
}
