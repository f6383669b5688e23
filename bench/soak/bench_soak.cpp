// The long soak: consecutive orders (1,000 unless a number is given) through the real screens of
// an in-process kiosk against kiosk-server, every stored order checked against what was composed.
// Prints the resident memory and the time of every order, then the memory growth from order 100
// to the last and the time per order. Runs headless (offscreen) unless a platform is chosen.
//   bench_soak [orders]
#include "kioskdriver.h"
#include "soak.h"

#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

Q_IMPORT_QML_PLUGIN(KioskPlugin)

namespace {
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[qsizetype(p * double(values.size() - 1) + 0.5)];
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    KioskDriver::prepareScreen();
    QGuiApplication app(argc, argv);
    KioskDriver::prepareApplication();

    // The kiosk's own console lines would drown the figures: they go nowhere, the figures to the
    // standard output as it was.
    FILE *report = stdout;
#ifdef Q_OS_UNIX
    report = fdopen(dup(fileno(stdout)), "w");
    if (!report || !std::freopen("/dev/null", "w", stdout))
        report = stdout;
#endif

    SoakOptions options;
    options.orders = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    if (options.orders <= 0) {
        std::fprintf(stderr, "usage: bench_soak [orders]\n");
        return 2;
    }
    std::fprintf(report, "order\trss_kib\tms\n");
    options.progress = [report](int order, qint64 rss, double ms) {
        std::fprintf(report, "%d\t%lld\t%.0f\n", order + 1, static_cast<long long>(rss), ms);
        std::fflush(report);
    };
    const SoakResult r = runSoak(options);

    std::fprintf(report, "\nsent %d orders (%d cancelled on the way), %lld distinct numbers\n",
                 r.sent, r.cancelled,
                 static_cast<long long>(QSet<qint64>(r.numbers.begin(), r.numbers.end()).size()));
    if (!r.msPerOrder.isEmpty()) {
        double sum = 0;
        for (double ms : r.msPerOrder)
            sum += ms;
        std::fprintf(report,
                     "time per order: mean %.0f ms, median %.0f ms, p95 %.0f ms, max %.0f ms\n",
                     sum / double(r.msPerOrder.size()), percentile(r.msPerOrder, 0.5),
                     percentile(r.msPerOrder, 0.95), percentile(r.msPerOrder, 1.0));
    }
    if (r.rssKiB.size() >= 100) {
        const qint64 at100 = r.rssKiB[99];
        const qint64 last = r.rssKiB.constLast();
        std::fprintf(report,
                     "resident memory: %lld KiB after order 100, %lld KiB after order %lld "
                     "(%+lld KiB, %+.1f KiB per 100 orders)\n",
                     static_cast<long long>(at100), static_cast<long long>(last),
                     static_cast<long long>(r.rssKiB.size()), static_cast<long long>(last - at100),
                     double(last - at100) * 100.0 /
                         double(qMax<qsizetype>(1, r.rssKiB.size() - 100)));
        // The allocator keeps some freed blocks for a while, so single samples vary from order
        // to order. What a leak would raise is the floor: the lowest sample of orders 100-149
        // and of the last 50.
        if (r.rssKiB.size() >= 200) {
            const auto lowest = [&](qsizetype from, qsizetype count) {
                return *std::min_element(r.rssKiB.cbegin() + from, r.rssKiB.cbegin() + from + count);
            };
            const qint64 early = lowest(99, 50);
            const qint64 late = lowest(r.rssKiB.size() - 50, 50);
            std::fprintf(report,
                         "lowest resident memory: %lld KiB over orders 100-149, %lld KiB over "
                         "the last 50 (%+lld KiB)\n",
                         static_cast<long long>(early), static_cast<long long>(late),
                         static_cast<long long>(late - early));
        }
    }
    if (!r.ok()) {
        std::fprintf(report, "FAILED: %s\n", qPrintable(r.failure));
        return 1;
    }
    std::fprintf(report, "every stored order matches what was composed\n");
    return 0;
}
