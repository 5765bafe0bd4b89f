// tkm wydruk FOLDER: the print volume of the project, exactly as "Eksport PDF" writes it.
#include "cli/polecenia.h"

#include "app/pdf_forming/zadanie_pdf.h"
#include "app/tom/projekt.h"
#include "app/tom/wydruk_tomu.h"

#include <QDateTime>
#include <QDir>

namespace tkm::cli {
namespace {

int _wydruk(const QStringList &argumenty)
{
    QString podany;
    QString wyjscie;
    bool a4 = false;
    bool pominBledne = false;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        // An argument that zwyklyArgument marks as plain is taken as the folder even when it
        // begins with "--". The mark belongs to the position i, not to the text, so argumenty must
        // be passed on unfiltered.
        const bool opcja = a.startsWith(QLatin1String("--")) && !zwyklyArgument(i);
        // wartoscOpcji works from position i to fetch the value, so PLIK is not mistaken for a
        // second folder. A second plain argument is refused further down, because podany is
        // already filled.
        if (opcja && a == QLatin1String("--wyjscie"))
            wyjscie = wartoscOpcji(argumenty, i);
        else if (opcja && a == QLatin1String("--a4"))
            a4 = true;
        else if (opcja && a == QLatin1String("--pomin-bledne"))
            pominBledne = true;
        else if (opcja || !podany.isEmpty())
            throw BladUzycia(utf8(QStringLiteral("Nieznany argument: %1").arg(a)));
        else
            podany = a;
    }
    if (podany.isEmpty())
        throw BladUzycia(utf8(QStringLiteral("Podaj jeden folder projektu.")));

    tom::Projekt projekt;
    if (const QString blad = projekt.otworzIZeskanuj(podany); !blad.isEmpty()) {
        wypiszBlad(blad);
        return porazka;
    }
    // The plan depends on the scan above: it takes its documents, its skipped files and the
    // default folder and name from the opened project. The changes below are made on this one plan
    // before it is written.
    tom::PlanWydruku plan = tom::zaplanujWydruk(projekt, QDateTime::currentDateTime());
    plan.opis.dopasujDoA4 = a4;
    // What the preflight found goes to stderr, as the window shows it in the confirmation;
    // the volume is still written. Stdout carries the report alone.
    for (const przeglad_wydruku::Problem &p : plan.problemy)
        wypiszBlad(QStringLiteral("Uwaga: %1 — %2").arg(jednaLinia(p.nazwa), p.opis));
    // Tested before the skipped files, since --pomin-bledne cannot help when no document is left.
    // The reasons are listed here too, so that a folder of unreadable files explains itself.
    if (plan.opis.dokumenty.empty()) {
        wypiszBlad(QStringLiteral("Eksport PDF — brak plików PDF do wydruku"));
        for (const wydruk_pdf::Pominiety &p : plan.opis.pominiete)
            wypiszBlad(QStringLiteral("  %1 — %2").arg(jednaLinia(p.nazwa), p.powod));
        return porazka;
    }
    // With two such files and no option, both are listed with their reasons and the command ends
    // with porazka, having written nothing.
    if (!plan.opis.pominiete.empty() && !pominBledne) {
        // Numbers with gaps on paper only when the user asks for them.
        wypiszBlad(
            QStringLiteral("Eksport PDF — pliki, które nie mogą wejść do wydruku: %1 (numery stron miałyby "
                           "luki; --pomin-bledne pomija je mimo to)")
                .arg(plan.opis.pominiete.size()));
        for (const wydruk_pdf::Pominiety &p : plan.opis.pominiete)
            wypiszBlad(QStringLiteral("  %1 — %2").arg(jednaLinia(p.nazwa), p.powod));
        return porazka;
    }
    // Passed on to the writing as well, so that the choice also holds for what turns up after
    // planning.
    plan.opis.pomijajBledne = pominBledne;
    if (!wyjscie.isEmpty()) {
        // An explicit output is replaced as a whole, but never when it is one of the volume's
        // own documents: that document would be lost.
        if (const QString zrodlo = tom::kolizjaZeZrodlem(plan, wyjscie); !zrodlo.isEmpty()) {
            wypiszBlad(QStringLiteral("Eksport PDF — plik %1 jest dokumentem tego wydruku; wskaż inny plik.")
                           .arg(jednaLinia(QDir::toNativeSeparators(wyjscie))));
            return porazka;
        }
    }
    // Default parameters go in and just the font is kept from the result. It must be set before
    // the call below, as both ways of writing read plan.opis.
    plan.opis.czcionka = formowanie_pdf::stopkaZCzcionka({}).czcionka;
    // Without --wyjscie the plan's own folder and base name decide where the volume goes; with it
    // the given path is used as it stands.
    const wydruk_pdf::ZapisTomu zapis =
        wyjscie.isEmpty() ? wydruk_pdf::zapiszTomWFolderze(plan.opis, plan.folderWydruku, plan.baza)
                          : wydruk_pdf::zapiszTomJako(plan.opis, wyjscie);
    // An empty path is the sign of failure. The report then goes to stderr line by line together
    // with the error, while on success the same report goes to stdout.
    if (zapis.sciezka.isEmpty()) {
        wypiszBlad(tom::tytulRaportuWydruku(zapis));
        wypiszBlad(zapis.blad);
        for (const QString &linia : zapis.raport())
            wypiszBlad(linia);
        wypiszSzczegoly(zapis.raportSzczegolow());
        return porazka;
    }
    wypisz(tom::tytulRaportuWydruku(zapis));
    for (const QString &linia : zapis.raport())
        wypisz(linia);
    wypiszSzczegoly(zapis.raportSzczegolow());
    return sukces;
}

const Rejestracja rejestracja{
    {"wydruk", "wydruk FOLDER [--wyjscie PLIK] [--a4] [--pomin-bledne]",
     "Wydruk do podpisu: jeden PDF całej dokumentacji w kolejności tabeli, ze stopkami i "
     "numerami stron, zakładkami i pustymi tyłami przy druku dwustronnym (bez --wyjscie: "
     "nowy plik w folderze „PDF wydruk”; --a4: większe strony dopasowane do A4). Plik PDF, "
     "którego wydruk nie może objąć, zatrzymuje wydruk (kod 1) — chyba że podano "
     "--pomin-bledne: wtedy zostaje pominięty, a numery stron mają luki.",
     _wydruk}};

} // namespace
} // namespace tkm::cli
