#include "soak.h"

#include "kioskdriver.h"
#include "startup/carouselpage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>

#include <memory>
#include <optional>

namespace {

/// A price of the catalogue: the text the stored order carries for it, and its amount in cents
/// for the totals.
struct Precio {
    QString texto;
    qint64 centavos = 0;
};

/// Every price of the sample menu, written out as the order text carries it (the shortest
/// round-trip form, with at least one decimal), so that the expected texts do not come from the
/// kiosk's own formatting. A price missing here fails the soak rather than being guessed.
std::optional<Precio> precioDe(double price)
{
    static const struct {
        double valor;
        const char *texto;
        qint64 centavos;
    } kPrecios[] = {
        {8.0, "8.0", 800},       {10.0, "10.0", 1000},    {12.0, "12.0", 1200},
        {15.0, "15.0", 1500},    {20.0, "20.0", 2000},    {25.0, "25.0", 2500},
        {28.0, "28.0", 2800},    {30.0, "30.0", 3000},    {32.0, "32.0", 3200},
        {34.0, "34.0", 3400},    {35.0, "35.0", 3500},    {38.0, "38.0", 3800},
        {42.0, "42.0", 4200},    {44.0, "44.0", 4400},    {45.0, "45.0", 4500},
        {46.0, "46.0", 4600},    {48.0, "48.0", 4800},    {50.0, "50.0", 5000},
        {52.5, "52.5", 5250},    {55.0, "55.0", 5500},    {58.0, "58.0", 5800},
        {62.0, "62.0", 6200},    {64.0, "64.0", 6400},    {65.0, "65.0", 6500},
        {68.0, "68.0", 6800},    {69.0, "69.0", 6900},    {72.0, "72.0", 7200},
        {75.0, "75.0", 7500},    {78.0, "78.0", 7800},    {79.0, "79.0", 7900},
        {82.0, "82.0", 8200},    {85.0, "85.0", 8500},    {89.0, "89.0", 8900},
        {92.0, "92.0", 9200},    {95.0, "95.0", 9500},    {110.0, "110.0", 11000},
        {115.0, "115.0", 11500},
    };
    for (const auto &p : kPrecios)
        if (p.valor == price)
            return Precio{QString::fromLatin1(p.texto), p.centavos};
    return std::nullopt;
}

/// An amount in cents as the kiosk shows totals: thousands grouped by commas, two decimals
/// ("1,234.50"). Written from whole cents so it does not share the kiosk's rounding.
QString pesos(qint64 centavos)
{
    QString entero = QString::number(centavos / 100);
    for (qsizetype at = entero.size() - 3; at > 0; at -= 3)
        entero.insert(at, QLatin1Char(','));
    return entero + QLatin1Char('.') +
           QString::number(centavos % 100).rightJustified(2, QLatin1Char('0'));
}

/// One extra of a composed line, as the final form writes it.
struct ExtraModelo {
    QString code;
    qint64 qty = 0;
    Precio price;
    QList<qint64> sauces; ///< one per unit of "Salsa Extra"
};

/// One line of the order as the customer composed it.
struct LineaModelo {
    QString code;
    qint64 qty = 1;
    Precio price;
    QList<qint64> sauces; ///< one id per portion, in the order chosen
    QList<ExtraModelo> extras;
    bool personalizado = false;
};

QString finalForm(const QList<LineaModelo> &lines)
{
    QString out;
    for (const LineaModelo &l : lines) {
        QString sauces;
        for (qint64 s : l.sauces)
            sauces += QString::number(s) + QLatin1Char(',');
        QString extras;
        for (const ExtraModelo &e : l.extras) {
            QString es;
            for (qint64 s : e.sauces)
                es += QString::number(s) + QLatin1Char(',');
            extras += e.code + QLatin1Char('-') + QString::number(e.qty) + QLatin1Char('-') +
                      e.price.texto + QLatin1Char('-') + es + QLatin1Char(';');
        }
        out += l.code + QLatin1Char('|') + QString::number(l.qty) + QLatin1Char('|') +
               l.price.texto + QLatin1Char('|') + sauces + QLatin1Char('|') + extras +
               QChar(0x00C7);
    }
    return out;
}

/// The order's total as the kiosk shows it.
QString totalOf(const QList<LineaModelo> &lines)
{
    qint64 centavos = 0;
    for (const LineaModelo &l : lines) {
        centavos += l.qty * l.price.centavos;
        for (const ExtraModelo &e : l.extras)
            centavos += e.qty * e.price.centavos;
    }
    return pesos(centavos);
}

/// The runtime fields of the shared catalogue records, as text, to compare with their loaded state.
QString catalogueState(const CarouselPage &c)
{
    QString out;
    for (const auto &s : c.salsasLista())
        out += QStringLiteral("%1:%2:%3;")
                   .arg(s->salsa.value_or(-1))
                   .arg(s->nombre_salsa.value_or(QString()))
                   .arg(s->seleccionada);
    for (const auto &e : c.extrasLista())
        out += QStringLiteral("%1/%2:%3:%4:%5;")
                   .arg(e->articulo_platillo.value_or(-1))
                   .arg(e->platillo_extra.value_or(-1))
                   .arg(e->cantidad)
                   .arg(e->importe)
                   .arg(e->salsas_extra);
    return out;
}

/// The catalogue as the soak needs it, read from the kiosk's own loaded lists.
struct Menu {
    struct Dish {
        QString family; ///< the family card's name
        QString name;   ///< the dish card's name
        QString code;
        Precio price;
        qint64 clave = 0;
        qint64 sauces = 0;
        QList<std::shared_ptr<::extras>> ofrecidos; ///< extras offered, in catalogue order
    };
    QList<Dish> plain;  ///< neither sauces nor extras
    QList<Dish> sauced; ///< sauces, with or without extras
    QList<std::shared_ptr<salsas>> sauces;
    QStringList unpriced; ///< dishes and extras whose price has no text in the soak's table
};

Menu menuOf(const CarouselPage &c)
{
    Menu m;
    m.sauces = c.salsasLista();
    for (const auto &a : c.articulosLista()) {
        Menu::Dish d;
        for (const auto &f : c.familiasLista())
            if (f->familia.value_or(QString()).trimmed() ==
                a->familia.value_or(QString()).trimmed())
                d.family = f->nombre_familia.value_or(QString()).trimmed();
        d.name = a->nombre_articulo.value_or(QString()).trimmed();
        d.code = a->articulo.value_or(QString()).trimmed();
        if (const auto p = precioDe(a->precio))
            d.price = *p;
        else
            m.unpriced.append(QStringLiteral("%1 (%2)").arg(d.code).arg(a->precio));
        d.clave = a->clave_articulo.value_or(0);
        d.sauces = a->numero_salsas.value_or(0);
        if (a->lleva_extras.value_or(0) == 1)
            for (const auto &e : c.extrasLista())
                if (e->articulo_platillo.value_or(-1) == d.clave) {
                    d.ofrecidos.append(e);
                    if (!precioDe(e->precio))
                        m.unpriced.append(QStringLiteral("%1 (%2)")
                                              .arg(e->articulo.value_or(QString()).trimmed())
                                              .arg(e->precio));
                }
        if (d.sauces == 0 && d.ofrecidos.isEmpty())
            m.plain.append(d);
        else if (d.sauces > 0)
            m.sauced.append(d);
    }
    return m;
}

class Soak {
public:
    Soak(KioskDriver &kiosk, const Menu &menu, quint32 seed)
        : m_kiosk(kiosk), m_menu(menu), m_random(seed)
    {
    }

    QString failure;

    bool act(const QString &name, std::optional<QAccessible::Role> role = std::nullopt)
    {
        const bool ok = m_touch ? m_kiosk.tap(name, role) : m_kiosk.press(name, role);
        if (!ok && failure.isEmpty())
            failure = QStringLiteral("no \"%1\" to touch; on screen: %2")
                          .arg(name, m_kiosk.visibleNames().join(QStringLiteral(" | ")));
        return ok;
    }
    bool expect(bool condition, const QString &what)
    {
        if (!condition && failure.isEmpty())
            failure = what + QStringLiteral("; on screen: ") +
                      m_kiosk.visibleNames().join(QStringLiteral(" | "));
        return condition;
    }

    void setTouch(bool touch) { m_touch = touch; }

    /// From the attract screen to the order screen.
    bool open()
    {
        return act(QStringLiteral("Toca la pantalla para iniciar")) &&
               expect(m_kiosk.waitUntil([&] { return m_kiosk.depth() == 2; }), "no order screen") &&
               m_kiosk.waitFor(QStringLiteral("Cancelar pedido"));
    }

    /// Composes one line from the family page and leaves the kiosk on the continue page, where
    /// the line has been committed.
    bool composeLine(QList<LineaModelo> &order)
    {
        const bool sauced = m_random.bounded(3) != 0;
        const Menu::Dish &dish = sauced ? m_menu.sauced[m_random.bounded(int(m_menu.sauced.size()))]
                                        : m_menu.plain[m_random.bounded(int(m_menu.plain.size()))];
        if (!act(dish.family, QAccessible::Button) || !act(dish.name, QAccessible::Button))
            return false;
        LineaModelo line;
        line.code = dish.code;
        line.price = dish.price;
        if (dish.sauces > 0) {
            if (!chooseSauces(dish, line) || !act(QStringLiteral("Continuar"), QAccessible::Button))
                return false;
            if (!chooseExtras(dish, line) || !act(QStringLiteral("Continuar"), QAccessible::Button))
                return false;
        }
        // The continue page commits the line.
        if (!m_kiosk.waitFor(QStringLiteral("Agregar algo más")))
            return expect(false, QStringLiteral("no continue page"));
        line.personalizado = !line.sauces.isEmpty() || !line.extras.isEmpty();
        bool merged = false;
        if (!line.personalizado)
            for (LineaModelo &l : order)
                if (!l.personalizado && l.code == line.code) {
                    ++l.qty;
                    merged = true;
                }
        if (!merged)
            order.append(line);
        return true;
    }

    /// The sauce page: the dish's portions spread over sauces, 1, 2 or 4 at a time.
    bool chooseSauces(const Menu::Dish &dish, LineaModelo &line)
    {
        QList<int> free;
        for (int i = 0; i < m_menu.sauces.size(); ++i)
            free.append(i);
        qint64 left = dish.sauces;
        while (left > 0) {
            const int pick = free.takeAt(m_random.bounded(int(free.size())));
            const auto &sauce = m_menu.sauces[pick];
            const QString name = sauce->nombre_salsa.value_or(QString()).trimmed();
            if (!act(name, QAccessible::Button))
                return false;
            qint64 portions = 1;
            if (dish.sauces > 1 && left > 1) {
                // The portions dialog: 1 or 2, and 4 when that many are left and N is not 2.
                QList<qint64> choices = {1, 2};
                if (left >= 4 && dish.sauces != 2)
                    choices.append(4);
                portions = choices[m_random.bounded(int(choices.size()))];
                const QString choice = portions == 1
                                           ? QStringLiteral("1 salsa ") + name
                                           : QStringLiteral("%1 salsas ").arg(portions) + name;
                if (!act(choice))
                    return false;
            }
            if (dish.sauces > 1 &&
                !expect(m_kiosk.waitFor(QStringLiteral("%1  x%2").arg(name).arg(portions)),
                        QStringLiteral("sauce %1 not marked").arg(name)))
                return false;
            for (qint64 p = 0; p < portions; ++p)
                line.sauces.append(sauce->salsa.value_or(0));
            left -= portions;
        }
        return true;
    }

    /// The extras page: some of the dish's extras, "Salsa Extra" with a sauce per unit.
    bool chooseExtras(const Menu::Dish &dish, LineaModelo &line)
    {
        for (const auto &offered : dish.ofrecidos) {
            const qint64 limit = offered->limite.value_or(0);
            const qint64 qty = m_random.bounded(int(limit) + 1);
            if (qty == 0)
                continue;
            const QString name = offered->nombre_articulo.value_or(QString()).trimmed();
            for (qint64 k = 0; k < qty; ++k)
                if (!act(QStringLiteral("Agregar ") + name, QAccessible::Button))
                    return false;
            // Now and then one unit too many (ignored at the limit) or one taken away again.
            if (m_random.bounded(4) == 0) {
                if (!act(QStringLiteral("Quitar ") + name, QAccessible::Button) ||
                    !act(QStringLiteral("Agregar ") + name, QAccessible::Button))
                    return false;
            }
            ExtraModelo extra;
            extra.code = offered->articulo.value_or(QString()).trimmed();
            extra.qty = qty;
            extra.price = precioDe(offered->precio).value_or(Precio{});
            if (offered->es_salsa.value_or(0) == 1) {
                for (qint64 k = 0; k < qty; ++k) {
                    // Each unit's picker starts on the first sauce; some are set to another one
                    // among the first few, whose names carry no portion suffix on this line.
                    qint64 id = m_menu.sauces.first()->salsa.value_or(0);
                    const int other = m_random.bounded(8);
                    const auto &sauce = m_menu.sauces[other];
                    const QString sauceName = sauce->nombre_salsa.value_or(QString()).trimmed();
                    const bool chosenHere = line.sauces.contains(sauce->salsa.value_or(0));
                    if (other > 0 && !chosenHere && m_random.bounded(2) == 0) {
                        if (!act(QStringLiteral("Salsa %1").arg(k + 1), QAccessible::ComboBox) ||
                            !act(sauceName, QAccessible::ListItem))
                            return false;
                        id = sauce->salsa.value_or(0);
                    }
                    extra.sauces.append(id);
                }
            }
            line.extras.append(extra);
        }
        return true;
    }

    /// The line buttons of the order panel, used now and then.
    bool lineButtons(QList<LineaModelo> &order)
    {
        const int plain = int(std::find_if(order.begin(), order.end(),
                                           [](const LineaModelo &l) { return !l.personalizado; }) -
                              order.begin());
        const int custom = int(std::find_if(order.begin(), order.end(),
                                            [](const LineaModelo &l) { return l.personalizado; }) -
                               order.begin());
        switch (m_random.bounded(4)) {
        case 0: // "Agregar" on the first plain line
            if (plain < order.size()) {
                if (!act(QStringLiteral("Agregar"), QAccessible::Button))
                    return false;
                ++order[plain].qty;
            }
            break;
        case 1: // "Quitar" on the first plain line, while another line stays
            if (plain < order.size() && (order[plain].qty > 1 || order.size() > 1)) {
                if (!act(QStringLiteral("Quitar"), QAccessible::Button))
                    return false;
                if (--order[plain].qty == 0)
                    order.removeAt(plain);
            }
            break;
        case 2: // "Eliminar" on the first personalizado line, while another line stays
            if (custom < order.size() && order.size() > 1) {
                if (!act(QStringLiteral("Eliminar"), QAccessible::Button))
                    return false;
                order.removeAt(custom);
            }
            break;
        default:
            break;
        }
        return expect(m_kiosk.waitFor(QStringLiteral("Total: $") + totalOf(order)),
                      QStringLiteral("total %1 not shown").arg(totalOf(order)));
    }

    /// One whole order; returns the number shown, or -1.
    qint64 order(QString &expectedText)
    {
        QList<LineaModelo> order;
        if (!open())
            return -1;
        const int lines = 1 + m_random.bounded(3);
        for (int i = 0; i < lines; ++i) {
            if (i > 0 && !act(QStringLiteral("Agregar algo más"), QAccessible::Button))
                return -1;
            if (!composeLine(order))
                return -1;
        }
        if (!lineButtons(order))
            return -1;
        expectedText = finalForm(order);
        const QString total = totalOf(order);
        if (!act(QStringLiteral("Enviar pedido"), QAccessible::Button) ||
            !expect(m_kiosk.waitFor(QStringLiteral("Pedido enviado"), 20000), "not confirmed") ||
            !expect(m_kiosk.waitFor(QStringLiteral("El total a pagar es de $%1 pesos").arg(total)),
                    QStringLiteral("amount %1 not shown").arg(total)))
            return -1;
        const QStringList names = m_kiosk.visibleNames();
        const qsizetype at = names.indexOf(QStringLiteral("Tu pedido es el   "));
        bool ok = false;
        const qint64 number = at >= 0 && at + 1 < names.size() ? names[at + 1].toLongLong(&ok) : -1;
        if (!expect(ok, QStringLiteral("no order number shown")))
            return -1;
        if (!act(QStringLiteral("Volver al inicio")) ||
            !expect(m_kiosk.waitUntil([&] { return m_kiosk.depth() == 1; }), "not back") ||
            !betweenCustomers())
            return -1;
        return number;
    }

    /// An order composed halfway and cancelled.
    bool cancelled()
    {
        QList<LineaModelo> order;
        if (!open() || !composeLine(order))
            return false;
        if (m_random.bounded(2) == 0) {
            // Halfway through a second, sauced line.
            if (!act(QStringLiteral("Agregar algo más"), QAccessible::Button))
                return false;
            const Menu::Dish &dish = m_menu.sauced[m_random.bounded(int(m_menu.sauced.size()))];
            LineaModelo line;
            if (!act(dish.family, QAccessible::Button) || !act(dish.name, QAccessible::Button) ||
                !chooseSauces(dish, line))
                return false;
        }
        return act(QStringLiteral("Cancelar pedido"), QAccessible::Button) &&
               expect(m_kiosk.waitUntil([&] { return m_kiosk.depth() == 1; }),
                      "cancel did not close") &&
               betweenCustomers();
    }

    /// The attract screen back on top and settled, and a moment before the next customer
    /// touches it (nobody does within a second of it coming back).
    bool betweenCustomers()
    {
        QQuickWindow *w = m_kiosk.window();
        QObject *stack = w ? w->findChild<QObject *>(QStringLiteral("navigation")) : nullptr;
        if (!expect(stack && m_kiosk.waitUntil([&] { return !stack->property("busy").toBool(); }),
                    "the attract screen did not settle"))
            return false;
        QElapsedTimer pause;
        pause.start();
        KioskDriver::waitUntil([&] { return pause.elapsed() >= kPauseMs; }, 2 * kPauseMs);
        return true;
    }

private:
    /// The pause at the attract screen between two customers.
    static constexpr int kPauseMs = 500;

    KioskDriver &m_kiosk;
    const Menu &m_menu;
    QRandomGenerator m_random;
    bool m_touch = false;
};

} // namespace

qint64 residentKiB()
{
    // /proc files report no size: read them whole rather than up to their "end".
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').first().toLongLong();
    return 0;
}

SoakResult runSoak(const SoakOptions &options)
{
    SoakResult result;
    ServerProcess server;
    if (!server.start()) {
        result.failure = QStringLiteral("kiosk-server did not start");
        return result;
    }
    KioskDriver kiosk(server.hostValue());
    if (!kiosk.start() || !kiosk.waitUntilReady(60000)) {
        result.failure = QStringLiteral("the kiosk did not get ready");
        return result;
    }
    const CarouselPage &attract = *kiosk.carousel();
    const Menu menu = menuOf(attract);
    const QString loaded = catalogueState(attract);
    if (!menu.unpriced.isEmpty()) {
        result.failure = QStringLiteral("prices without a written-out text: ") +
                         menu.unpriced.join(QStringLiteral(", "));
        return result;
    }
    if (menu.plain.isEmpty() || menu.sauced.isEmpty()) {
        result.failure = QStringLiteral("the menu has no plain or no sauced dishes");
        return result;
    }
    Soak soak(kiosk, menu, options.seed);
    QStringList expected;
    for (int i = 0; i < options.orders && soak.failure.isEmpty(); ++i) {
        QElapsedTimer clock;
        clock.start();
        soak.setTouch(options.touchEvery > 0 && i % options.touchEvery == 0);
        if (options.cancelEvery > 0 && i % options.cancelEvery == options.cancelEvery - 1) {
            if (!soak.cancelled())
                break;
            ++result.cancelled;
            if (!soak.expect(catalogueState(attract) == loaded,
                             QStringLiteral("catalogue records changed by a cancelled order")))
                break;
        }
        QString text;
        const qint64 number = soak.order(text);
        if (number < 0)
            break;
        if (!soak.expect(catalogueState(attract) == loaded,
                         QStringLiteral("catalogue records changed by order %1").arg(i)))
            break;
        expected.append(text);
        result.numbers.append(number);
        ++result.sent;
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        result.rssKiB.append(residentKiB());
        result.msPerOrder.append(ms);
        if (options.progress)
            options.progress(i, result.rssKiB.constLast(), ms);
    }
    result.failure = soak.failure;
    if (!result.ok())
        return result;

    // Every order stored once, under the number shown, exactly as composed.
    const QList<ServerProcess::StoredOrder> stored = server.storedOrders();
    if (stored.size() != result.sent) {
        result.failure =
            QStringLiteral("%1 orders sent, %2 stored").arg(result.sent).arg(stored.size());
        return result;
    }
    QSet<qint64> distinct;
    for (int i = 0; i < stored.size(); ++i) {
        distinct.insert(result.numbers[i]);
        if (stored[i].pedido != result.numbers[i]) {
            result.failure = QStringLiteral("order %1 shown as %2, stored as %3")
                                 .arg(i)
                                 .arg(result.numbers[i])
                                 .arg(stored[i].pedido);
            return result;
        }
        if (stored[i].detalles != expected[i]) {
            result.failure =
                QStringLiteral("order %1 (number %2) stored as \"%3\", composed \"%4\"")
                    .arg(i)
                    .arg(stored[i].pedido)
                    .arg(stored[i].detalles, expected[i]);
            return result;
        }
    }
    if (distinct.size() != result.sent) {
        result.failure = QStringLiteral("%1 orders but %2 distinct numbers")
                             .arg(result.sent)
                             .arg(distinct.size());
        return result;
    }
    // The server lived through every order and ends when asked.
    if (!server.stop())
        result.failure =
            QStringLiteral("kiosk-server did not end as asked: ") + server.log().right(2000);
    return result;
}
