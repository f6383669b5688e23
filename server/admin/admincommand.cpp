/*
 * Sets the back office's password or the kitchen's PIN from the command line. The value is read
 * without echo on a terminal, or as one line of piped input, then checked, hashed and stored
 * through AdminStore in the database of the chosen data folder. Each step returns early through
 * falla(), and nothing touches the data folder until the value has passed its checks. Prompts and
 * results go to stderr; only the help text goes to stdout.
 */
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
    // TCSAFLUSH also drops input typed but not yet read, so keys pressed before the prompt do not
    // end up in the password.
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
        // The rest of the line is still read and dropped; left unread, it would be taken as the
        // answer to the next question.
        if (texto.size() > size_t(Secreto::kMaximoClave) * 2)
            continue; // far too long: refused below, not kept growing
        texto.push_back(char(c));
    }
    // An empty line gives an empty text; only input that ends before a single byte gives nothing.
    if (!algo)
        return std::nullopt;
    // Piped input with Windows line breaks leaves a carriage return, which would otherwise become
    // part of the password.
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
    // With echo off the user's Enter does not show, so the line break is written here.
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
        "kiosk-server admin password [--data DIR]\n"
        "kiosk-server admin kitchen-pin [--data DIR]\n\n"
        "Sets the password of the back office at /admin, or the PIN with which the\n"
        "kitchen display marks orders ready and handed over. Either is read from\n"
        "standard input: asked twice on a terminal, else the first line. A password has\n"
        "at least %1 characters, a PIN 6 to 8 digits. Only its Argon2id hash is stored;\n"
        "setting it ends the open sessions of the back office or of the kitchen.")
                                         .arg(Secreto::kMinimoClave));
    parser.addHelpOption();
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Data folder. Default: %1.")
                                      .arg(QDir::toNativeSeparators(defaultDataDir)),
                                  QStringLiteral("DIR"), defaultDataDir);
    parser.addOption(data);
    parser.addPositionalArgument(QStringLiteral("WHAT"),
                                 QStringLiteral("password or kitchen-pin: what to set."));
    QStringList args = arguments;
    // The first element must stay, since the parser takes it for the program's name. The caller
    // has to pass at least two elements.
    args.removeAt(1); // "admin"
    // parse() reports an error where process() would end the program, and so leaves the help
    // option to be answered by hand below.
    if (!parser.parse(args))
        return falla(parser.errorText());
    if (parser.isSet(QStringLiteral("help"))) {
        std::fprintf(stdout, "%s", qPrintable(parser.helpText()));
        return 0;
    }
    const QStringList que = parser.positionalArguments();
    if (que != QStringList{QStringLiteral("password")} &&
        que != QStringList{QStringLiteral("kitchen-pin")})
        return falla(QStringLiteral(
            "usage: kiosk-server admin password|kitchen-pin [--data DIR]"));
    const bool pin = que.first() == QLatin1String("kitchen-pin");
    const char *nombre = pin ? "kitchen PIN" : "password";
    if (!Secreto::inicia())
        return falla(QStringLiteral("libsodium cannot start"));

    std::optional<QString> clave;
    if (esTerminal()) {
        clave = pregunta(pin ? "New kitchen PIN: " : "New back-office password: ");
        // The second question is skipped when the first met the end of input. An end of input at
        // the second gives nothing, which differs from clave and is refused.
        const auto otra = clave ? pregunta("Repeat it: ") : std::nullopt;
        if (clave && otra != clave)
            return falla(QStringLiteral("the two %1s differ; nothing changed")
                             .arg(QLatin1String(nombre)));
    } else {
        clave = linea();
    }
    if (!clave)
        return falla(QStringLiteral("no %1 on standard input; nothing changed")
                         .arg(QLatin1String(nombre)));
    // Checked before preparaDatos(), so a refused value neither creates nor changes a data folder.
    const QString problema =
        pin ? Secreto::revisaPin(*clave, Secreto::kMinimoPinNuevo) : Secreto::revisaClave(*clave);
    if (!problema.isEmpty())
        return falla(problema);

    // Prepared as the server prepares it: a new folder gets the sample menu with its photos.
    const QString dir = QDir(parser.value(data)).absolutePath();
    Database db;
    std::unique_ptr<PhotoStore> photos;
    QString error;
    const QString file = QDir(dir).filePath(RestaurantServer::databaseFileName());
    if (!RestaurantServer::preparaDatos(dir, db, photos, error))
        return falla(error);
    // UTF-8, as the login form passes it on to the check: with another encoding here, a password
    // with accents would never match.
    const QByteArray hash = Secreto::hash(clave->toUtf8());
    if (hash.isEmpty())
        return falla(QStringLiteral("cannot hash the %1 (out of memory?)").arg(QLatin1String(nombre)));
    AdminStore store(db);
    if (!(pin ? store.guardaPinCocina(hash, error) : store.guardaClave(hash, error)))
        return falla(
            QStringLiteral("cannot store the %1: %2").arg(QLatin1String(nombre), error));
    std::fprintf(stderr, "kiosk-server admin: %s set for %s; open %s sessions ended\n", nombre,
                 qPrintable(QDir::toNativeSeparators(file)), pin ? "kitchen" : "back-office");
    return 0;
}

} // namespace AdminCommand
