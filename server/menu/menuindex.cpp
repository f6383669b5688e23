/*
 * Turns catalogue records in JSON into hash tables and answers the lookups by code or number that
 * the order checks make. The constructor files the records on the menu; agregaRetirados must run
 * after it, because it skips a removed record whose code or number is already held. Number lookups
 * first find the code and then the record, so the age of a removed dish or extra is judged in one
 * place. That age is measured against the clock at each lookup, so a removed record drops out
 * without a rebuild.
 */
#include "menu/menuindex.h"

#include <cmath>

namespace {

QString textoDe(const MenuIndex::Json &object, const char *name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_string()
               ? QString::fromStdString(it->get<std::string>()).trimmed()
               : QString();
}

// Gives 0 when the member is missing or is not a JSON integer; a number written as 3.0 counts as a
// fraction and gives 0 too.
qint64 entero(const MenuIndex::Json &object, const char *name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// Unlike entero, takes both number forms, so 45 and 45.0 give the same price.
double real(const MenuIndex::Json &object, const char *name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

// Without a readable time the result is an invalid date, which agregaRetirados takes as a reason
// to skip the record and vigente as "still on the menu".
QDateTime retiro(const MenuIndex::Json &object)
{
    return QDateTime::fromString(textoDe(object, "retirado"), Qt::ISODateWithMs);
}

// Leaves agotado and retirado at their defaults, a dish on the menu and available; the callers set
// them afterwards.
MenuIndex::Platillo platilloDe(const MenuIndex::Json &a)
{
    MenuIndex::Platillo p;
    p.clave = entero(a, "clave_articulo");
    p.codigo = textoDe(a, "articulo");
    p.nombre = textoDe(a, "nombre_articulo");
    p.precio = real(a, "precio");
    p.centavos = MenuIndex::centavos(p.precio).value_or(0);
    p.numero_salsas = entero(a, "numero_salsas");
    return p;
}

MenuIndex::Extra extraDe(const MenuIndex::Json &x)
{
    MenuIndex::Extra e;
    e.id = entero(x, "platillo_extra");
    e.codigo = textoDe(x, "articulo");
    e.nombre = textoDe(x, "nombre_articulo");
    e.precio = real(x, "precio");
    e.centavos = MenuIndex::centavos(e.precio).value_or(0);
    // The kiosk knows the sauce extra by its name; the menu also by its flag.
    e.esSalsa = entero(x, "es_salsa") == 1 || e.nombre == QLatin1String("Salsa Extra");
    return e;
}

/// A removed record is still found for a day after its removal.
bool vigente(const QDateTime &retirado)
{
    // The limit itself still counts: a record is found at 86,400 seconds after its removal and no
    // longer at 86,401.
    return !retirado.isValid() ||
           retirado.secsTo(QDateTime::currentDateTimeUtc()) <= MenuIndex::kRetiroSegundos;
}

} // namespace

// Rounds to the nearest cent rather than cutting off: 19.99 * 100 is slightly under 1999 in
// binary, and truncation would give 1998. The range is checked first because llround has no
// defined result for NaN or a value too large for its type.
std::optional<qint64> MenuIndex::centavos(double precio)
{
    if (!std::isfinite(precio) || precio < 0.0 || precio > kMaxPrecio)
        return std::nullopt;
    return std::llround(precio * 100.0);
}

MenuIndex::MenuIndex(const Json &articulos, const Json &extras, const Json &salsas)
{
    for (const Json &a : articulos) {
        const Platillo p = platilloDe(a);
        m_claves.insert(p.clave, p.codigo);
        m_platillos.insert(p.codigo, p);
    }
    // The extras arrive once per dish that offers them.
    for (const Json &x : extras) {
        const Extra e = extraDe(x);
        m_extras.insert(e.codigo, e);
        m_extraIds.insert(e.id, e.codigo);
        // The limit belongs to the pair of dish and extra. Extra 7 offered by dishes 12 and 15
        // ends as one Extra and two limits.
        m_limites.insert({entero(x, "articulo_platillo"), e.id}, entero(x, "limite"));
    }
    for (const Json &s : salsas)
        m_salsas.insert(entero(s, "salsa"), textoDe(s, "nombre_salsa"));
}

// The dishes go in before the extras, because each removed offer is matched against the dish codes
// in m_claves, including those of dishes just added here.
void MenuIndex::agregaRetirados(const Json &articulos, const Json &extras, const Json &salsas)
{
    for (const Json &a : articulos) {
        const qint64 clave = entero(a, "clave_articulo");
        const QString codigo = textoDe(a, "articulo");
        const QDateTime cuando = retiro(a);
        // Both keys must be free: inserting over a used one would hide a dish of the present menu
        // behind a removed one.
        if (!cuando.isValid() || m_platillos.contains(codigo) || m_claves.contains(clave))
            continue;
        Platillo p = platilloDe(a);
        p.retirado = cuando;
        m_claves.insert(p.clave, p.codigo);
        m_platillos.insert(p.codigo, p);
    }
    for (const Json &x : extras) {
        const QDateTime cuando = retiro(x);
        const qint64 id = entero(x, "platillo_extra");
        const QString codigo = textoDe(x, "articulo");
        const qint64 clave = entero(x, "articulo_platillo");
        // The offer belongs to the dish it was made with, not to one that took its number.
        if (!cuando.isValid() || m_claves.value(clave) != textoDe(x, "codigo_platillo"))
            continue;
        // A known code with the same id is the same extra, so its record stays as it is and just
        // the offer may be added. With another id the code has been reused, and the old offer is
        // dropped.
        if (const auto it = m_extras.constFind(codigo); it != m_extras.cend()) {
            if (it->id != id)
                continue;
        } else {
            if (m_extraIds.contains(id))
                continue;
            Extra e = extraDe(x);
            e.retirado = cuando;
            m_extras.insert(e.codigo, e);
            m_extraIds.insert(e.id, e.codigo);
        }
        // An offer already held, such as one on the present menu, keeps its limit and gets no
        // removal time.
        if (m_limites.contains({clave, id}))
            continue;
        m_limites.insert({clave, id}, entero(x, "limite"));
        m_ofertasRetiradas.insert({clave, id}, cuando);
    }
    for (const Json &s : salsas) {
        const qint64 id = entero(s, "salsa");
        const QDateTime cuando = retiro(s);
        if (!cuando.isValid() || m_salsas.contains(id))
            continue;
        m_salsas.insert(id, textoDe(s, "nombre_salsa"));
        m_salsasRetiradas.insert(id, cuando);
    }
}

void MenuIndex::marcaAgotado(const QString &codigo)
{
    // An unknown code is ignored. A sold-out dish is still found by the lookups; the flag does not
    // hide it.
    if (const auto it = m_platillos.find(codigo); it != m_platillos.end())
        it->agotado = true;
}

// The pointer leads into the hash, so it must not be kept across a change to the index.
const MenuIndex::Platillo *MenuIndex::platillo(const QString &codigo) const
{
    const auto it = m_platillos.constFind(codigo);
    return it == m_platillos.cend() || !vigente(it->retirado) ? nullptr : &*it;
}

const MenuIndex::Platillo *MenuIndex::platilloPorClave(qint64 clave) const
{
    const auto it = m_claves.constFind(clave);
    return it == m_claves.cend() ? nullptr : platillo(*it);
}

const MenuIndex::Extra *MenuIndex::extra(const QString &codigo) const
{
    const auto it = m_extras.constFind(codigo);
    return it == m_extras.cend() || !vigente(it->retirado) ? nullptr : &*it;
}

const MenuIndex::Extra *MenuIndex::extraPorId(qint64 id) const
{
    const auto it = m_extraIds.constFind(id);
    return it == m_extraIds.cend() ? nullptr : extra(*it);
}

// An offer without a removal time yields a null date here, which vigente accepts. A limit of 0 is
// still an offer, distinct from no value.
std::optional<qint64> MenuIndex::limite(qint64 clavePlatillo, qint64 extraId) const
{
    const auto it = m_limites.constFind({clavePlatillo, extraId});
    if (it == m_limites.cend() ||
        !vigente(m_ofertasRetiradas.value({clavePlatillo, extraId})))
        return std::nullopt;
    return *it;
}

// Does not look at the age: it stays true after the day has passed, so limite has to be asked
// first.
bool MenuIndex::ofertaRetirada(qint64 clavePlatillo, qint64 extraId) const
{
    return m_ofertasRetiradas.contains({clavePlatillo, extraId});
}

bool MenuIndex::salsaRetirada(qint64 id) const
{
    return m_salsasRetiradas.contains(id);
}

std::optional<QString> MenuIndex::salsa(qint64 id) const
{
    const auto it = m_salsas.constFind(id);
    if (it == m_salsas.cend() || !vigente(m_salsasRetiradas.value(id)))
        return std::nullopt;
    return *it;
}
