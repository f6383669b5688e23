/*
 * Keeps the photo folders for dishes and families in step with the database: it draws missing
 * pictures, lists and serves the files, and finishes photo switches left waiting. A photo is known
 * by its folder, base name and extension; fotos() registers what it finds and pairs each file with
 * an id, and contenido() goes back from an id to the path. New photos wait beside their
 * destination under the name nombreNuevo() gives until colocaPendientes() renames them. Pictures
 * are written through QSaveFile, so a failed write leaves the old file whole.
 */
#include "store/photostore.h"

#include "menu/fotokiosco.h"
#include "menu/menufile.h"
#include "store/database.h"
#include "sample/photopainter.h"
#include "sample/samplemenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>

namespace {

const QStringList kExtensiones = {QStringLiteral("png"), QStringLiteral("jpg"),
                                  QStringLiteral("jpeg"), QStringLiteral("gif")};

QString tipoTexto(PhotoStore::Tipo tipo)
{
    return tipo == PhotoStore::Tipo::Articulo ? QStringLiteral("articulo")
                                              : QStringLiteral("familia");
}

// The picture goes to a temporary file that becomes `path` only at commit(). This matters to
// dibujaFaltantes(), which takes any existing file as done and would never redraw a half-written
// one.
bool escribe(const QString &path, const Dibujo &dibujo, QString &error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !PhotoPainter::dibuja(dibujo).save(&file, "PNG") ||
        !file.commit()) {
        error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

PhotoStore::PhotoStore(Database &db, const QString &dataDir) : m_db(db), m_dir(dataDir) {}

QString PhotoStore::carpeta(Tipo tipo) const
{
    return QDir(m_dir).filePath(tipo == Tipo::Articulo ? QStringLiteral("fotos/platillos")
                                                       : QStringLiteral("fotos/familias"));
}

bool PhotoStore::prepara(QString &error)
{
    for (Tipo tipo : {Tipo::Articulo, Tipo::Familia}) {
        if (!QDir().mkpath(carpeta(tipo))) {
            error = QStringLiteral("cannot create %1").arg(carpeta(tipo));
            return false;
        }
    }
    return true;
}

int PhotoStore::tratalas()
{
    int tratadas = 0;
    for (Tipo tipo : {Tipo::Articulo, Tipo::Familia}) {
        const QDir dir(carpeta(tipo));
        for (const QFileInfo &info : dir.entryInfoList(QDir::Files)) {
            // The size is checked before reading, so an oversized file is never loaded into
            // memory.
            if (!FotoKiosco::formatoDe(info.fileName()) || info.size() > MenuFile::kMaxFotoBytes)
                continue;
            QFile in(info.filePath());
            const auto foto = in.open(QIODevice::ReadOnly)
                                  ? FotoKiosco::comoSeNombra(in.readAll(), info.fileName())
                                  : std::nullopt;
            // Building the QSaveFile touches nothing on disk; without a treated picture it is
            // never opened and the photo stays as it was.
            QSaveFile out(info.filePath());
            if (foto && out.open(QIODevice::WriteOnly) && out.write(*foto) == foto->size() &&
                out.commit())
                ++tratadas;
        }
    }
    return tratadas;
}

// Existing files are neither redrawn nor counted. The first failure returns -1 with the reason in
// `error`; photos already written stay, so a later call goes on with the rest.
int PhotoStore::dibujaFaltantes(const SampleMenu::Menu &menu, QString &error)
{
    int escritas = 0;
    const auto dibuja = [&](Tipo tipo, const QString &nombre, const Dibujo &dibujo) {
        const QString path =
            QDir(carpeta(tipo)).filePath(nombre + QLatin1Char('.') + SampleMenu::kExtension);
        if (QFileInfo::exists(path))
            return true;
        if (!escribe(path, dibujo, error))
            return false;
        ++escritas;
        return true;
    };
    for (const auto &f : menu.familias)
        if (!dibuja(Tipo::Familia, f.familia, f.dibujo))
            return -1;
    for (const auto &a : menu.articulos)
        if (!dibuja(Tipo::Articulo, a.articulo, a.dibujo))
            return -1;
    return escritas;
}

QList<PhotoList::FotoServidor> PhotoStore::fotos(Tipo tipo)
{
    QList<QFileInfo> usables;
    QList<QPair<QString, QString>> archivos;
    const QFileInfoList files =
        QDir(carpeta(tipo)).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &info : files) {
        // The extension keeps its case ("Taco.PNG" gives "Taco" and "PNG") because contenido()
        // rebuilds the file name from the registered parts.
        const QString extension = info.suffix();
        const QString nombre = info.completeBaseName();
        if (!kExtensiones.contains(extension.toLower()) || nombre.isEmpty() ||
            nombre.contains(QLatin1Char('.')))
            continue; // the kiosks name photos by the part before the first "."
        usables.append(info);
        archivos.append({nombre, extension});
    }
    QList<PhotoList::FotoServidor> out;
    // `usables` and `archivos` grow together, and the ids are read by the same index, so the three
    // must keep one order and length. A failed registration gives an empty list.
    const auto ids = m_db.registraFotos(tipoTexto(tipo), archivos);
    if (!ids)
        return out;
    for (qsizetype i = 0; i < usables.size(); ++i)
        out.append({ids->at(i), archivos[i].first, archivos[i].second,
                    usables[i].lastModified().toLocalTime().date()});
    return out;
}

std::optional<QByteArray> PhotoStore::contenido(qint64 foto)
{
    const auto registro = m_db.foto(foto);
    if (!registro)
        return std::nullopt;
    const Tipo tipo = registro->tipo == QStringLiteral("familia") ? Tipo::Familia : Tipo::Articulo;
    QFile file(
        QDir(carpeta(tipo)).filePath(registro->nombre + QLatin1Char('.') + registro->extension));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString PhotoStore::nombreNuevo(const QString &destino)
{
    return destino + QStringLiteral(".nueva");
}

// Safe to repeat after an interruption: the records are cleared only once every move is done, and
// a second run skips the files already moved.
bool PhotoStore::colocaPendientes(QString &error, const std::function<void(int)> &trasCada)
{
    const auto pendientes = m_db.fotosPendientes();
    if (!pendientes) {
        error = QStringLiteral("cannot read the photos waiting for their places");
        return false;
    }
    int movidas = 0;
    for (const FotoPendiente &f : *pendientes) {
        // A photo already moved by a run cut short afterwards is in its place: nothing to do.
        if (!QFileInfo::exists(f.nueva))
            continue;
        std::error_code fallo;
        // This rename replaces an existing destination, which QFile::rename would refuse to do.
        std::filesystem::rename(f.nueva.toStdU16String(), f.destino.toStdU16String(), fallo);
        if (fallo) {
            error = QStringLiteral("cannot move %1 to %2: %3")
                        .arg(f.nueva, f.destino, QString::fromLocal8Bit(fallo.message().c_str()));
            return false;
        }
        if (trasCada)
            trasCada(++movidas);
    }
    // A failure here or above returns before the sweep below, which would otherwise delete pending
    // photos too, since they carry the same suffix.
    if (!pendientes->isEmpty() && !m_db.terminaFotos(error))
        return false;
    // Written for a catalogue that never came in (an import stopped before it).
    for (const Tipo tipo : {Tipo::Articulo, Tipo::Familia}) {
        const QDir dir(carpeta(tipo));
        for (const QString &name : dir.entryList({QStringLiteral("*.nueva")}, QDir::Files))
            QFile::remove(dir.filePath(name));
    }
    return true;
}
