// Runs the tests of the sauce, extras and continue pages in one executable.
#include <QCoreApplication>
#include <QTest>

int runSalsaPageTests(int argc, char **argv);
int runExtrasPageTests(int argc, char **argv);
int runContinuarPageTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Each run gives its count of failures; their sum could pass 255 and read as success once the
    // system keeps only its low byte, so the exit code only says whether any failed.
    const bool salsas = runSalsaPageTests(argc, argv) == 0;
    const bool extras = runExtrasPageTests(argc, argv) == 0;
    const bool continuar = runContinuarPageTests(argc, argv) == 0;
    return salsas && extras && continuar ? 0 : 1;
}
