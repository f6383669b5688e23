#pragma once

#include "backend/databaseprovider.h"
#include "catalog/catalogo.h"
#include "catalog/jsonfields.h"
#include "catalog/listajson.h"
#include "platform/lecturaini.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <any>
#include <array>
#include <atomic>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

/// A cached list: the JSON array text of the records' JSON forms, read straight into the records
/// (Catalogo::listaDeJson). Throws when it does not decode.
template <class T> Lista<T> decodificaMemoria(const QString &texto, const QString &clave)
{
    const QByteArray utf8 = texto.toUtf8();
    return Catalogo::listaDeJson<T>(std::string_view(utf8.constData(), size_t(utf8.size())),
                                    clave.toUtf8().constData());
}

/// The same from the text's UTF-8 bytes, as the preferences file holds them.
template <class T> Lista<T> decodificaMemoria(const QByteArray &utf8, const QString &clave)
{
    return Catalogo::listaDeJson<T>(std::string_view(utf8.constData(), size_t(utf8.size())),
                                    clave.toUtf8().constData());
}

/// The catalogue cache and the photo folders read ahead. With a large menu the cache holds
/// megabytes of JSON text and the folders thousands of photos; reading the preferences file,
/// decoding its five lists and listing the folders took most of the start-up on the
/// user-interface thread. `inicia` does it in two threads of their own (one for the families and
/// articles, one for the folders and the other lists) while the views compile and are made; the
/// attract screen's start-up then takes each part as it comes to it, in its usual order, instead
/// of doing it again. A list is taken only for the very text the store holds when the start-up
/// asks for it, and a folder's names only while the folder is unchanged since they were read:
/// anything else is read there as before.
class MemoriaPrevia {
public:
    MemoriaPrevia() = default;
    MemoriaPrevia(const MemoriaPrevia &) = delete;
    MemoriaPrevia &operator=(const MemoriaPrevia &) = delete;
    /// Waits for the threads.
    ~MemoriaPrevia();

    /// Starts reading the store in the INI file `iniPath` and listing `carpetas` (once; later
    /// calls do nothing).
    void inicia(const QString &iniPath, const QStringList &carpetas);

    /// The list cached under `clave` decoded ahead from the text whose UTF-8 is `utf8`; nothing
    /// when it was not read ahead, was already taken, or was read from another text. Throws what
    /// its decoding threw. The store's bytes (Preferencias::getUtf8) are those read ahead, shared,
    /// while the quick read answers: then the comparison takes no time.
    template <class T> std::optional<Lista<T>> toma(const QString &clave, const QByteArray &utf8)
    {
        Leida leida;
        if (!tomaLeida(clave, leida) || !leida.presente || !mismoTexto(leida.utf8, utf8))
            return std::nullopt;
        if (leida.error)
            std::rethrow_exception(leida.error);
        return std::any_cast<Lista<T>>(std::move(leida.lista));
    }
    /// The same for a text.
    template <class T> std::optional<Lista<T>> toma(const QString &clave, const QString &texto)
    {
        return toma<T>(clave, texto.toUtf8());
    }

    /// Everything read ahead is ready to be taken: taking it now would not wait.
    [[nodiscard]] bool lista() const;

    /// The names of the entries of `carpeta` as Carpeta::nombres read them ahead; nothing
    /// when it was not listed ahead, was already taken, or has changed since. Taken once.
    std::optional<QStringList> tomaNombres(const QString &carpeta);

    /// The preferences file's values as the quick reader read them ahead (nothing inside when
    /// it left the file to QSettings), for the store to answer from; an empty future when the
    /// reading was not started or this was already asked for.
    std::future<std::optional<LecturaIni::Valores>> valoresLeidos();

private:
    struct Listada {
        QString carpeta;
        QDateTime modificada; ///< the folder's own time of change, read before its names
        QStringList nombres;
    };
    struct Leida {
        bool presente = false; ///< the store held the key
        QByteArray utf8;       ///< its text
        std::any lista; ///< Lista<T> of the key's record type
        std::exception_ptr error;
    };
    static constexpr int kClaves = 5;

    bool tomaLeida(const QString &clave, Leida &leida);
    static bool mismoTexto(const QByteArray &a, const QByteArray &b)
    {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }
    static int indice(const QString &clave);
    void lee(const QString &iniPath, int desde, int hasta);
    /// The values of the preferences file at `iniPath`, read once for both threads: nothing when
    /// the quick reader does not follow the file (QSettings reads it then).
    const std::optional<LecturaIni::Valores> &valores(const QString &iniPath);
    void lista(const QStringList &carpetas);

    std::array<std::promise<Leida>, kClaves> m_promesas;
    std::array<std::future<Leida>, kClaves> m_leidas;
    std::promise<QList<Listada>> m_promesaCarpetas;
    std::future<QList<Listada>> m_carpetas;
    QList<Listada> m_listadas;
    std::once_flag m_leido;
    std::promise<std::optional<LecturaIni::Valores>> m_promesaValores;
    std::future<std::optional<LecturaIni::Valores>> m_valoresLeidos;
    std::optional<LecturaIni::Valores> m_valores;
    std::atomic<int> m_lectores{2}; ///< the threads that read m_valores

    std::thread m_familias;
    std::thread m_resto;
    bool m_iniciada = false;
};
