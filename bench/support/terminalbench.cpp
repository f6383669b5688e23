/*
 * Lays out the folder tree of one benchmark kiosk, resets it between runs and builds the
 * environment that points a kiosk process at it. The constructor only derives three paths from the
 * base and touches no disk; the other methods build on those paths. Call `prepara` first, then
 * start the kiosk with `entorno`. `olvida` can run before a later start without another `prepara`,
 * since it keeps the configuration file and the carousel pictures.
 */
#include "terminalbench.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

TerminalBench::TerminalBench(const QString &base)
    : m_raiz(QDir(base).filePath(QStringLiteral("C"))),
      m_configuracion(QDir(base).filePath(QStringLiteral("config"))),
      m_cache(QDir(base).filePath(QStringLiteral("cache")))
{
}

QString TerminalBench::miniaturas() const
{
    return QDir(m_cache).filePath(QStringLiteral("Tembrio/miniaturas"));
}

// Takes the largest folder, not the sum, because one photo can have a thumbnail in several sizes:
// folders of 40 and 25 files give 40, not 65. With no size folders yet the result is 0.
int TerminalBench::miniaturasHechas() const
{
    int hechas = 0;
    const QDir carpeta(miniaturas());
    for (const QString &tamano : carpeta.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        hechas = std::max(hechas, archivos(carpeta.filePath(tamano)));
    return hechas;
}

QString TerminalBench::preferencias() const
{
    return QDir(m_configuracion).filePath(QStringLiteral("Tembrio/kiosk.ini"));
}

QString TerminalBench::platillos() const
{
    return QDir(m_raiz).filePath(QStringLiteral("Imagenes_Platillos"));
}

QString TerminalBench::familias() const
{
    return QDir(m_raiz).filePath(QStringLiteral("Imagenes_Familias"));
}

bool TerminalBench::prepara(const QString &host, QString &error)
{
    const QDir raiz(m_raiz);
    // `mkpath` also succeeds for a folder that exists, so a prepared base can be prepared again.
    for (const char *carpeta :
         {"Fondavista", "Imagenes_Platillos", "Imagenes_Familias", "Anuncios_Quintor"}) {
        if (!raiz.mkpath(QString::fromLatin1(carpeta))) {
            error =
                QStringLiteral("cannot create %1").arg(raiz.filePath(QString::fromLatin1(carpeta)));
            return false;
        }
    }
    QDir().mkpath(m_configuracion);
    // QSaveFile replaces the old file only at `commit`, so a failed write leaves the previous
    // configuration whole. Host `caja` gives the text `caja|BENCHDB`, with no line end.
    QSaveFile config(raiz.filePath(QStringLiteral("Fondavista/configuracion.txt")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write((host + QStringLiteral("|BENCHDB")).toUtf8()) < 0 || !config.commit()) {
        error = QStringLiteral("cannot write the configuration file: ") + config.errorString();
        return false;
    }
    for (const char *foto : {"1.jpg", "2.jpg"}) {
        const QString destino =
            raiz.filePath(QStringLiteral("Anuncios_Quintor/") + QString::fromLatin1(foto));
        if (!QFile::exists(destino))
            QFile::copy(QStringLiteral(KIOSK_SOURCE_DIR "/assets/images/carousel/") +
                            QString::fromLatin1(foto),
                        destino);
    }
    return true;
}

void TerminalBench::olvida(bool fotos)
{
    QFile::remove(preferencias());
    for (const QString &carpeta : {platillos(), familias()}) {
        if (!fotos)
            break;
        QDir d(carpeta);
        // This deletes the folder itself too, hence the `mkpath` after it.
        d.removeRecursively();
        QDir().mkpath(carpeta);
    }
    const QDir fondavista(QDir(m_raiz).filePath(QStringLiteral("Fondavista")));
    // Error logs go even when the photos are kept; the pattern spares configuracion.txt.
    for (const QString &log : fondavista.entryList({QStringLiteral("error*.txt")}, QDir::Files))
        QFile::remove(fondavista.filePath(log));
}

QProcessEnvironment TerminalBench::entorno() const
{
    // Starts from the inherited variables, because a process given an explicit environment sees
    // nothing else.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KIOSK_ROOT"), m_raiz);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configuracion);
    // The thumbnails stay with the terminal, as on a kiosk. In the user's own cache folder the
    // sample and large terminals (and any other kiosk run by that user) shared one folder per
    // size, and each removed the others' thumbnails as no longer needed: every warm start of
    // the large menu then made thumbnails in the background while it started.
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_cache);
    return env;
}

// Subfolders and hidden files are not counted; a missing folder gives 0.
int TerminalBench::archivos(const QString &carpeta)
{
    return static_cast<int>(QDir(carpeta).entryList(QDir::Files).size());
}
