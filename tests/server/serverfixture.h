#pragma once

#include "protocol/apihandler.h"
#include "store/database.h"
#include "store/photostore.h"
#include "sample/samplemenu.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <memory>

using Json = nlohmann::ordered_json;

/// A fresh data folder with the sample menu, its photos and an ApiHandler over them.
struct ServerFixture {
    QTemporaryDir dir;
    Database db;
    std::unique_ptr<PhotoStore> photos;
    std::unique_ptr<ApiHandler> api;

    ServerFixture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("kiosk.server.info=false"));
        QString error;
        if (!dir.isValid() || !db.open(databaseFile(), error) ||
            !db.cargaMenu(SampleMenu::menu(), error))
            qFatal("fixture: %s", qPrintable(error));
        photos = std::make_unique<PhotoStore>(db, photoDir());
        api = std::make_unique<ApiHandler>(db, *photos);
    }

    /// Drawing the photos takes a while: they are drawn once per test run into a folder that
    /// every fixture reads (no test changes them).
    static QString photoDir()
    {
        static QTemporaryDir drawn;
        static const bool ready = [] {
            Database scratch;
            QString error;
            PhotoStore store(scratch, drawn.path());
            return store.prepara(error) && store.dibujaFaltantes(SampleMenu::menu(), error) > 0;
        }();
        if (!ready)
            qFatal("fixture: cannot draw the sample photos");
        return drawn.path();
    }

    [[nodiscard]] QString databaseFile() const { return dir.filePath(QStringLiteral("db.sqlite")); }

    /// Sends a request body as JSON text from `client`, with the order's idempotency key.
    ApiReply send(const Json &body, const QString &client = QStringLiteral("10.0.0.7"),
                  const QByteArray &clave = {})
    {
        return api->handle(QByteArray::fromStdString(body.dump()), client, clave);
    }

    /// A request as the kiosk builds it: db_host, action, then the argument.
    static Json request(const char *action, const char *member = nullptr, Json value = nullptr)
    {
        Json body{{"db_host", "SAMPLEDB"}, {"action", action}};
        if (member)
            body[member] = std::move(value);
        return body;
    }

    static Json parse(const ApiReply &reply) { return Json::parse(reply.body.toStdString()); }

    /// The server started again on the same data folder.
    static void reopen(ServerFixture &f)
    {
        f.api.reset();
        f.photos.reset();
        f.db.close();
        QString error;
        if (!f.db.open(f.databaseFile(), error))
            qFatal("fixture: %s", qPrintable(error));
        f.photos = std::make_unique<PhotoStore>(f.db, photoDir());
        f.api = std::make_unique<ApiHandler>(f.db, *f.photos);
    }
};
