// The sauce page: choosing sauces with their portions, the portions dialog, deselecting, going on
// and back, the recount after a visit to the extras page, and the mirroring on creation.
#include "escenario.h"
#include "pages/salsapage.h"

#include <QSignalSpy>

namespace {

/// Sauce ids and names of the catalogue used throughout (positions 0 to 4).
const QList<std::pair<qint64, QString>> kSalsas = {{10, QStringLiteral("Tamarindo")},
                                                   {20, QStringLiteral("Mango")},
                                                   {30, QStringLiteral("Habanero")},
                                                   {40, QStringLiteral(" Chipotle ")},
                                                   {50, QStringLiteral("Fantasma")}};

} // namespace

// Each data row gets its own scenario, and a test usually composes a dish of N sauce portions,
// makes a page, calls iniciar and plays a script of taps. A choice leaves traces in three places:
// the order's salsasActuales, the shared sauce records (mark and name suffix) and the page's own
// counts. The tests compare them with one another, so a change to one must keep the others in
// step.
class TestSalsaPage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void reglas_data();
    void reglas();
    void dialogoPorciones();
    void continuar_data();
    void continuar();
    void regresar_data();
    void regresar();
    void vueltaDesdeExtras();
    void paginaConservada();
    void gruposPorNivel();
    void mirrorAlCrear();
    void hechaAntesDeMostrarse();

private:
    /// Runs a script of steps: "t<i>" taps sauce i, "p<n>" picks n portions in the open dialog,
    /// "c" presses "Cancelar". Returns the portions offered by every dialog, as "12" or "124".
    QStringList ejecuta(SalsaPage &page, const QStringList &pasos);
    /// salsasActuales as "id x portions" items.
    QString actuales() const;
    QStringList nombres() const;

    std::unique_ptr<Escenario> m_e;
};

void TestSalsaPage::init()
{
    m_e = std::make_unique<Escenario>();
    // Two levels only. The last sauce below is given level 9, which matches neither, so it must
    // appear in no group.
    m_e->catalogo.picoresLista = {Escenario::nivel(1, QStringLiteral("#2E7D32")),
                                  Escenario::nivel(2, QStringLiteral("#C62828"))};
    const QList<qint64> picor = {1, 1, 2, 2, 9};
    // The records are made anew for each row because the page writes the mark and the "x2" suffix
    // into them. Reused records would carry one row's choices into the next.
    for (int i = 0; i < kSalsas.size(); ++i)
        m_e->catalogo.salsasLista.append(
            Escenario::salsa(kSalsas.at(i).first, picor.at(i), kSalsas.at(i).second));
    // The sauce page is tab 2, with the extras on tab 3 after it and tab 1 before it.
    m_e->tabs.animateTo(2);
}

void TestSalsaPage::cleanup()
{
    m_e.reset();
}

QStringList TestSalsaPage::ejecuta(SalsaPage &page, const QStringList &pasos)
{
    QStringList ofrecidas;
    for (const QString &paso : pasos) {
        // The number behind the letter is a sauce position for "t" and a count of portions for
        // "p". For "c" it comes out as 0 and is not used.
        const int n = paso.mid(1).toInt();
        if (paso.startsWith(QLatin1Char('t'))) {
            // A dialog is noticed by the rise in the number of open messages. A tap that selects,
            // deselects or is ignored without a dialog therefore adds nothing to the returned
            // list.
            const int antes = m_e->mensajes.count();
            page.seleccionaSalsa(n);
            if (m_e->mensajes.count() > antes) {
                const DialogDescription *d = m_e->mensajes.top();
                QString porciones;
                // A choice reads like "2 salsas Mango", so its first character is the number of
                // portions. Offers of 1, 2 and 4 become "124".
                for (const QString &c : d->choices)
                    porciones += c.left(1);
                ofrecidas.append(porciones);
            }
        } else if (paso.startsWith(QLatin1Char('p'))) {
            const DialogDescription *d = m_e->mensajes.top();
            qsizetype i = -1;
            // The choice is found by its text, since its position depends on what is offered. The
            // space after the number keeps 1 from matching a number that merely begins with 1, and
            // the loop ends at the first match.
            for (qsizetype c = 0; d && c < d->choices.size() && i < 0; ++c)
                i = d->choices.at(c).startsWith(QString::number(n) + QLatin1Char(' ')) ? c : -1;
            // The checking macros of Qt Test return without a value, which a function returning a
            // list cannot do. A script that asks for portions not on offer stops the whole run
            // instead.
            if (i < 0)
                qFatal("no choice of %d portions open", n);
            m_e->pulsa(static_cast<int>(i));
        } else if (paso == QLatin1String("c")) {
            // Buttons are counted after the choices, so the index equal to the number of choices
            // is the first action, "Cancelar". With two choices that is index 2. A dialog must be
            // open at this step.
            m_e->pulsa(static_cast<int>(m_e->mensajes.top()->choices.size()));
        }
    }
    return ofrecidas;
}

QString TestSalsaPage::actuales() const
{
    QStringList items;
    // The items come in the order of choosing, for example "10x1,20x1", and no choice gives an
    // empty text.
    for (const salsasEscogidas &s : m_e->pedido.estado().salsasActuales)
        items.append(QStringLiteral("%1x%2").arg(s.salsa).arg(s.porciones));
    return items.join(QLatin1Char(','));
}

QStringList TestSalsaPage::nombres() const
{
    QStringList out;
    // The star comes from the record's flag and the rest from its name, so a wrong suffix and a
    // wrong mark both show in one comparison. The name must hold a value, which init provides.
    for (const auto &s : m_e->catalogo.salsasLista)
        out.append(*s->nombre_salsa + (s->seleccionada ? QStringLiteral("*") : QString()));
    return out;
}

void TestSalsaPage::reglas_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<QStringList>("ofrecidas");
    QTest::addColumn<QString>("actuales");
    QTest::addColumn<int>("porciones");
    QTest::addColumn<bool>("completas");
    QTest::addColumn<QStringList>("nombres"); // "*" marks a chosen sauce

    const QStringList base = {QStringLiteral("Tamarindo"), QStringLiteral("Mango"),
                              QStringLiteral("Habanero"), QStringLiteral(" Chipotle "),
                              QStringLiteral("Fantasma")};
    // Takes the names as loaded and replaces those at the given positions, so a row lists only
    // what its script changes. The base list itself stays as it is.
    auto con = [&base](QList<std::pair<int, QString>> cambios) {
        QStringList n = base;
        for (const auto &[i, t] : cambios)
            n[i] = t;
        return n;
    };

    QTest::newRow("N=1 chosen at once, no suffix")
        << qint64(1) << QStringList{"t0"} << QStringList{} << "10x1" << 1 << true
        << con({{0, "Tamarindo*"}});
    // The second tap does not replace the first choice: with no portion left it is ignored.
    QTest::newRow("N=1 a second sauce waits for a deselection")
        << qint64(1) << QStringList{"t0", "t1"} << QStringList{} << "10x1" << 1 << true
        << con({{0, "Tamarindo*"}});
    QTest::newRow("N=1 deselect then another")
        << qint64(1) << QStringList{"t0", "t0", "t1"} << QStringList{} << "20x1" << 1 << true
        << con({{1, "Mango*"}});
    QTest::newRow("N=2 offers 1 and 2; 2 completes with the suffix")
        << qint64(2) << QStringList{"t0", "p2"} << QStringList{"12"} << "10x2" << 2 << true
        << con({{0, "Tamarindo  x2*"}});
    // After one portion only one is left, so there is nothing to ask and the second sauce takes it
    // directly. It still gets the suffix "x1", unlike a dish with N=1.
    QTest::newRow("N=2 one then the next without a dialog")
        << qint64(2) << QStringList{"t0", "p1", "t1"} << QStringList{"12"} << "10x1,20x1" << 2
        << true << con({{0, "Tamarindo  x1*"}, {1, "Mango  x1*"}});
    QTest::newRow("N=2 complete: another sauce is ignored")
        << qint64(2) << QStringList{"t0", "p2", "t1"} << QStringList{"12"} << "10x2" << 2 << true
        << con({{0, "Tamarindo  x2*"}});
    QTest::newRow("N=2 deselecting a 2-portion sauce restores the name")
        << qint64(2) << QStringList{"t0", "p2", "t0"} << QStringList{"12"} << "" << 0 << false
        << base;
    QTest::newRow("N=2 a padded name gets the suffix on its trimmed form")
        << qint64(2) << QStringList{"t3", "p2"} << QStringList{"12"} << "40x2" << 2 << true
        << con({{3, "Chipotle  x2*"}});
    // Deselecting does not bring the outer spaces back, so this row expects "Chipotle" and not the
    // name as loaded.
    QTest::newRow("N=2 deselecting a padded name leaves it trimmed")
        << qint64(2) << QStringList{"t3", "p2", "t3"} << QStringList{"12"} << "" << 0 << false
        << con({{3, "Chipotle"}});
    // After the first sauce 4 - 1 = 3 portions are left. The dialog offers only 1, 2 and 4, and
    // only up to what is left, so 3 is no choice and "12" remains.
    QTest::newRow("N=4 offers 1, 2, 4; then 1 and 2")
        << qint64(4) << QStringList{"t0", "p1", "t1", "p2"} << QStringList{"124", "12"}
        << "10x1,20x2" << 3 << false << con({{0, "Tamarindo  x1*"}, {1, "Mango  x2*"}});
    QTest::newRow("N=4 four portions of one sauce")
        << qint64(4) << QStringList{"t2", "p4"} << QStringList{"124"} << "30x4" << 4 << true
        << con({{2, "Habanero  x4*"}});
    // 6 - 2 = 4 portions are left, just enough for the choice of 4 to be offered again.
    QTest::newRow("N=6 with 2 assigned offers 1, 2, 4")
        << qint64(6) << QStringList{"t0", "p2", "t1", "p4"} << QStringList{"124", "124"}
        << "10x2,20x4" << 6 << true << con({{0, "Tamarindo  x2*"}, {1, "Mango  x4*"}});
    // 6 - 3 = 3 portions are left, which rules out 4. The script ends with "c" because the test
    // expects no dialog to stay open.
    QTest::newRow("N=6 with 3 assigned offers 1, 2")
        << qint64(6) << QStringList{"t0", "p2", "t1", "p1", "t2", "c"}
        << QStringList{"124", "124", "12"} << "10x2,20x1" << 3 << false
        << con({{0, "Tamarindo  x2*"}, {1, "Mango  x1*"}});
    QTest::newRow("Cancelar changes nothing")
        << qint64(2) << QStringList{"t0", "c"} << QStringList{"12"} << "" << 0 << false << base;
    // None of zero portions is missing, so the choice counts as complete without a tap.
    QTest::newRow("N=0 complete at once, taps do nothing")
        << qint64(0) << QStringList{"t0", "t1"} << QStringList{} << "" << 0 << true << base;
}

void TestSalsaPage::reglas()
{
    QFETCH(qint64, n);
    QFETCH(QStringList, pasos);
    QFETCH(QStringList, ofrecidas);
    QFETCH(QString, actuales);
    QFETCH(int, porciones);
    QFETCH(bool, completas);
    QFETCH(QStringList, nombres);

    m_e->compone(1, n); // one committed line
    SalsaPage page(m_e->contexto());
    page.iniciar();
    // The plural starts at 2, so a dish with N=0 has the singular title.
    QCOMPARE(page.titulo(),
             n >= 2 ? QStringLiteral("Elige tus salsas") : QStringLiteral("Elige tu salsa"));

    QCOMPARE(ejecuta(page, pasos), ofrecidas);
    // Each script must close what it opens: a dialog left over here means that a tap asked for
    // something the row did not expect.
    QCOMPARE(m_e->mensajes.count(), 0);
    QCOMPARE(this->actuales(), actuales);
    QCOMPARE(page.porcionesEscogidas(), porciones);
    QCOMPARE(page.salsasCompletas(), completas);
    QCOMPARE(this->nombres(), nombres);
    for (const salsasEscogidas &s : m_e->pedido.estado().salsasActuales) {
        QCOMPARE(s.indice_articulo, qint64(1)); // the position the composed line will take
        // The name as it stood before the suffix: as loaded, untrimmed.
        const auto it = std::find_if(kSalsas.cbegin(), kSalsas.cend(),
                                     [&s](const auto &k) { return k.first == s.salsa; });
        // This is where the untrimmed name survives: for sauce 40 the record reads "Chipotle  x2"
        // while the chosen entry keeps " Chipotle ".
        QCOMPARE(s.nombre_salsa, it->second);
    }
}

void TestSalsaPage::dialogoPorciones()
{
    m_e->compone(1, 4);
    SalsaPage page(m_e->contexto());
    page.iniciar();
    page.seleccionaSalsa(3);
    QCOMPARE(m_e->mensajes.count(), 1);
    // A copy, so the checks that follow do not depend on the dialog staying on top of the stack.
    const DialogDescription d = *m_e->mensajes.top();
    QCOMPARE(d.look, DialogDescription::Look::Standard);
    QCOMPARE(d.title, QStringLiteral("Elige el número de porciones para esta salsa"));
    QCOMPARE(d.titleSize, 20);
    // The noun is singular for 1 only, and the name is shown trimmed although it was loaded with
    // spaces.
    QCOMPARE(d.choices,
             (QStringList{"1 salsa Chipotle", "2 salsas Chipotle", "4 salsas Chipotle"}));
    QCOMPARE(d.choiceSize, 18);
    QCOMPARE(d.actions.size(), 1);
    QCOMPARE(d.actions.first().text, QStringLiteral("Cancelar"));
    QCOMPARE(d.actions.first().fontSize, 15);
    // While it is open, nothing else on the page acts.
    page.seleccionaSalsa(0);
    // With all 4 portions missing, continuing would open a second message if it acted. The count
    // staying at 1 proves that it did not.
    page.continuar();
    QCOMPARE(m_e->mensajes.count(), 1);
    QCOMPARE(m_e->tabs.index(), 2);
    // The spy is set up after the dialog has opened, so it counts only what the answer causes.
    QSignalSpy composicion(&m_e->pedido, &Pedido::composicionChanged);
    // Index 1 is the second choice, "2 salsas Chipotle", hence 40x2.
    m_e->pulsa(1);
    QCOMPARE(actuales(), QStringLiteral("40x2"));
    QCOMPARE(composicion.size(), 1); // the order screen learns of the choice once
}

void TestSalsaPage::continuar_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QStringList>("pasos");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("dialogo");

    QTest::newRow("complete") << qint64(2) << QStringList{"t0", "p2"} << 3 << QString();
    QTest::newRow("N=0") << qint64(0) << QStringList{} << 3 << QString();
    // 2 - 1 = 1 portion is missing, so both the verb and the noun are singular. The next row has 4
    // - 1 = 3 and needs the plural of both.
    QTest::newRow("one missing") << qint64(2) << QStringList{"t0", "p1"} << 2
                                 << QStringLiteral("Te falta 1 salsa de escoger");
    QTest::newRow("three missing") << qint64(4) << QStringList{"t0", "p1"} << 2
                                   << QStringLiteral("Te faltan 3 salsas de escoger");
    QTest::newRow("nothing chosen, N=1")
        << qint64(1) << QStringList{} << 2 << QStringLiteral("Te falta 1 salsa de escoger");
}

void TestSalsaPage::continuar()
{
    QFETCH(qint64, n);
    QFETCH(QStringList, pasos);
    QFETCH(int, tab);
    QFETCH(QString, dialogo);

    m_e->compone(1, n); // one committed line
    SalsaPage page(m_e->contexto());
    page.iniciar();
    ejecuta(page, pasos);
    page.continuar();
    QCOMPARE(m_e->tabs.index(), tab);
    // An empty expected text stands for a page that was left without a message, so the checks of
    // the dialog do not apply.
    if (dialogo.isEmpty()) {
        QCOMPARE(m_e->mensajes.count(), 0);
        return;
    }
    QCOMPARE(m_e->mensajes.count(), 1);
    const DialogDescription *d = m_e->mensajes.top();
    QCOMPARE(d->look, DialogDescription::Look::Ios);
    QCOMPARE(d->title, dialogo);
    QCOMPARE(d->titleSize, 22);
    QCOMPARE(d->actions.size(), 1);
    QCOMPARE(d->actions.first().text, QStringLiteral("Aceptar"));
    // While the message is open the page ignores taps; once closed, it works again.
    page.regresar();
    QCOMPARE(m_e->tabs.index(), 2);
    m_e->pulsa(0);
    QCOMPARE(m_e->mensajes.count(), 0);
    page.regresar();
    QCOMPARE(m_e->tabs.index(), 1);
}

void TestSalsaPage::regresar_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QStringList>("pasos");

    QTest::newRow("N=1") << qint64(1) << QStringList{"t2"};
    // The tap on position 3 takes the last portion without a dialog. It is the sauce with the
    // padded name, which matters for the names expected afterwards.
    QTest::newRow("N=2 two sauces") << qint64(2) << QStringList{"t0", "p1", "t3"};
    QTest::newRow("N=4 four portions") << qint64(4) << QStringList{"t1", "p4"};
    QTest::newRow("nothing chosen") << qint64(3) << QStringList{};
}

void TestSalsaPage::regresar()
{
    QFETCH(qint64, n);
    QFETCH(QStringList, pasos);

    m_e->compone(1, n); // one committed line
    SalsaPage page(m_e->contexto());
    page.iniciar();
    ejecuta(page, pasos);
    page.regresar();

    QCOMPARE(m_e->tabs.index(), 1);
    QVERIFY(m_e->pedido.estado().salsasActuales.isEmpty());
    QStringList esperados;
    // Going back restores the names as loaded, with one exception: sauce 40 loses its outer spaces
    // if it was chosen. Sauces that were not touched keep theirs.
    for (const auto &s : kSalsas)
        esperados.append(s.first == 40 && pasos.contains(QLatin1String("t3")) ? s.second.trimmed()
                                                                              : s.second);
    QCOMPARE(nombres(), esperados);
    // Once it has left, the page takes no more taps.
    page.seleccionaSalsa(0);
    QVERIFY(m_e->pedido.estado().salsasActuales.isEmpty());
}

void TestSalsaPage::vueltaDesdeExtras()
{
    m_e->compone(1, 3);
    {
        // The block destroys the first page before the second is made, so whatever the second one
        // shows must come from the order and the shared records.
        SalsaPage page(m_e->contexto());
        page.iniciar();
        // Two portions go to the first sauce. The one left goes to position 2 without a dialog,
        // which makes the 3 that the new page must count again.
        ejecuta(page, {"t0", "p2", "t2"});
        page.continuar();
        QCOMPARE(m_e->tabs.index(), 3);
    }
    m_e->tabs.animateTo(2);
    SalsaPage page(m_e->contexto());
    page.iniciar();
    QCOMPARE(page.porcionesEscogidas(), 3);
    QVERIFY(page.salsasCompletas());
    QCOMPARE(nombres().mid(0, 3), (QStringList{"Tamarindo  x2*", "Mango", "Habanero  x1*"}));
    // The cards show what survived.
    const QModelIndex carta = page.grupos()->index(0);
    // The role hands out the inner model of a level as a plain QObject, so it has to be cast. A
    // failed cast gives null, which the check below catches before the model is used.
    auto *grupo = qobject_cast<QAbstractItemModel *>(
        page.grupos()->data(carta, SalsaGruposModel::SalsasRole).value<QObject *>());
    QVERIFY(grupo);
    QCOMPARE(grupo->data(grupo->index(0, 0), SalsaGrupoModel::NombreRole).toString(),
             QStringLiteral("Tamarindo  x2"));
    QCOMPARE(grupo->data(grupo->index(0, 0), SalsaGrupoModel::SeleccionadaRole).toBool(), true);
    page.continuar();
    QCOMPARE(m_e->tabs.index(), 3);
}

// The order screen keeps one sauce page: shown for a second dish, it counts, titles and marks
// that dish's choice alone, takes taps again, and drops the answer of a dialog of the last visit.
void TestSalsaPage::paginaConservada()
{
    m_e->compone(1, 4);
    SalsaPage page(m_e->contexto());
    page.iniciar();
    // 2 + 2 = 4 portions complete the dish, which the second visit must not inherit.
    ejecuta(page, {"t0", "p2", "t2", "p2"});
    QVERIFY(page.salsasCompletas());
    page.seleccionaSalsa(2); // deselected: 2 portions left, and a dialog open for sauce 3
    // Removing sauce 2 has freed two portions, so this tap has something to ask and opens a dialog
    // that is left unanswered on purpose.
    page.seleccionaSalsa(3);
    QCOMPARE(m_e->mensajes.count(), 1);
    page.setMostrada(false);
    page.seleccionaSalsa(1);
    QCOMPARE(actuales(), QStringLiteral("10x2"));

    // The old choice is cleared before the new dish is composed. The page object stays the same,
    // and showing it again is what makes it read the new order.
    m_e->pedido.limpiaComposicion();
    m_e->compone(1, 1);
    m_e->tabs.animateTo(2);
    page.setMostrada(true);
    QCOMPARE(page.titulo(), QStringLiteral("Elige tu salsa"));
    QCOMPARE(page.porcionesEscogidas(), 0);
    QVERIFY(!page.salsasCompletas());
    m_e->pulsa(1); // the last visit's dialog: "2 salsas Chipotle"
    // Had the old answer been accepted, this would read "40x2", more than the one portion the new
    // dish takes.
    QCOMPARE(actuales(), QString());
    const QStringList sinMarcas = nombres();
    for (const QString &n : sinMarcas)
        QVERIFY2(!n.endsWith(QLatin1Char('*')), qPrintable(n));
    auto *grupo = qobject_cast<QAbstractItemModel *>(
        page.grupos()->data(page.grupos()->index(0), SalsaGruposModel::SalsasRole).value<QObject *>());
    QVERIFY(grupo);
    QCOMPARE(grupo->data(grupo->index(0, 0), SalsaGrupoModel::NombreRole).toString(),
             kSalsas.at(0).second.trimmed());
    QCOMPARE(grupo->data(grupo->index(0, 0), SalsaGrupoModel::SeleccionadaRole).toBool(), false);
    // With N=1 the tap selects at once, which shows that the page takes taps again after its
    // second showing.
    ejecuta(page, {"t1"});
    QVERIFY(page.salsasCompletas());
    page.continuar();
    QCOMPARE(m_e->tabs.index(), 3);
}

void TestSalsaPage::gruposPorNivel()
{
    m_e->compone(1, 0);
    SalsaPage page(m_e->contexto());
    page.iniciar();
    SalsaGruposModel *g = page.grupos();
    QCOMPARE(g->rowCount(), 2);
    // The groups hold positions in the catalogue's list, not sauce ids.
    QCOMPARE(g->indicesDe(0), (QList<int>{0, 1}));
    QCOMPARE(g->indicesDe(1), (QList<int>{2, 3})); // "Fantasma" belongs to no level
    QCOMPARE(g->data(g->index(1), SalsaGruposModel::ColorRole).value<QColor>(),
             QColor(0xC6, 0x28, 0x28));
    QVERIFY(page.muestraSalsas());
    m_e->catalogo.picoresLista.clear();
    // The changed catalogue is handed to the order again, and a new page is made to read it.
    m_e->pedido.setCatalogo(m_e->catalogo);
    SalsaPage sinNiveles(m_e->contexto());
    sinNiveles.iniciar();
    // The sauces are still in the catalogue here: without levels there is no group to show them
    // in.
    QVERIFY(!sinNiveles.muestraSalsas());
}

void TestSalsaPage::mirrorAlCrear()
{
    m_e->compone(2, 2);
    m_e->pedido.guardarProceso();
    SalsaPage page(m_e->contexto());
    page.iniciar();
    // The second call must not send the order again, as the single expected entry shows.
    page.iniciar();
    // The committed pizzas come first, as key 12 with quantity 2. The composed dish 7 follows with
    // an empty sauce field, since nothing has been chosen yet.
    QCOMPARE(m_e->procesosHasta(QStringLiteral("fin")),
             QStringList{QStringLiteral("12|2||Ç7|1||Ç")});
}

// Made ahead while hidden, the page has its cards but mirrors nothing and takes no tap; its
// first showing starts it, and the order is mirrored once in all.
void TestSalsaPage::hechaAntesDeMostrarse()
{
    m_e->compone(2, 2);
    m_e->pedido.guardarProceso();
    SalsaPage page(m_e->contexto());
    // Hiding comes before iniciar, so the start itself happens while the page is not shown.
    page.setMostrada(false);
    page.iniciar();
    QCOMPARE(page.grupos()->rowCount(), 2);
    QVERIFY(page.filas()->rowCount() > 0);
    QVERIFY(page.muestraSalsas());
    page.seleccionaSalsa(0);
    // With N=2 a tap that acted would open the portions dialog, so both the dialog count and the
    // empty choice are checked.
    QCOMPARE(m_e->mensajes.count(), 0);
    QVERIFY(m_e->pedido.estado().salsasActuales.isEmpty());
    page.setMostrada(true);
    QCOMPARE(page.titulo(), QStringLiteral("Elige tus salsas"));
    // One entry covers both steps: the hidden iniciar sent nothing and the first showing sent the
    // order once.
    QCOMPARE(m_e->procesosHasta(QStringLiteral("fin")),
             QStringList{QStringLiteral("12|2||Ç7|1||Ç")});
    ejecuta(page, {"t0", "p1"});
    QCOMPARE(actuales(), QStringLiteral("10x1"));
}

int runSalsaPageTests(int argc, char **argv)
{
    TestSalsaPage t;
    // Returns the count of failed tests, 0 when none failed.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_salsapage.moc"
