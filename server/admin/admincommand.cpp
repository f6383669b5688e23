#include "admin/admincommand.h"

#include "admin/secreto.h"
#include "restaurantserver.h"
#include "store/adminstore.h"
#include "store/database.h"

#include <QCommandLineParser>
#include <QDir>

#include <cstdio>
#include <string>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

bool esTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stdin));
#else
    return isatty(STDIN_FILENO);
#endif
}

/// Shows or hides what is typed on the terminal.
void eco(bool visible)
{
#ifdef Q_OS_WIN
    HANDLE entrada = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modo = 0;
    if (GetConsoleMode(entrada, &modo))
        SetConsoleMode(entrada, visible ? (modo | ENABLE_ECHO_INPUT) : (modo & ~ENABLE_ECHO_INPUT));
#else
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) != 0)
        return;
    if (visible)
        t.c_lflag |= ECHO;
    else
        t.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &t);
#endif
}

/// One line of standard input without its line break; nothing at the end of the input.
std::optional<QString> linea()
{
    std::string texto;
    int c = 0;
    bool algo = false;
    while ((c = std::fgetc(stdin)) != EOF) {
        algo = true;
        if (c == '\n')
            break;
        if (texto.size() > size_t(Secreto::kMaximoClave) * 2)
            continue; // far too long: refused below, not kept growing
        texto.push_back(char(c));
    }
    if (!algo)
        return std::nullopt;
    if (!texto.empty() && texto.back() == '\r')
        texto.pop_back();
    return QString::fromStdString(texto);
}

std::optional<QString> pregunta(const char *texto)
{
    std::fputs(texto, stderr);
    std::fflush(stderr);
    eco(false);
    const auto respuesta = linea();
    eco(true);
    std::fputs("\n", stderr);
    return respuesta;
}

int falla(const QString &texto)
{
    std::fprintf(stderr, "kiosk-server admin: %s\n", qPrintable(texto));
    return 1;
}

} // namespace

namespace AdminCommand {

int run(const QStringList &arguments, const QString &defaultDataDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "kiosk-server admin password [--data DIR]\n\n"
        "Sets the password of the back office at /admin. It is read from standard input: asked\n"
        "twice on a terminal, else the first line. At least %1 characters. Only its Argon2id\n"
        "hash is stored; setting it ends every open session.")
                                         .arg(Secreto::kMinimoClave));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Data folder. Default: %1.")
                                      .arg(QDir::toNativeSeparators(defaultDataDir)),
                                  QStringLiteral("DIR"), defaultDataDir);
    parser.addOption(data);
    parser.addPositionalArgument(QStringLiteral("password"), QStringLiteral("What to do."));
    QStringList args = arguments;
    args.removeAt(1); // "admin"
    if (!parser.parse(args))
        return falla(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        return 0;
    }
    if (parser.positionalArguments() != QStringList{QStringLiteral("password")})
        return falla(QStringLiteral("usage: kiosk-server admin password [--data DIR]"));
    if (!Secreto::inicia())
        return falla(QStringLiteral("libsodium cannot start"));

    std::optional<QString> clave;
    if (esTerminal()) {
        clave = pregunta("New back-office password: ");
        const auto otra = clave ? pregunta("Repeat it: ") : std::nullopt;
        if (clave && otra != clave)
            return falla(QStringLiteral("the two passwords differ; nothing changed"));
    } else {
        clave = linea();
    }
    if (!clave)
        return falla(QStringLiteral("no password on standard input; nothing changed"));
    const QString problema = Secreto::revisaClave(*clave);
    if (!problema.isEmpty())
        return falla(problema);

    const QString dir = QDir(parser.value(data)).absolutePath();
    if (!QDir().mkpath(dir))
        return falla(QStringLiteral("cannot create the data folder %1").arg(dir));
    Database db;
    QString error;
    const QString file = QDir(dir).filePath(RestaurantServer::databaseFileName());
    if (!db.open(file, error))
        return falla(QStringLiteral("cannot open %1: %2").arg(file, error));
    const QByteArray hash = Secreto::hash(clave->toUtf8());
    if (hash.isEmpty())
        return falla(QStringLiteral("cannot hash the password (out of memory?)"));
    AdminStore store(db);
    if (!store.guardaClave(hash, error))
        return falla(QStringLiteral("cannot store the password: %1").arg(error));
    std::fprintf(stderr, "kiosk-server admin: password set for %s; open sessions ended\n",
                 qPrintable(QDir::toNativeSeparators(file)));
    return 0;
}

} // namespace AdminCommand
