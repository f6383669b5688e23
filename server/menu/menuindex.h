#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

/// The menu as the order checks need it: every dish, extra and sauce found by the code or id that
/// the kiosks write in their order texts, with the menu's own prices. Built from the same
/// catalogue members the kiosks read, so what a kiosk can order is exactly what is checked.
class MenuIndex {
public:
    using Json = nlohmann::ordered_json;

    struct Platillo {
        qint64 clave = 0;
        QString codigo; ///< trimmed, as the kiosks write it
        QString nombre;
        qint64 centavos = 0;
        double precio = 0.0;
        qint64 numero_salsas = 0;
        bool agotado = false;  ///< on the menu but sold out
        QDateTime retirado;    ///< when it left the menu; null while on it
    };
    struct Extra {
        qint64 id = 0;
        QString codigo;
        QString nombre;
        qint64 centavos = 0;
        double precio = 0.0;
        bool esSalsa = false; ///< a "Salsa Extra": each unit names a sauce
        QDateTime retirado;   ///< when it left the menu; null while on it
    };

    MenuIndex() = default;
    /// From the members of "consulta_articulos", "consulta_extras" and "consulta_salsas".
    MenuIndex(const Json &articulos, const Json &extras, const Json &salsas);

    /// How long a record removed from the menu can still be ordered: a kiosk that started
    /// before the removal still offers it to the customer in front of it.
    static constexpr qint64 kRetiroSegundos = 24 * 3600;

    /// Records removed from the menu, in the same member forms, each with its removal time as
    /// "retirado" (UTC, ISO 8601); an offered extra also with its dish's code as
    /// "codigo_platillo". A record whose code or number the menu uses again is left out.
    void agregaRetirados(const Json &articulos, const Json &extras, const Json &salsas);
    /// Marks a dish of the menu sold out.
    void marcaAgotado(const QString &codigo);

    /// The lookups find removed records until kRetiroSegundos after their removal.
    [[nodiscard]] const Platillo *platillo(const QString &codigo) const;
    [[nodiscard]] const Platillo *platilloPorClave(qint64 clave) const;
    [[nodiscard]] const Extra *extra(const QString &codigo) const;
    [[nodiscard]] const Extra *extraPorId(qint64 id) const;
    /// How many of an extra a dish allows; nothing when the dish does not offer it.
    [[nodiscard]] std::optional<qint64> limite(qint64 clavePlatillo, qint64 extraId) const;
    /// A sauce's name (trimmed); nothing for an unknown id.
    [[nodiscard]] std::optional<QString> salsa(qint64 id) const;
    /// True when the dish's offer of the extra, or the sauce, was removed from the menu.
    [[nodiscard]] bool ofertaRetirada(qint64 clavePlatillo, qint64 extraId) const;
    [[nodiscard]] bool salsaRetirada(qint64 id) const;

    /// An amount in whole cents, or nothing when it is not a finite amount from 0 up to
    /// kMaxPrecio.
    [[nodiscard]] static std::optional<qint64> centavos(double precio);
    /// The highest price a menu may hold.
    static constexpr double kMaxPrecio = 10'000'000.0;

private:
    QHash<QString, Platillo> m_platillos;
    QHash<qint64, QString> m_claves;
    QHash<QString, Extra> m_extras;
    QHash<qint64, QString> m_extraIds;
    QHash<QPair<qint64, qint64>, qint64> m_limites;
    QHash<qint64, QString> m_salsas;
    QHash<QPair<qint64, qint64>, QDateTime> m_ofertasRetiradas;
    QHash<qint64, QDateTime> m_salsasRetiradas;
};
