/*
 * Moves a data folder's whole menu out to a JSON file, or from such a file back in, with the
 * photos it names. run parses the command line, opens the data folder and hands the database and
 * the photo store to exporta or importa. An import goes in a fixed order: check everything, write
 * the new photos under temporary names, replace the catalogue, then move the photos in. The exit
 * status is 0 when done, 1 when the command could not be carried out or finished, and 2 when the
 * file or its photos were refused.
 */
#include "menucommand.h"

#include "menu/fotokiosco.h"
#include "menu/menufile.h"
#include "restaurantserver.h"
#include "store/photostore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdlib>

#include <cstdio>
#include <memory>

namespace MenuCommand {
namespace {

void say(FILE *to, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), to);
}

// Serves for failures of the work as well as for wrong arguments, and returns the exit status so
// that callers can end with it in one statement.
int usage(const QString &why)
{
    say(stderr, QStringLiteral("kiosk-server menu: %1").arg(why));
    say(stderr, QStringLiteral("usage: kiosk-server menu export [--data DIR] [--photos DIR] FILE|-\n"
                               "       kiosk-server menu import [--data DIR] [--photos DIR] FILE"));
    return 1;
}

QString carpetaDe(const PhotoStore &photos, const MenuFile::Foto &f)
{
    return photos.carpeta(f.familia ? PhotoStore::Tipo::Familia : PhotoStore::Tipo::Articulo);
}

// The read error is taken once before the menu is read and dropped, so the one checked afterwards
// belongs to this read. A menu that could not be read is never written out.
int exporta(Database &db, const PhotoStore &photos, const QString &archivo, const QString &fotos)
{
    (void)db.tomaErrorLectura();
    const MenuFile::Json carta = db.carta();
    if (const QString error = db.tomaErrorLectura(); !error.isEmpty())
        return usage(QStringLiteral("cannot read the menu: %1").arg(error));
    const QByteArray bytes = MenuFile::escribe(carta);
    if (archivo == QLatin1String("-")) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    } else {
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // export leaves an earlier file as it was.
        QSaveFile out(archivo);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            return usage(QStringLiteral("cannot write %1: %2").arg(archivo, out.errorString()));
    }
    if (fotos.isEmpty())
        return 0;
    if (!QDir().mkpath(fotos))
        return usage(QStringLiteral("cannot create %1").arg(fotos));
    int copiadas = 0;
    for (const MenuFile::Foto &f : MenuFile::fotos(carta)) {
        const QString origen = QDir(carpetaDe(photos, f)).filePath(f.archivo);
        const QString destino = QDir(fotos).filePath(f.archivo);
        if (!QFileInfo::exists(origen))
            continue; // named but never supplied: nothing to copy
        // QFile::copy refuses to overwrite, so a second export into the same folder would fail
        // without this.
        QFile::remove(destino);
        if (!QFile::copy(origen, destino))
            return usage(QStringLiteral("cannot copy %1 to %2").arg(origen, destino));
        ++copiadas;
    }
    // Goes to standard error because standard output may be carrying the JSON.
    say(stderr, QStringLiteral("%1 fotos copiadas en %2").arg(copiadas).arg(QDir::toNativeSeparators(fotos)));
    return 0;
}

// Makes the tail of a count: two codes give ": A1, A2", none gives nothing, so the summary reads
// "2: A1, A2" or just "0".
QString lista(const QStringList &codigos)
{
    return codigos.isEmpty() ? QString() : QStringLiteral(": ") + codigos.join(QStringLiteral(", "));
}

int importa(Database &db, PhotoStore &photos, const QString &archivo, const QString &fotos)
{
    const QFileInfo info(archivo);
    if (!info.isFile())
        return usage(QStringLiteral("%1 is not a file").arg(archivo));
    QList<MenuFile::Error> errores;
    MenuFile::Json carta;
    // The size is looked at first, so an oversized file is refused without being loaded.
    if (info.size() > MenuFile::kMaxBytes) {
        errores.append({QStringLiteral("/"), QStringLiteral("el archivo pesa más de 16 MiB")});
    } else {
        QFile in(archivo);
        if (!in.open(QIODevice::ReadOnly))
            return usage(QStringLiteral("cannot read %1: %2").arg(archivo, in.errorString()));
        // One byte past the limit is enough to show that the file grew after the size check, and
        // still bounds the memory used.
        errores = MenuFile::revisa(in.read(MenuFile::kMaxBytes + 1), &carta);
    }
    // Every photo the menu names, from --photos or else already in the data folder.
    QList<QPair<QString, QString>> copias; // origin, destination
    // The menu is searched for photos only once it has passed its own checks. Photo problems are
    // then gathered in the same list, so one run reports them all.
    if (errores.isEmpty()) {
        for (const MenuFile::Foto &f : MenuFile::fotos(carta)) {
            const QString actual = QDir(carpetaDe(photos, f)).filePath(f.archivo);
            const QString nueva = fotos.isEmpty() ? QString() : QDir(fotos).filePath(f.archivo);
            // A photo in --photos wins over the one already in place, and one missing there falls
            // back to it. Photos in place are checked but not queued, so they are not encoded
            // again.
            const QString origen = !nueva.isEmpty() && QFileInfo::exists(nueva) ? nueva : actual;
            const QString problema = MenuFile::revisaFoto(origen);
            if (!problema.isEmpty())
                errores.append({f.lugar, QStringLiteral("la foto %1: %2").arg(f.archivo, problema)});
            else if (origen != actual)
                copias.append({origen, actual});
        }
    }
    // Nothing of the import has been written up to here, so a refusal needs no cleaning up.
    if (!errores.isEmpty()) {
        say(stderr, QStringLiteral("%1: %2 errores; el menú no cambió.")
                        .arg(QDir::toNativeSeparators(archivo), QString::number(errores.size())));
        for (const MenuFile::Error &e : errores)
            say(stderr, QStringLiteral("  %1: %2").arg(e.lugar, e.texto));
        return 2;
    }

    // The photos are written whole beside their places, recorded in the catalogue's own
    // transaction, and then moved in: a run cut short anywhere leaves the old catalogue with the
    // old photos, or the new one whose photos the next start (or import) moves in.
    QList<FotoPendiente> pendientes;
    // Only for use until the catalogue has been replaced. After that the database's record of
    // pending photos relies on these files, and removing them would lose the new photos.
    const auto descarta = [&pendientes] {
        for (const FotoPendiente &f : pendientes)
            QFile::remove(f.nueva);
    };
    for (const auto &[origen, destino] : copias) {
        QFile in(origen);
        QSaveFile out(PhotoStore::nombreNuevo(destino));
        // Listed before it is written, so descarta also covers the photo that fails; removing a
        // file that does not exist does no harm.
        pendientes.append({out.fileName(), destino});
        // Each photo as kiosks should get it: upright, bounded, without its metadata.
        const auto foto = in.open(QIODevice::ReadOnly)
                              ? FotoKiosco::comoSeNombra(in.readAll(), destino)
                              : std::nullopt;
        // The order of the tests matters: foto is dereferenced only after it is known to hold a
        // picture.
        if (!foto || !out.open(QIODevice::WriteOnly) || out.write(*foto) != foto->size() ||
            !out.commit()) {
            descarta();
            return usage(QStringLiteral("cannot write %1").arg(out.fileName()));
        }
    }
    // For the tests of a run cut short: KIOSK_SERVER_CORTA_IMPORTACION is "catalogo" (before the
    // catalogue goes in) or the number of photos moved before the run ends.
    const QByteArray corte = qgetenv("KIOSK_SERVER_CORTA_IMPORTACION");
    // _Exit runs no destructors and flushes nothing, which comes close to a process killed at this
    // point.
    if (corte == "catalogo")
        std::_Exit(9);
    // Read before the replacement, since the old menu is needed for the summary of changes and is
    // gone afterwards.
    const MenuFile::Json antes = db.carta();
    QString error;
    if (!db.reemplazaCatalogo(carta, error, pendientes)) {
        descarta();
        return usage(QStringLiteral("the database refused the menu: %1").arg(error));
    }
    // With "2" in the variable the run ends when the callback is given 2. A failure here returns 1
    // although the new menu is already in, and the written photos are left for the later attempt.
    if (!photos.colocaPendientes(error, [&corte](int movidas) {
            if (!corte.isEmpty() && corte.toInt() == movidas)
                std::_Exit(9);
        }))
        return usage(QStringLiteral("the menu is in; its photos will be moved in at the next "
                                    "start: %1")
                         .arg(error));
    const MenuFile::Cambios c = MenuFile::compara(antes, carta);
    say(stdout, QStringLiteral("Menú importado: %1 platillos, %2 fotos nuevas o cambiadas.")
                    .arg(carta.at("platillos").size())
                    .arg(copias.size()));
    say(stdout, QStringLiteral("  Platillos nuevos: %1%2").arg(c.nuevos.size()).arg(lista(c.nuevos)));
    say(stdout, QStringLiteral("  Platillos quitados: %1%2").arg(c.quitados.size()).arg(lista(c.quitados)));
    say(stdout, QStringLiteral("  Platillos cambiados: %1%2").arg(c.cambiados.size()).arg(lista(c.cambiados)));
    return 0;
}

} // namespace

int run(const QStringList &arguments, const QString &defaultDataDir)
{
    QCommandLineParser parser;
    const QCommandLineOption data(QStringLiteral("data"), QStringLiteral("Data folder."),
                                  QStringLiteral("DIR"), defaultDataDir);
    const QCommandLineOption fotos(QStringLiteral("photos"), QStringLiteral("Photo folder."),
                                   QStringLiteral("DIR"));
    parser.addOptions({data, fotos});
    parser.addHelpOption();
    parser.setApplicationDescription(QStringLiteral(
        "kiosk-server menu export [--data DIR] [--photos DIR] FILE|-\n"
        "kiosk-server menu import [--data DIR] [--photos DIR] FILE\n\n"
        "Writes the data folder's whole menu into one JSON file (\"-\": standard\n"
        "output), or checks such a file and puts it in place of the menu in one\n"
        "transaction. --photos DIR copies the photos the menu names into DIR on export,\n"
        "and reads them from DIR on import. A file with errors is refused whole, each\n"
        "error printed with its place, with exit status 2."));
    // parse, unlike process, returns on a bad option instead of ending the program, so the error
    // is printed in this command's own form.
    if (!parser.parse(arguments))
        return usage(parser.errorText());
    // Answered before the arguments are counted, so --help works without an action or a file and
    // without opening the data folder.
    if (parser.isSet(QStringLiteral("help"))) {
        say(stdout, parser.helpText().trimmed());
        return 0;
    }
    const QStringList args = parser.positionalArguments(); // "menu", action, file
    // The count is tested first, which makes reading args[1] valid.
    if (args.size() != 3 || (args[1] != QLatin1String("export") && args[1] != QLatin1String("import")))
        return usage(QStringLiteral("expected export or import and one file"));
    Database db;
    std::unique_ptr<PhotoStore> photos;
    QString error;
    // Comes after all checks of the command line, so a mistyped command does not touch the data
    // folder. The photo store is dereferenced only once this has succeeded.
    if (!RestaurantServer::preparaDatos(parser.value(data), db, photos, error))
        return usage(error);
    return args[1] == QLatin1String("export") ? exporta(db, *photos, args[2], parser.value(fotos))
                                              : importa(db, *photos, args[2], parser.value(fotos));
}

} // namespace MenuCommand
