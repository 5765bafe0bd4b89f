/*
 * Turns a command line into one call of a command and its outcome into an exit code. The arguments
 * become Qt strings, the global option is taken out, and the first word left selects help, the
 * version or an entry of polecenia(), whose function gets the rest. The help text is printed from
 * that same table, so a command added there is both listed and runnable. Failures arrive as
 * exceptions and are turned into messages and codes here.
 */
#include "cli/polecenia.h"

#include "app/pdf_forming/dokument_pdf.h"
#include "app/platforma/platforma.h"
#include "app/services/wersja.h"

#include <QCoreApplication>

#include <exception>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace tkm::cli;

namespace {

void pomoc()
{
    wypisz(QStringLiteral("tkm — Teczkomat w wierszu poleceń, wersja %1")
               .arg(QLatin1String(tkm::wersjaProgramu)));
    wypisz(QString());
    wypisz(QStringLiteral("Użycie:"));
    wypisz(QStringLiteral("  tkm --help        pokaż tę pomoc"));
    wypisz(QStringLiteral("  tkm --wersja      pokaż wersję programu"));
    wypisz(QStringLiteral("  tkm --szczegoly POLECENIE …"));
    wypisz(QStringLiteral(
        "      Przy błędzie pliku PDF wypisuje też szczegóły — oryginalny komunikat biblioteki PDF "
        "(po angielsku)."));
    // The two-argument arg() fills both places in one pass, so a percent sign with a digit inside
    // the syntax text is not expanded again.
    for (const Polecenie &p : polecenia())
        wypisz(QStringLiteral("  tkm %1\n      %2")
                   .arg(QString::fromUtf8(p.skladnia), QString::fromUtf8(p.opis)));
    wypisz(QString());
    wypisz(QStringLiteral("Argument „--” kończy opcje: wszystko po nim to nazwy plików lub folderów, także "
                          "gdy zaczynają się od „--”."));
    wypisz(QStringLiteral("Kody wyjścia: 0 — sukces, 1 — operacja nie powiodła się, 2 — złe użycie."));
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    SetConsoleOutputCP(CP_UTF8);
#endif
    QCoreApplication aplikacja(argc, argv);
#ifdef Q_OS_WIN
    // On Windows Qt takes these from the Unicode command line, which keeps letters that the narrow
    // argv may lose.
    QStringList argumenty = QCoreApplication::arguments();
#else
    // A file named in bytes that are not UTF-8 is that very file (see platforma::bajtyNazwy),
    // not the lossy text Qt makes of it.
    QStringList argumenty;
    for (int i = 0; i < argc; ++i)
        argumenty << tkm::platforma::nazwaZBajtow(QByteArray(argv[i]));
#endif
    argumenty.removeFirst();

    // A global option, taken out wherever it stands before "--", so that no command has to
    // know it.
    const qsizetype koniecOpcji = argumenty.indexOf(QStringLiteral("--"));
    // Going backwards keeps the indexes still to be visited valid after a removal. With
    // "--szczegoly stopka -- --szczegoly" the search starts at index 1, removes index 0 and leaves
    // the last word as a file name.
    for (qsizetype i = (koniecOpcji < 0 ? argumenty.size() : koniecOpcji) - 1; i >= 0; --i)
        if (argumenty[i] == QLatin1String("--szczegoly")) {
            argumenty.removeAt(i);
            pokazujSzczegoly(true);
        }
    // A lone --szczegoly also ends up here: the help is shown, but as wrong usage, unlike --help.
    if (argumenty.isEmpty()) {
        pomoc();
        return zleUzycie;
    }
    const QString nazwa = argumenty.takeFirst();
    if (nazwa == QLatin1String("--help") || nazwa == QLatin1String("-h") || nazwa == QLatin1String("pomoc")) {
        pomoc();
        return sukces;
    }
    if (nazwa == QLatin1String("--wersja") || nazwa == QLatin1String("--version")) {
        wypisz(QLatin1String(tkm::wersjaProgramu));
        return sukces;
    }
    for (const Polecenie &p : polecenia()) {
        if (nazwa != QLatin1String(p.nazwa))
            continue;
        try {
            return p.uruchom(bezKoncaOpcji(argumenty));
        } catch (const BladUzycia &e) {
            wypiszBlad(QString::fromUtf8(e.what()));
            wypiszBlad(QStringLiteral("Użycie: tkm %1").arg(QString::fromUtf8(p.skladnia)));
            return zleUzycie;
        } catch (const std::exception &e) {
            wypiszBlad(tkm::pdf::komunikatBledu(e));
            // Details are passed on only when they add something to the message just printed.
            if (const QString szczegoly = tkm::pdf::szczegolyBledu(e);
                !szczegoly.isEmpty() && szczegoly != tkm::pdf::komunikatBledu(e))
                wypiszSzczegoly({QStringLiteral("Szczegóły: %1").arg(szczegoly)});
            return porazka;
        }
    }
    wypiszBlad(QStringLiteral("Nieznane polecenie: %1 (tkm --help pokazuje polecenia)").arg(nazwa));
    return zleUzycie;
}
