// Catalogue conversion: a 5,000-dish "consulta_articulos" answer turned into records, against the
// bare JSON parse of the same text; and the cache write and read of the same lists.
#include "backend/charset.h"
#include "backend/databaseprovider.h"
#include "catalog/listajson.h"
#include "platform/preferencias.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <ostream>
#include <vector>

#include <unistd.h>

namespace {

// 5000 dishes over 300 families by remainder: F0 to F199 get 17 dishes each, F200 to F299 get 16.
constexpr int kDishes = 5000;
constexpr int kFamilies = 300;

// Joins prefix, number and suffix; numbered("A", 7, "  ") gives "A7  ", with the two spaces kept.
std::string numbered(const char *prefix, int n, const char *suffix = "")
{
    std::string s(prefix);
    s.append(std::to_string(n));
    s.append(suffix);
    return s;
}

const QByteArray &answerBytes()
{
    static const QByteArray bytes = [] {
        Json answer = Json::object();
        Json familiasJson = Json::array();
        for (int f = 0; f < kFamilies; ++f)
            familiasJson.push_back({{"familia", numbered("F", f)},
                                    {"nombre_familia", numbered("Familia número ", f)},
                                    {"archivo_imagen", numbered("FAM", f, ".png")}});
        Json articulosJson = Json::array();
        for (int a = 0; a < kDishes; ++a)
            articulosJson.push_back(
                {{"articulo", numbered("A", a, "  ")},
                 {"nombre_articulo", numbered("Platillo de la casa con jalapeño ", a)},
                 {"familia", numbered("F", a % kFamilies)},
                 {"archivo_imagen", numbered("A", a, ".png")},
                 {"ubicacion_URL", nullptr},
                 {"precio",
                  a % 3 == 0 ? Json(numbered("", 45 + a % 100, ".50")) : Json(45.5 + a % 100)},
                 {"clave_articulo", a},
                 {"numero_salsas", a % 5},
                 {"lleva_extras", a % 2}});
        answer["familias"] = familiasJson;
        answer["articulos"] = articulosJson;
        answer["tasa_IVA"] = 0.16;
        const std::string text = answer.dump(-1, ' ', false);
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    }();
    return bytes;
}

// The baseline for ParseAndFromJson, which parses the same text. Freeing the parsed tree falls
// inside the timed loop in both, so their difference is the cost of making and freeing the
// records.
void BareParse(benchmark::State &state)
{
    const std::string text = answerBytes().toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void ParseAndFromJson(benchmark::State &state)
{
    const std::string text = answerBytes().toStdString();
    // The tree and the records are local to the round, so their destruction is timed too.
    for (auto _ : state) {
        const Json answer = Json::parse(text);
        ArticlesAnswer result;
        result.familiasLista = DatabaseProvider::parseFamilias(answer);
        result.articulosLista = DatabaseProvider::parseArticulos(answer);
        result.tasaIVA = DatabaseProvider::parseTasa_IVA(answer);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The whole path of an answer in the kiosk: bytes decoded by their charset, parsed, converted.
void AnswerBytesToRecords(benchmark::State &state)
{
    const QByteArray bytes = answerBytes();
    for (auto _ : state) {
        // This adds the step from bytes to QString that the two benchmarks above skip by starting
        // from a std::string. The throughput is counted on the raw bytes.
        const QString text = Charset::decodeAnswer(bytes, "application/json; charset=utf-8");
        const Json answer = DatabaseProvider::decodeObject(text);
        benchmark::DoNotOptimize(DatabaseProvider::parseArticulos(answer));
        benchmark::DoNotOptimize(DatabaseProvider::parseFamilias(answer));
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

/// The cache write of a changed menu: every round writes lists that differ from the stored ones
/// (one price apart), so the store really rewrites its file.
void CacheWrite(benchmark::State &state)
{
    const Json answer = Json::parse(answerBytes().toStdString());
    const auto articulosLista = DatabaseProvider::parseArticulos(answer);
    auto otrosArticulos = DatabaseProvider::parseArticulos(answer);
    otrosArticulos.first()->precio += 1.0;
    const auto familiasLista = DatabaseProvider::parseFamilias(answer);
    QTemporaryDir dir;
    Preferencias prefs(dir.filePath(QStringLiteral("prefs.ini")));
    bool par = false;
    for (auto _ : state) {
        par = !par;
        prefs.setString(
            QStringLiteral("articulosLista"),
            QString::fromStdString(Catalogo::toJsonText(par ? articulosLista : otrosArticulos)));
        prefs.setString(QStringLiteral("familiasLista"),
                        QString::fromStdString(Catalogo::toJsonText(familiasLista)));
        prefs.sync();
    }
}

/// The same lists written again (an unchanged menu): encoded and compared, the file untouched.
void CacheWriteUnchanged(benchmark::State &state)
{
    const Json answer = Json::parse(answerBytes().toStdString());
    const auto articulosLista = DatabaseProvider::parseArticulos(answer);
    const auto familiasLista = DatabaseProvider::parseFamilias(answer);
    QTemporaryDir dir;
    Preferencias prefs(dir.filePath(QStringLiteral("prefs.ini")));
    // The store starts empty, so the first round still has new values to store; from the second
    // round on, both values equal the stored ones.
    for (auto _ : state) {
        prefs.setString(QStringLiteral("articulosLista"),
                        QString::fromStdString(Catalogo::toJsonText(articulosLista)));
        prefs.setString(QStringLiteral("familiasLista"),
                        QString::fromStdString(Catalogo::toJsonText(familiasLista)));
        prefs.sync();
    }
}

void CacheRead(benchmark::State &state)
{
    const Json answer = Json::parse(answerBytes().toStdString());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    {
        Preferencias prefs(path);
        prefs.setString(
            QStringLiteral("articulosLista"),
            QString::fromStdString(Catalogo::toJsonText(DatabaseProvider::parseArticulos(answer))));
        prefs.sync();
    }
    for (auto _ : state) {
        Preferencias prefs(path); // a fresh store reads the file as the next start would
        const QString text = prefs.getString(QStringLiteral("articulosLista")).value_or(QString());
        benchmark::DoNotOptimize(
            Catalogo::fromJsonArray<articulos>(Json::parse(text.toStdString()), "articulos"));
    }
}

/// The articles' cache text as the store keeps it.
const std::string &cacheText()
{
    static const std::string text = Catalogo::toJsonText(
        DatabaseProvider::parseArticulos(Json::parse(answerBytes().toStdString())));
    return text;
}

/// A cached list's text to records the way the kiosk read it until the quick reader: the JSON
/// value built, then each record's fromJson.
void CacheTextThroughJsonValue(benchmark::State &state)
{
    const std::string &text = cacheText();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Catalogo::fromJsonArray<articulos>(JsonFields::decode(text), "articulosLista"));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

/// The same text read straight into the records (Catalogo::listaDeJson).
void CacheTextToRecords(benchmark::State &state)
{
    const std::string &text = cacheText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Catalogo::listaDeJson<articulos>(text, "articulosLista"));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

} // namespace

BENCHMARK(BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndFromJson)->Unit(benchmark::kMillisecond);
BENCHMARK(AnswerBytesToRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheWriteUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheRead)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheTextThroughJsonValue)->Unit(benchmark::kMillisecond);
BENCHMARK(CacheTextToRecords)->Unit(benchmark::kMillisecond);

/// The console's usual table, and at the end the conversion's cost as a ratio to the bare parse:
/// the median of the per-repetition ratios (repetition i of each benchmark ran interleaved with
/// the others' repetition i, so each pair saw the same machine), and the ratio of the medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    /// Colours only on a terminal, so that a saved log reads clean.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_cpu[run.run_name.function_name][run.repetition_index] = run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::ostream &out = GetOutputStream();
        // Each against its base: the conversions against the bare parse, the quick cache reader
        // against the cache read through the JSON value.
        for (const auto &[name, base] :
             {std::pair{"ParseAndFromJson", "BareParse"},
              std::pair{"AnswerBytesToRecords", "BareParse"},
              std::pair{"CacheTextToRecords", "CacheTextThroughJsonValue"}}) {
            const auto &bare = m_cpu[base];
            const auto &times = m_cpu[name];
            std::vector<double> ratios;
            std::vector<double> mine;
            std::vector<double> theirs;
            for (const auto &[repetition, cpu] : times) {
                const auto found = bare.find(repetition);
                if (found == bare.end() || found->second <= 0)
                    continue;
                ratios.push_back(cpu / found->second);
                mine.push_back(cpu);
                theirs.push_back(found->second);
            }
            if (ratios.empty())
                continue;
            char line[200];
            std::snprintf(line, sizeof line,
                          "  %-22s against %-25s (%zu interleaved repetitions): median of pair "
                          "ratios %.2f, ratio of medians %.2f\n",
                          name, base, ratios.size(), median(ratios), median(mine) / median(theirs));
            out << line;
        }
    }

private:
    static double median(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
    }

    /// CPU time per benchmark and repetition.
    std::map<std::string, std::map<int64_t, double>> m_cpu;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Ten repetitions in random interleaved order unless the command line says otherwise, so that
    // the ratios above compare runs taken side by side.
    std::vector<char *> args(argv, argv + argc);
    const auto given = [&](const char *flag) {
        return std::any_of(args.begin(), args.end(), [&](const char *a) {
            return std::strncmp(a, flag, std::strlen(flag)) == 0;
        });
    };
    static char repetitions[] = "--benchmark_repetitions=10";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!given("--benchmark_repetitions"))
        args.push_back(repetitions);
    if (!given("--benchmark_enable_random_interleaving"))
        args.push_back(interleaving);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
