#include "services/memoriaprevia.h"

#include "platform/carpeta.h"
#include "platform/heap.h"

#include <QFileInfo>
#include <QSettings>

#include <algorithm>
#include <chrono>

namespace {

/// The cached lists in the order the start-up reads them.
const std::array<QString, 5> &claves()
{
    static const std::array<QString, 5> c{
        QStringLiteral("familiasLista"), QStringLiteral("articulosLista"),
        QStringLiteral("extrasLista"), QStringLiteral("salsasLista"),
        QStringLiteral("picoresLista")};
    return c;
}

template <class Texto> std::any decodificaClave(int i, const Texto &texto, const QString &clave)
{
    switch (i) {
    case 0:
        return decodificaMemoria<familias>(texto, clave);
    case 1:
        return decodificaMemoria<articulos>(texto, clave);
    case 2:
        return decodificaMemoria<extras>(texto, clave);
    case 3:
        return decodificaMemoria<salsas>(texto, clave);
    default:
        return decodificaMemoria<picores>(texto, clave);
    }
}

} // namespace

MemoriaPrevia::~MemoriaPrevia()
{
    if (m_familias.joinable())
        m_familias.join();
    if (m_resto.joinable())
        m_resto.join();
}

void MemoriaPrevia::inicia(const QString &iniPath, const QStringList &carpetas)
{
    if (m_iniciada)
        return;
    m_iniciada = true;
    for (int i = 0; i < kClaves; ++i)
        m_leidas[i] = m_promesas[i].get_future();
    m_carpetas = m_promesaCarpetas.get_future();
    m_valoresLeidos = m_promesaValores.get_future();
    // QSettings objects of their own on the same file are safe in other threads; they share the
    // parsed file with the store's own, so the user-interface thread does not parse it again. The
    // first thread parses it; the second lists the folders meanwhile, then waits for the parse.
    // What their parsing left freed in these threads' own heaps goes back to the system at once,
    // rather than staying there beside the pictures decoded next.
    m_familias = std::thread([this, iniPath] {
        lee(iniPath, 0, 2);
        Heap::releaseFree();
    });
    m_resto = std::thread([this, iniPath, carpetas] {
        lista(carpetas);
        lee(iniPath, 2, kClaves);
        Heap::releaseFree();
    });
}

void MemoriaPrevia::lista(const QStringList &carpetas)
{
    QList<Listada> listadas;
    for (const QString &carpeta : carpetas)
        listadas.append({carpeta, QFileInfo(carpeta).lastModified(), Carpeta::nombres(carpeta)});
    m_promesaCarpetas.set_value(std::move(listadas));
}

bool MemoriaPrevia::lista() const
{
    const auto lista = [](const auto &futuro) {
        return !futuro.valid() ||
               futuro.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    return lista(m_carpetas) && std::all_of(m_leidas.cbegin(), m_leidas.cend(), lista);
}

std::future<std::optional<LecturaIni::Valores>> MemoriaPrevia::valoresLeidos()
{
    return std::move(m_valoresLeidos);
}

std::optional<QStringList> MemoriaPrevia::tomaNombres(const QString &carpeta)
{
    if (m_carpetas.valid())
        m_listadas = m_carpetas.get();
    for (qsizetype i = 0; i < m_listadas.size(); ++i) {
        if (m_listadas.at(i).carpeta != carpeta)
            continue;
        Listada listada = m_listadas.takeAt(i);
        if (!listada.modificada.isValid() ||
            QFileInfo(carpeta).lastModified() != listada.modificada)
            return std::nullopt;
        return std::move(listada.nombres);
    }
    return std::nullopt;
}

const std::optional<LecturaIni::Valores> &MemoriaPrevia::valores(const QString &iniPath)
{
    std::call_once(m_leido, [&] {
        m_valores = LecturaIni::lee(iniPath);
        // The store's copy shares the values' bytes.
        m_promesaValores.set_value(m_valores);
    });
    return m_valores;
}

void MemoriaPrevia::lee(const QString &iniPath, int desde, int hasta)
{
    // As the store reads them: quickly, straight from the file's bytes, where the quick reader
    // follows the file, otherwise with QSettings.
    if (const std::optional<LecturaIni::Valores> &leidos = valores(iniPath)) {
        for (int i = desde; i < hasta; ++i) {
            Leida leida;
            const QString &clave = claves()[i];
            const auto it = leidos->constFind(clave);
            if (it != leidos->cend()) {
                leida.presente = true;
                leida.utf8 = *it;
                try {
                    leida.lista = decodificaClave(i, leida.utf8, clave);
                } catch (...) {
                    leida.error = std::current_exception();
                }
            }
            m_promesas[i].set_value(std::move(leida));
        }
        // The file's text goes once both threads have what they need from it.
        if (--m_lectores == 0)
            m_valores.reset();
        return;
    }
    QSettings settings(iniPath, QSettings::IniFormat);
    for (int i = desde; i < hasta; ++i) {
        Leida leida;
        const QString &clave = claves()[i];
        // As Preferencias::getString reads it.
        const QVariant valor = settings.value(clave);
        if (valor.isValid()) {
            leida.presente = true;
            leida.utf8 = valor.toString().toUtf8();
            try {
                leida.lista = decodificaClave(i, leida.utf8, clave);
            } catch (...) {
                leida.error = std::current_exception();
            }
        }
        m_promesas[i].set_value(std::move(leida));
    }
}

int MemoriaPrevia::indice(const QString &clave)
{
    for (int i = 0; i < kClaves; ++i) {
        if (claves()[i] == clave)
            return i;
    }
    return -1;
}

bool MemoriaPrevia::tomaLeida(const QString &clave, Leida &leida)
{
    const int i = indice(clave);
    if (i < 0 || !m_leidas[i].valid())
        return false;
    leida = m_leidas[i].get();
    return true;
}
