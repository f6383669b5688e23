// Runs the tests of the sauce, extras and continue pages in one executable.
#include <QCoreApplication>
#include <QtTest>

int runSalsaPageTests(int argc, char **argv);
int runExtrasPageTests(int argc, char **argv);
int runContinuarPageTests(int argc, char **argv);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int fallas = 0;
    fallas += runSalsaPageTests(argc, argv);
    fallas += runExtrasPageTests(argc, argv);
    fallas += runContinuarPageTests(argc, argv);
    return fallas;
}
