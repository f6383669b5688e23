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

qint64 entero(const MenuIndex::Json &object, const char *name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

double real(const MenuIndex::Json &object, const char *name)
{
    const auto it = object.find(name);
    return it != object.end() && it->is_number() ? it->get<double>() : 0.0;
}

} // namespace

std::optional<qint64> MenuIndex::centavos(double precio)
{
    if (!std::isfinite(precio) || precio < 0.0 || precio > kMaxPrecio)
        return std::nullopt;
    return std::llround(precio * 100.0);
}

MenuIndex::MenuIndex(const Json &articulos, const Json &extras, const Json &salsas)
{
    for (const Json &a : articulos) {
        Platillo p;
        p.clave = entero(a, "clave_articulo");
        p.codigo = textoDe(a, "articulo");
        p.nombre = textoDe(a, "nombre_articulo");
        p.precio = real(a, "precio");
        p.centavos = centavos(p.precio).value_or(0);
        p.numero_salsas = entero(a, "numero_salsas");
        m_claves.insert(p.clave, p.codigo);
        m_platillos.insert(p.codigo, p);
    }
    // The extras arrive once per dish that offers them.
    for (const Json &x : extras) {
        Extra e;
        e.id = entero(x, "platillo_extra");
        e.codigo = textoDe(x, "articulo");
        e.nombre = textoDe(x, "nombre_articulo");
        e.precio = real(x, "precio");
        e.centavos = centavos(e.precio).value_or(0);
        // The kiosk knows the sauce extra by its name; the menu also by its flag.
        e.esSalsa = entero(x, "es_salsa") == 1 || e.nombre == QLatin1String("Salsa Extra");
        m_extras.insert(e.codigo, e);
        m_extraIds.insert(e.id, e.codigo);
        m_limites.insert({entero(x, "articulo_platillo"), e.id}, entero(x, "limite"));
    }
    for (const Json &s : salsas)
        m_salsas.insert(entero(s, "salsa"), textoDe(s, "nombre_salsa"));
}

const MenuIndex::Platillo *MenuIndex::platillo(const QString &codigo) const
{
    const auto it = m_platillos.constFind(codigo);
    return it == m_platillos.cend() ? nullptr : &*it;
}

const MenuIndex::Platillo *MenuIndex::platilloPorClave(qint64 clave) const
{
    const auto it = m_claves.constFind(clave);
    return it == m_claves.cend() ? nullptr : platillo(*it);
}

const MenuIndex::Extra *MenuIndex::extra(const QString &codigo) const
{
    const auto it = m_extras.constFind(codigo);
    return it == m_extras.cend() ? nullptr : &*it;
}

const MenuIndex::Extra *MenuIndex::extraPorId(qint64 id) const
{
    const auto it = m_extraIds.constFind(id);
    return it == m_extraIds.cend() ? nullptr : extra(*it);
}

std::optional<qint64> MenuIndex::limite(qint64 clavePlatillo, qint64 extraId) const
{
    const auto it = m_limites.constFind({clavePlatillo, extraId});
    if (it == m_limites.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> MenuIndex::salsa(qint64 id) const
{
    const auto it = m_salsas.constFind(id);
    if (it == m_salsas.cend())
        return std::nullopt;
    return *it;
}
