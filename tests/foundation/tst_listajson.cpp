// The cache's quick list reader against the reference path (the JSON library's parse, then each
// record's fromJson): the same texts taken, the same records, the same texts refused.
#include "catalog/errors.h"
#include "catalog/listajson.h"
#include "camposregistro.h"

#include <QTest>

#include <functional>

using Catalogo::LecturaJson;

// Runs the quick list reader and the slower reference on the same bytes and asks for the same
// verdict, records and error text. The long table in likeTheReference_data() covers agreement case
// by case; the other tests pin the decoded text itself, the error a caller sees, and lists of
// realistic size. The quick reader may also answer that it is in doubt, and then only the combined
// path is compared.
class TestListaJson : public QObject {
    Q_OBJECT
private slots:
    void likeTheReference_data();
    void likeTheReference();
    void textsAsTheLibraryReadsThem_data();
    void textsAsTheLibraryReadsThem();
    void refusedTextKeepsTheReferenceError();
    void largeCacheTexts();
};

// Lets the verdict travel through QVariant as a column of the test table. It has to stand at
// global scope and before the first use of the type in addColumn.
Q_DECLARE_METATYPE(Catalogo::LecturaJson)

namespace {

// Everything one text produced on the three paths, gathered before anything is judged. Records are
// kept as lists of strings, so records of different types fit one struct and a mismatch can be
// printed.
struct Desenlace {
    LecturaJson lectura = LecturaJson::Dudosa;
    QStringList rapida;     ///< the quick reader's records, when it read the list
    // Needed beside the list, because an accepted "[]" and a refused text both leave the
    // reference's records empty.
    bool referenciaAcepta = false;
    QStringList referencia; ///< the reference's records, when it took the text
    QString error;          ///< the reference's error, when it refused the text
    QStringList combinada;  ///< what listaDeJson gave
    QString errorCombinada; ///< or threw
};

// Runs the three readings one after the other on the same view: the quick reader, the reference,
// and listaDeJson. Errors are caught and stored, not judged, so one refusal does not keep the
// other paths from running.
template <class T> Desenlace compara(const QByteArray &texto)
{
    // Built with an explicit size so that NUL bytes inside the text are kept. The view borrows the
    // array's memory, which outlives it here.
    const std::string_view vista(texto.constData(), size_t(texto.size()));
    Desenlace d;
    const Catalogo::ListaJson<T> rapida = Catalogo::leeListaJson<T>(vista);
    d.lectura = rapida.lectura;
    d.rapida = CamposRegistro::campos(rapida.lista);
    try {
        // Parsing and conversion stand in the same try block, so the stored error can come from
        // damaged JSON or from a sound value of the wrong type.
        d.referencia = CamposRegistro::campos(
            Catalogo::fromJsonArray<T>(JsonFields::decode(vista), "lista"));
        d.referenciaAcepta = true;
    } catch (const ConversionError &e) {
        d.error = e.text();
    }
    try {
        // Passes the same label, "lista", as the reference call above, so the label cannot be a
        // reason for the two error texts to differ.
        d.combinada = CamposRegistro::campos(Catalogo::listaDeJson<T>(vista, "lista"));
    } catch (const ConversionError &e) {
        d.errorCombinada = e.text();
    }
    return d;
}

// Turns the table's type name into the matching instance of compara, since a template argument
// cannot come from test data.
Desenlace comparaTipo(const QString &tipo, const QByteArray &texto)
{
    static const QHash<QString, std::function<Desenlace(const QByteArray &)>> tipos{
        {QStringLiteral("articulos"), compara<articulos>},
        {QStringLiteral("familias"), compara<familias>},
        {QStringLiteral("extras"), compara<extras>},
        {QStringLiteral("salsas"), compara<salsas>},
        {QStringLiteral("picores"), compara<picores>}};
    // A name missing from the map gives an empty function, and calling that throws. A new type in
    // the table therefore needs an entry here as well.
    return tipos.value(tipo)(texto);
}

/// An article list of one object holding `miembros` and a valid price.
QByteArray articulo(const QByteArray &miembros)
{
    // The comma is left out when there are no members, since "{,\"precio\":1}" would not be JSON.
    // An empty argument gives [{"precio":1}]. The valid price keeps a row about another member
    // from being refused for want of one.
    return "[{" + miembros + (miembros.isEmpty() ? "" : ",") + "\"precio\":1}]";
}

/// An article whose only member besides the price is `miembro` holding `valor`.
QByteArray con(const char *miembro, const QByteArray &valor)
{
    // The value goes in as raw JSON, so a text has to bring its own quotes: con("clave_articulo",
    // "7") gives [{"clave_articulo":7,"precio":1}].
    return articulo(QByteArray("\"") + miembro + "\":" + valor);
}

// Wraps the inner text in that many arrays: anidado(2, "") gives [[]].
QByteArray anidado(int niveles, const QByteArray &dentro)
{
    return QByteArray(niveles, '[') + dentro + QByteArray(niveles, ']');
}

} // namespace

// Each row names the record type, the text and the verdict expected of the quick reader: read,
// refused or in doubt. Read and refused are also claims about the reference, which
// likeTheReference() checks.
void TestListaJson::likeTheReference_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<LecturaJson>("lectura");
    const auto leida = LecturaJson::Leida;
    const auto rechazada = LecturaJson::Rechazada;
    const auto dudosa = LecturaJson::Dudosa;
    const QString a = QStringLiteral("articulos");

    // Whole records of every kind, as the cache writes them.
    QTest::newRow("articles as written")
        << a
        << QByteArray(R"([{"articulo":"TC07","nombre_articulo":"Taco","familia":"F1",)"
                      R"("archivo_imagen":"taco.jpg","ubicacion_URL":null,"precio":85.5,)"
                      R"("clave_articulo":7,"numero_salsas":2,"lleva_extras":1},)"
                      R"({"articulo":"TC08","nombre_articulo":"Torta","familia":"F2",)"
                      R"("archivo_imagen":null,"ubicacion_URL":"x","precio":40.0,)"
                      R"("clave_articulo":8,"numero_salsas":0,"lleva_extras":0}])")
        << leida;
    QTest::newRow("families as written")
        << QStringLiteral("familias")
        << QByteArray(R"([{"familia":"F1","nombre_familia":"Tacos","archivo_imagen":"f1.png"}])")
        << leida;
    QTest::newRow("extras as written")
        << QStringLiteral("extras")
        << QByteArray(R"([{"articulo_platillo":7,"platillo_extra":70,"limite":3,"es_salsa":0,)"
                      R"("precio":12.0,"articulo":"QS","nombre_articulo":"Salsa Extra"}])")
        << leida;
    QTest::newRow("sauces as written, the flag dropped")
        << QStringLiteral("salsas")
        << QByteArray(R"([{"salsa":1,"picor":2,"nombre_salsa":"Verde","clave":"V",)"
                      R"("seleccionada":true}])")
        << leida;
    // The flag's value is skipped whatever its type, even a nested one, so it cannot make the list
    // refused for a wrong type.
    QTest::newRow("sauce flag of any value is ignored")
        << QStringLiteral("salsas") << QByteArray(R"([{"salsa":1,"seleccionada":[1,{"a":2}]}])")
        << leida;
    // Colours are taken with or without the hash and with three, six or eight digits, and a null
    // heat level name is allowed.
    QTest::newRow("heat levels as written")
        << QStringLiteral("picores")
        << QByteArray(R"([{"picor":1,"color_hex":"#c51414","nombre_picor":"Medio"},)"
                      R"({"picor":2,"color_hex":"80C51414","nombre_picor":null},)"
                      R"({"picor":3,"color_hex":"#FFF","nombre_picor":"Poco"}])")
        << leida;

    // Layout of the text.
    QTest::newRow("empty list") << a << QByteArray("[]") << leida;
    QTest::newRow("blanks everywhere")
        << a << QByteArray(" \t\r\n[ \n{ \"precio\" :\t1 , \"articulo\" : \"x\" }\r\n, {\"precio\":2} ] \n")
        << leida;
    // The three bytes EF BB BF are skipped at the very start of the text. The rows below show that
    // two of them, or all three after a blank, are refused.
    QTest::newRow("byte-order mark") << a << QByteArray("\xEF\xBB\xBF[]") << leida;
    QTest::newRow("byte-order mark, blanks after") << a << QByteArray("\xEF\xBB\xBF [ ]") << leida;
    QTest::newRow("half a byte-order mark") << a << QByteArray("\xEF\xBB[]") << rechazada;
    QTest::newRow("mark after blanks") << a << QByteArray(" \xEF\xBB\xBF[]") << rechazada;
    QTest::newRow("empty text") << a << QByteArray() << rechazada;
    QTest::newRow("only blanks") << a << QByteArray(" \n ") << rechazada;
    // Only space, tab, line feed and carriage return are blanks in JSON; a reader using a general
    // "is space" test would let the form feed through.
    QTest::newRow("other blanks (form feed)") << a << QByteArray("\f[]") << rechazada;

    // Members missing, null, unknown, repeated.
    QTest::newRow("only the price") << a << articulo("") << leida;
    // Texts and integers may be null, but the price may not: articulo() adds a valid one here, and
    // a null price is refused further down.
    QTest::newRow("every text and integer null")
        << a
        << articulo(R"("articulo":null,"nombre_articulo":null,"familia":null,)"
                    R"("archivo_imagen":null,"ubicacion_URL":null,"clave_articulo":null,)"
                    R"("numero_salsas":null,"lleva_extras":null)")
        << leida;
    // Members the record does not know are skipped, but still have to be well-formed. The two rows
    // after this one damage such a member and are refused.
    QTest::newRow("unknown members of every type")
        << a
        << articulo(R"("o1":{"a":[1,2.5,-3e2,{"b":null}],"c":"\u00e9"},"o2":[],"o3":{},)"
                    R"("o4":true,"o5":false,"o6":null,"o7":"x","o8":-0.0,"ubicacion_imagen":"/x")")
        << leida;
    QTest::newRow("unknown member damaged") << a << articulo(R"("o":[1,])") << rechazada;
    QTest::newRow("unknown member with a bad string") << a << articulo("\"o\":\"\x01\"") << rechazada;
    // The first value has the wrong type, yet the text is taken because only the last one counts.
    // The quick reader therefore cannot refuse at the first bad type; it has to wait until the
    // object ends.
    QTest::newRow("repeated member: the last counts")
        << a << articulo(R"("articulo":5,"articulo":"x")") << leida;
    QTest::newRow("repeated member: a bad last")
        << a << articulo(R"("articulo":"x","articulo":5)") << rechazada;
    QTest::newRow("repeated member: an object, then a text")
        << a << articulo(R"("articulo":{"a":[1]},"articulo":"x")") << leida;
    QTest::newRow("repeated price: null, then 2")
        << a << QByteArray(R"([{"precio":null,"precio":2}])") << leida;
    QTest::newRow("escaped member name") << a << articulo(R"("artic\u0075lo":"x")") << leida;
    QTest::newRow("escaped member name, wrong type")
        << a << articulo(R"("artic\u0075lo":1)") << rechazada;
    // The NUL is part of the name and makes it another one. A comparison that stopped at the NUL
    // would see "articulo" holding a number and refuse the list.
    QTest::newRow("member name with a NUL is another member")
        << a << articulo(R"("articulo\u0000":1)") << leida;
    QTest::newRow("member names are case-sensitive") << a << articulo(R"("Articulo":1)") << leida;

    // Prices.
    QTest::newRow("price integer") << a << QByteArray(R"([{"precio":45}])") << leida;
    QTest::newRow("price negative integer") << a << QByteArray(R"([{"precio":-45}])") << leida;
    QTest::newRow("price minus zero integer") << a << QByteArray(R"([{"precio":-0}])") << leida;
    QTest::newRow("price minus zero real") << a << QByteArray(R"([{"precio":-0.0}])") << leida;
    QTest::newRow("price real") << a << QByteArray(R"([{"precio":45.5}])") << leida;
    QTest::newRow("price exponent") << a << QByteArray(R"([{"precio":4.55E+1}])") << leida;
    QTest::newRow("price 0.1") << a << QByteArray(R"([{"precio":0.1}])") << leida;
    QTest::newRow("price long digits")
        << a << QByteArray(R"([{"precio":3.14159265358979323846264338327950288419716939937510}])")
        << leida;
    // This is 2^53 + 1, halfway between two doubles. Both readers have to round it the same way;
    // to the even neighbour, it is 9007199254740992.
    QTest::newRow("price halfway digits")
        << a << QByteArray(R"([{"precio":9007199254740993.0}])") << leida;
    QTest::newRow("price largest unsigned")
        << a << QByteArray(R"([{"precio":18446744073709551615}])") << leida;
    // One past the largest unsigned 64-bit integer. A price may be any number a double can hold,
    // so it is read as a real and not refused for overflow.
    QTest::newRow("price beyond unsigned")
        << a << QByteArray(R"([{"precio":18446744073709551616}])") << leida;
    QTest::newRow("price most negative")
        << a << QByteArray(R"([{"precio":-9223372036854775808}])") << leida;
    QTest::newRow("price beyond signed")
        << a << QByteArray(R"([{"precio":-9223372036854775809}])") << leida;
    QTest::newRow("price largest double") << a << QByteArray(R"([{"precio":1.7976931348623157e308}])")
                                          << leida;
    // A price may also come as text. Blanks around it and a plus sign are allowed there, although
    // JSON's own numbers allow no plus.
    QTest::newRow("price text") << a << QByteArray(R"([{"precio":"45.50"}])") << leida;
    QTest::newRow("price text padded") << a << QByteArray(R"([{"precio":" 12 "}])") << leida;
    QTest::newRow("price text with plus") << a << QByteArray(R"([{"precio":"+3"}])") << leida;
    // C2 A0 is a no-break space in UTF-8. The literal is split before 12 because a hexadecimal
    // escape takes all the hexadecimal digits after it and would swallow the number.
    QTest::newRow("price text, no-break space around")
        << a << QByteArray("[{\"precio\":\"\xC2\xA0" "12\xC2\xA0\"}]") << leida;
    QTest::newRow("price text exponent") << a << QByteArray(R"([{"precio":"1e3"}])") << leida;
    QTest::newRow("price text decimal comma") << a << QByteArray(R"([{"precio":"12,50"}])")
                                              << rechazada;
    QTest::newRow("price text inf") << a << QByteArray(R"([{"precio":"inf"}])") << rechazada;
    QTest::newRow("price text nan") << a << QByteArray(R"([{"precio":"nan"}])") << rechazada;
    // As text this is refused outright, while the same digits as a JSON number leave the quick
    // reader in doubt.
    QTest::newRow("price text too large") << a << QByteArray(R"([{"precio":"1e400"}])")
                                          << rechazada;
    QTest::newRow("price text empty") << a << QByteArray(R"([{"precio":""}])") << rechazada;
    QTest::newRow("price null") << a << QByteArray(R"([{"precio":null}])") << rechazada;
    QTest::newRow("price missing") << a << QByteArray(R"([{"articulo":"x"}])") << rechazada;
    QTest::newRow("price boolean") << a << QByteArray(R"([{"precio":true}])") << rechazada;
    QTest::newRow("price array") << a << QByteArray(R"([{"precio":[1]}])") << rechazada;
    QTest::newRow("price object") << a << QByteArray(R"([{"precio":{}}])") << rechazada;
    // Reals a double cannot hold: left to the reference, which refuses the first and rounds the
    // second to zero.
    QTest::newRow("price beyond a double") << a << QByteArray(R"([{"precio":1e400}])") << dudosa;
    QTest::newRow("price below a double") << a << QByteArray(R"([{"precio":1e-400}])") << dudosa;
    // The doubt arises even though the value is not kept: the reference parses the whole text, so
    // a number it cannot hold matters in a skipped member too.
    QTest::newRow("unknown member beyond a double") << a << articulo(R"("o":-2e999)") << dudosa;

    // Integers.
    QTest::newRow("integer") << a << con("clave_articulo", "7") << leida;
    QTest::newRow("integer negative") << a << con("numero_salsas", "-7") << leida;
    QTest::newRow("integer minus zero") << a << con("numero_salsas", "-0") << leida;
    QTest::newRow("integer largest") << a << con("clave_articulo", "9223372036854775807") << leida;
    QTest::newRow("integer most negative") << a << con("clave_articulo", "-9223372036854775808")
                                           << leida;
    // This is 2^63, one more than a signed 64-bit integer holds. Unlike a price, an integer member
    // does not fall back to a real; it is refused.
    QTest::newRow("integer past the largest") << a << con("clave_articulo", "9223372036854775808")
                                              << rechazada;
    QTest::newRow("integer past the most negative")
        << a << con("clave_articulo", "-9223372036854775809") << rechazada;
    QTest::newRow("integer beyond unsigned") << a << con("clave_articulo", "18446744073709551616")
                                             << rechazada;
    // A whole value is not enough: a decimal point or an exponent makes the number a real, and an
    // integer member takes none.
    QTest::newRow("integer as real") << a << con("clave_articulo", "7.0") << rechazada;
    QTest::newRow("integer with exponent") << a << con("clave_articulo", "7e0") << rechazada;
    QTest::newRow("integer as text") << a << con("clave_articulo", "\"7\"") << rechazada;
    QTest::newRow("integer as boolean") << a << con("lleva_extras", "false") << rechazada;
    QTest::newRow("integer as array") << a << con("lleva_extras", "[]") << rechazada;

    // Texts: types, escapes, UTF-8.
    QTest::newRow("text as number") << a << con("nombre_articulo", "12") << rechazada;
    QTest::newRow("text as boolean") << a << con("nombre_articulo", "true") << rechazada;
    QTest::newRow("text as object") << a << con("nombre_articulo", "{}") << rechazada;
    QTest::newRow("text as array") << a << con("nombre_articulo", "[\"x\"]") << rechazada;
    QTest::newRow("short escapes") << a << con("articulo", R"("\"\\\/\b\f\n\r\t")") << leida;
    QTest::newRow("escape of a letter") << a << con("articulo", R"("a\u00e9\u00C9z")") << leida;
    QTest::newRow("escape of a NUL") << a << con("articulo", R"("a\u0000b")") << leida;
    QTest::newRow("escape of U+FFFF") << a << con("articulo", R"("\uffff")") << leida;
    // The pair stands for one character: 0x10000 + (0xD83C - 0xD800) * 0x400 + (0xDF2E - 0xDC00) =
    // 0x1F32E. The rows that follow break the pair in turn and are refused, since half of one has
    // no valid UTF-8 form.
    QTest::newRow("escaped surrogate pair") << a << con("articulo", R"("\ud83c\udf2e taco")")
                                            << leida;
    QTest::newRow("lone high surrogate") << a << con("articulo", R"("\ud83c")") << rechazada;
    QTest::newRow("high surrogate, then a letter") << a << con("articulo", R"("\ud83cx")")
                                                   << rechazada;
    QTest::newRow("high surrogate, then no low one")
        << a << con("articulo", R"("\ud83c\u0041")") << rechazada;
    QTest::newRow("two high surrogates") << a << con("articulo", R"("\ud83c\ud83c")")
                                         << rechazada;
    QTest::newRow("lone low surrogate") << a << con("articulo", R"("\udf2e")") << rechazada;
    QTest::newRow("short unicode escape") << a << con("articulo", R"("\u12")") << rechazada;
    QTest::newRow("unicode escape not hexadecimal") << a << con("articulo", R"("\u12g4")")
                                                    << rechazada;
    QTest::newRow("unknown escape") << a << con("articulo", R"("\x41")") << rechazada;
    QTest::newRow("escaped single quote") << a << con("articulo", R"("\'")") << rechazada;
    // The text ends right after the backslash, so the reader has to look for the end before it
    // fetches the escaped character.
    QTest::newRow("backslash at the end") << a << QByteArray("[{\"articulo\":\"\\") << rechazada;
    // Characters of one to four bytes; the last, F4 8F BF BF, is U+10FFFF, the highest there is.
    QTest::newRow("raw UTF-8 of every length")
        << a << con("articulo", "\"jalape\xC3\xB1o \xE2\x82\xAC \xF0\x9F\x8C\xAE \xF4\x8F\xBF\xBF\"")
        << leida;
    QTest::newRow("raw DEL") << a << con("articulo", "\"\x7F\"") << leida;
    QTest::newRow("raw control character") << a << con("articulo", "\"a\x01\"") << rechazada;
    QTest::newRow("raw tab") << a << con("articulo", "\"a\tb\"") << rechazada;
    // Five bytes with the NUL in the middle. The length is given because the array would otherwise
    // end at the NUL and test an unclosed string.
    QTest::newRow("raw NUL") << a << con("articulo", QByteArray("\"a\0b\"", 5)) << rechazada;
    // C0 80 spells NUL in two bytes where one is enough. Such longer spellings are not valid
    // UTF-8, and the next two rows try the same with three and four bytes.
    QTest::newRow("overlong two bytes") << a << con("articulo", "\"\xC0\x80\"") << rechazada;
    QTest::newRow("overlong three bytes") << a << con("articulo", "\"\xE0\x80\xAF\"") << rechazada;
    QTest::newRow("overlong four bytes") << a << con("articulo", "\"\xF0\x80\x80\xAF\"")
                                         << rechazada;
    // ED A0 80 would be U+D800, the first surrogate, which UTF-8 may not encode. The next row, ED
    // 9F BF, is U+D7FF just below it and is taken, so the two fix the boundary.
    QTest::newRow("encoded surrogate") << a << con("articulo", "\"\xED\xA0\x80\"") << rechazada;
    QTest::newRow("last before surrogates") << a << con("articulo", "\"\xED\x9F\xBF\"") << leida;
    // F4 90 80 80 would be U+110000, one past the last character.
    QTest::newRow("past U+10FFFF") << a << con("articulo", "\"\xF4\x90\x80\x80\"") << rechazada;
    QTest::newRow("five-byte lead") << a << con("articulo", "\"\xF8\x88\x80\x80\x80\"")
                                    << rechazada;
    QTest::newRow("lone continuation byte") << a << con("articulo", "\"\x80\"") << rechazada;
    QTest::newRow("truncated sequence") << a << con("articulo", "\"\xE2\x82\"") << rechazada;
    // The text itself ends inside the sequence, so the missing byte must not be sought beyond the
    // view.
    QTest::newRow("sequence cut by the text's end") << a << QByteArray("[{\"articulo\":\"\xE2\x82")
                                                    << rechazada;
    QTest::newRow("Latin-1 byte") << a << con("articulo", "\"jalape\xF1o\"") << rechazada;
    QTest::newRow("non-ASCII outside strings") << a << QByteArray("[\xC2\xA0]") << rechazada;
    QTest::newRow("non-ASCII in a member name") << a << articulo("\"\xC3\xB1\":1") << leida;
    QTest::newRow("bad UTF-8 in a member name") << a << articulo("\"\xC3\":1") << rechazada;

    // Heat levels' colours.
    QTest::newRow("colour missing") << QStringLiteral("picores") << QByteArray(R"([{"picor":1}])")
                                    << rechazada;
    // Unlike the other texts of a heat level, the colour is required: null is refused like a
    // missing one.
    QTest::newRow("colour null") << QStringLiteral("picores")
                                 << QByteArray(R"([{"color_hex":null}])") << rechazada;
    QTest::newRow("colour not hexadecimal")
        << QStringLiteral("picores") << QByteArray(R"([{"color_hex":"GG0000"}])") << rechazada;
    // No trimming here, in contrast to a price given as text.
    QTest::newRow("colour with blanks")
        << QStringLiteral("picores") << QByteArray(R"([{"color_hex":" C51414"}])") << rechazada;
    QTest::newRow("colour as number") << QStringLiteral("picores")
                                      << QByteArray(R"([{"color_hex":123456}])") << rechazada;
    QTest::newRow("colour escaped") << QStringLiteral("picores")
                                    << QByteArray(R"([{"color_hex":"\u0023c51414"}])") << leida;

    // Nesting: the array is level 1, its objects level 2.
    QTest::newRow("64 levels in a member")
        << a << articulo("\"o\":" + anidado(62, "")) << leida;
    // The list and its object make two levels and the member adds 63, which is 65 and one over the
    // limit. The row above stops at 62, exactly 64.
    QTest::newRow("65 levels in a member")
        << a << articulo("\"o\":" + anidado(63, "")) << rechazada;
    QTest::newRow("65 levels in objects")
        << a << articulo("\"o\":" + QByteArray("{\"a\":").repeated(63) + "1" +
                         QByteArray(63, '}'))
        << rechazada;
    // 200 brackets would be far over the limit if the depth were counted without regard to
    // strings.
    QTest::newRow("brackets inside strings do not nest")
        << a << articulo("\"o\":\"" + QByteArray(200, '[') + "\"") << leida;
    QTest::newRow("deep and damaged") << a << QByteArray(1000, '[') << rechazada;

    // The shape and the text damaged.
    QTest::newRow("not an array") << a << QByteArray(R"({"precio":1})") << rechazada;
    QTest::newRow("a string") << a << QByteArray(R"("[]")") << rechazada;
    QTest::newRow("a number") << a << QByteArray("5") << rechazada;
    QTest::newRow("element not an object") << a << QByteArray("[1]") << rechazada;
    QTest::newRow("element null") << a << QByteArray("[null]") << rechazada;
    QTest::newRow("element an array") << a << QByteArray("[[]]") << rechazada;
    QTest::newRow("unclosed array") << a << QByteArray(R"([{"precio":1})") << rechazada;
    QTest::newRow("unclosed object") << a << QByteArray(R"([{"precio":1])") << rechazada;
    QTest::newRow("unclosed string") << a << QByteArray(R"([{"precio":"1}])") << rechazada;
    QTest::newRow("trailing comma in the array") << a << QByteArray(R"([{"precio":1},])")
                                                 << rechazada;
    QTest::newRow("trailing comma in an object") << a << QByteArray(R"([{"precio":1,}])")
                                                 << rechazada;
    QTest::newRow("only a comma") << a << QByteArray("[,]") << rechazada;
    QTest::newRow("missing colon") << a << QByteArray(R"([{"precio" 1}])") << rechazada;
    QTest::newRow("missing comma") << a << QByteArray(R"([{"precio":1 "articulo":"x"}])")
                                   << rechazada;
    QTest::newRow("name not a string") << a << QByteArray(R"([{precio:1}])") << rechazada;
    QTest::newRow("single quotes") << a << QByteArray("[{'precio':1}]") << rechazada;
    QTest::newRow("something after the list") << a << QByteArray(R"([{"precio":1}] x)")
                                              << rechazada;
    QTest::newRow("two lists") << a << QByteArray("[][]") << rechazada;
    // The JSON library stops at a NUL byte; the nesting check before it reads on.
    QTest::newRow("NUL after the list") << a << QByteArray("[]\0", 3) << leida;
    // Twenty bytes: fourteen of list, a blank, the NUL and four of debris. The list is complete
    // before the NUL, so what follows is not parsed.
    QTest::newRow("NUL, then anything") << a << QByteArray("[{\"precio\":1}] \0x]}\"", 20) << leida;
    // The list is closed before the NUL, yet 65 open brackets after it pass the limit of 64 and
    // refuse the text. The next row has exactly 64 and is taken.
    QTest::newRow("NUL, then deep brackets") << a << QByteArray("[]\0", 3) + QByteArray(65, '[')
                                             << rechazada;
    QTest::newRow("NUL, then 64 brackets") << a << QByteArray("[]\0", 3) + QByteArray(64, '[')
                                           << leida;
    // Again 65 opening brackets, but with a closing one ahead of them, and the text is taken. The
    // quick reader has to copy this count exactly, not just look for deep nesting after the NUL.
    QTest::newRow("NUL, then a closing bracket first")
        << a << QByteArray("[]\0]", 4) + QByteArray(65, '[') << leida;
    // The quote after the NUL opens a string for the nesting check, so the brackets behind it do
    // not count.
    QTest::newRow("NUL, then brackets in a string")
        << a << QByteArray("[]\0\"", 4) + QByteArray(65, '[') << leida;
    // Here the NUL comes before the list is closed, so stopping at it leaves the list unfinished.
    QTest::newRow("NUL inside the list") << a << QByteArray("[\0]", 3) << rechazada;
    QTest::newRow("NUL after an element") << a << QByteArray("[{\"precio\":1}\0]", 15)
                                          << rechazada;
    QTest::newRow("NUL alone") << a << QByteArray("\0", 1) << rechazada;
    QTest::newRow("comment") << a << QByteArray("/**/[]") << rechazada;
    QTest::newRow("leading zero") << a << QByteArray(R"([{"precio":01}])") << rechazada;
    QTest::newRow("minus zero, then a digit") << a << QByteArray(R"([{"precio":-01}])")
                                              << rechazada;
    QTest::newRow("no digit after the point") << a << QByteArray(R"([{"precio":1.}])")
                                              << rechazada;
    QTest::newRow("no digit before the point") << a << QByteArray(R"([{"precio":.5}])")
                                               << rechazada;
    QTest::newRow("no digit in the exponent") << a << QByteArray(R"([{"precio":1e+}])")
                                              << rechazada;
    QTest::newRow("a lone minus") << a << QByteArray(R"([{"precio":-}])") << rechazada;
    QTest::newRow("a plus") << a << QByteArray(R"([{"precio":+1}])") << rechazada;
    QTest::newRow("NaN") << a << QByteArray(R"([{"precio":NaN}])") << rechazada;
    QTest::newRow("Infinity") << a << QByteArray(R"([{"precio":Infinity}])") << rechazada;
    QTest::newRow("hexadecimal number") << a << QByteArray(R"([{"precio":0x10}])") << rechazada;
    QTest::newRow("cut literal") << a << articulo(R"("o":tru)") << rechazada;
    QTest::newRow("literal in capitals") << a << articulo(R"("o":Null)") << rechazada;
    QTest::newRow("literal run on") << a << articulo(R"("o":nullx)") << rechazada;
    QTest::newRow("cut in the middle")
        << a << QByteArray(R"([{"articulo":"TC07","nombre_articulo":"Ta)") << rechazada;
    // One bad record refuses the whole list; the good ones before it must not be handed out.
    QTest::newRow("one bad element among good ones")
        << a << QByteArray(R"([{"precio":1},{"precio":2},{"precio":"x"},{"precio":4}])")
        << rechazada;
}

// Checks the quick reader's verdict first, then what that verdict promises about the reference,
// and last the combined path, which has to match the reference whatever the verdict.
void TestListaJson::likeTheReference()
{
    QFETCH(QString, tipo);
    QFETCH(QByteArray, texto);
    QFETCH(LecturaJson, lectura);
    const Desenlace d = comparaTipo(tipo, texto);
    QCOMPARE(d.lectura, lectura);
    switch (lectura) {
    case LecturaJson::Leida:
        QVERIFY2(d.referenciaAcepta, qPrintable(d.error));
        // Both verdicts agree by now; this compares the contents, field by field in text form.
        QCOMPARE(d.rapida, d.referencia);
        break;
    case LecturaJson::Rechazada:
        QVERIFY2(!d.referenciaAcepta, qPrintable(d.referencia.join(QLatin1Char('\n'))));
        // Records built before the fault was found must be dropped, so a caller cannot take a
        // partial list for a whole one.
        QVERIFY(d.rapida.isEmpty());
        break;
    // A doubt promises nothing about the reference, which refuses one of these texts and rounds
    // another. The two checks after the switch still apply.
    case LecturaJson::Dudosa:
        break;
    }
    // The kiosk's path gives the reference's list, or throws the reference's error.
    QCOMPARE(d.combinada, d.referencia);
    // Both texts stay empty when nothing was thrown, so this also fails if only one of the two
    // paths refused the list.
    QCOMPARE(d.errorCombinada, d.error);
}

void TestListaJson::textsAsTheLibraryReadsThem_data()
{
    // What the article's first text field holds after the quick reading; the reference agrees
    // (likeTheReference), this pins what both give.
    QTest::addColumn<QByteArray>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("plain") << QByteArray(R"("TC07")") << QStringLiteral("TC07");
    QTest::newRow("short escapes") << QByteArray(R"("\"\\\/\b\f\n\r\t")")
                                   << QStringLiteral("\"\\/\b\f\n\r\t");
    QTest::newRow("escaped letters, either case") << QByteArray(R"("\u00e9\u00C9")")
                                                  << QStringLiteral("éÉ");
    QTest::newRow("escapes among plain text") << QByteArray(R"("a\nb\u00f1c")")
                                              << QStringLiteral("a\nbñc");
    QTest::newRow("raw UTF-8") << QByteArray("\"jalape\xC3\xB1o \xE2\x82\xAC\"")
                               << QStringLiteral("jalapeño €");
    QTest::newRow("surrogate pair") << QByteArray(R"("\ud83c\udf2e")")
                                    << QString::fromUcs4(U"\U0001F32E");
    // Three characters are expected. Code that took the NUL for the end of the text would give
    // only "a".
    QTest::newRow("NUL") << QByteArray(R"("a\u0000b")") << QString(QStringLiteral("a") + QChar(0) +
                                                                    QStringLiteral("b"));
}

// Two texts are tried for each value: the member alone, and the member repeated after a number
// with its name partly escaped. Both must give the same field, so the second also covers how the
// quick reader replaces an earlier value.
void TestListaJson::textsAsTheLibraryReadsThem()
{
    QFETCH(QByteArray, valor);
    QFETCH(QString, esperado);
    // The same text as the last of a repeated member, after one of another type.
    for (const QByteArray &miembros :
         {"\"articulo\":" + valor, "\"articulo\":12,\"artic\\u0075lo\":" + valor}) {
        const QByteArray texto = articulo(miembros);
        const auto leida =
            Catalogo::leeListaJson<articulos>(std::string_view(texto.constData(), texto.size()));
        QCOMPARE(leida.lectura, LecturaJson::Leida);
        QCOMPARE(leida.lista.size(), 1);
        // Compared as an optional, so a field left unset would not pass for an empty text.
        QCOMPARE(leida.lista.first()->articulo, std::optional<QString>(esperado));
        // The price stands after the text, so a right value here shows that reading went on from
        // the proper place behind the closing quote.
        QCOMPARE(leida.lista.first()->precio, 1.0);
    }
}

void TestListaJson::refusedTextKeepsTheReferenceError()
{
    // The console shows the error of a cache entry that does not decode: the reference's text.
    for (const QByteArray &texto :
         {QByteArray("[{\"precio\":1"), QByteArray("{}"), QByteArray(R"([{"precio":"x"}])"),
          QByteArray(R"([{"precio":1,"clave_articulo":"7"}])"), QByteArray(100, '[')}) {
        // Filled only if the reference throws. The texts cover a cut list, a value that is no
        // list, a bad price, an integer given as text and nesting that is too deep.
        QString referencia;
        try {
            (void)Catalogo::fromJsonArray<articulos>(
                JsonFields::decode(std::string_view(texto.constData(), texto.size())),
                "articulosLista");
        } catch (const ConversionError &e) {
            referencia = e.text();
        }
        // Makes sure the reference did refuse the text; otherwise the comparison below would have
        // nothing to compare with.
        QVERIFY(!referencia.isEmpty());
        try {
            (void)Catalogo::listaDeJson<articulos>(
                std::string_view(texto.constData(), texto.size()), "articulosLista");
            // Reached only when no error was thrown. QFAIL records the failure with the text in
            // question and leaves the test.
            QFAIL(texto.constData());
        } catch (const ConversionError &e) {
            QCOMPARE(e.text(), referencia);
        }
    }
}

void TestListaJson::largeCacheTexts()
{
    // Lists of the large menu's size, written as the cache writes them, read back alike.
    Lista<articulos> platillos;
    Lista<salsas> salsasLista;
    Lista<extras> extrasLista;
    // Builds 5000 dishes, with sauces and extras for the first 2000 turns only, and varies the
    // fields with i so that different escapes, signs and empty fields occur throughout the text.
    for (int i = 0; i < 5000; ++i) {
        auto a = std::make_shared<articulos>();
        // The two blanks at the end are part of the code and must not be trimmed.
        a->articulo = QStringLiteral("A%1  ").arg(i);
        // Quotes and a line break need escapes in JSON, while the accented letter and the emoji
        // take two and four bytes in UTF-8.
        a->nombre_articulo = QStringLiteral("Platillo \"%1\" con jalapeño\n🌶").arg(i);
        a->familia = QStringLiteral("F%1").arg(i % 300);
        // Every seventh dish, starting with the first, has no image, so the list mixes set and
        // unset texts.
        if (i % 7)
            a->archivo_imagen = QStringLiteral("A%1.png").arg(i);
        // Multiples of three lose 1000 and turn negative: i = 0 gives -954.5, i = 1 gives about
        // 45.51.
        a->precio = 45.5 + i * 0.01 - (i % 3 ? 0 : 1000);
        a->clave_articulo = i - 2500;
        a->numero_salsas = i % 5;
        a->lleva_extras = i % 2;
        platillos.append(a);
        if (i < 2000) {
            auto s = std::make_shared<salsas>();
            s->salsa = i;
            s->picor = i % 5;
            s->nombre_salsa = QStringLiteral("Salsa %1").arg(i);
            // Written into the text but not read back, so a sauce read again need not equal the
            // one built here.
            s->seleccionada = i % 2;
            salsasLista.append(s);
            auto e = std::make_shared<extras>();
            e->articulo_platillo = 0;
            e->platillo_extra = i;
            e->limite = 3;
            // Thirds mostly have no short decimal form, so these prices exercise long runs of
            // digits.
            e->precio = i / 3.0;
            e->nombre_articulo = QStringLiteral("Extra\t%1").arg(i);
            extrasLista.append(e);
        }
    }
    // Writes the list, reads it quickly and compares with the reference's reading of the same
    // text, not with the original records, because the sauces' flag is not read back. The second
    // argument only carries the record type. A failed QCOMPARE leaves this lambda alone, so the
    // remaining lists are still checked.
    const auto igual = [](const auto &lista, auto tipo) {
        using T = decltype(tipo);
        const std::string texto = Catalogo::toJsonText(lista);
        const auto leida = Catalogo::leeListaJson<T>(texto);
        QCOMPARE(leida.lectura, LecturaJson::Leida);
        // The one check against the original list: it would catch records lost by both readers
        // alike.
        QCOMPARE(leida.lista.size(), lista.size());
        QCOMPARE(CamposRegistro::campos(leida.lista),
                 CamposRegistro::campos(
                     Catalogo::fromJsonArray<T>(JsonFields::decode(texto), "lista")));
    };
    igual(platillos, articulos{});
    igual(salsasLista, salsas{});
    igual(extrasLista, extras{});
}

// Supplies main() with an application object that has no graphics, as nothing here draws or opens
// a window. The moc file follows because the test class is declared in this source file.
QTEST_GUILESS_MAIN(TestListaJson)
#include "tst_listajson.moc"
