// tkm podziel: splitting a large drawing onto A4/A3 sheets, as the table's command does after
// its preview; the options start where the preview starts.
#include "cli/polecenia.h"
#include "cli/zapis_wyniku_pdf.h"

#include "app/pdf_forming/czcionki_pdf.h"
#include "app/pdf_forming/zadanie_pdf.h"
#include "app/sheets/podzial_a3.h"

#include <QFileInfo>

#include <cmath>
#include <stdexcept>

using namespace tkm;
using namespace tkm::cli;

namespace {

// Reads the number after the option at i and, through wartoscOpcji, leaves i on that number.
double liczbaOpcji(const QStringList &argumenty, qsizetype &i)
{
    // Taken before wartoscOpcji moves i, so that the error message can still name the option.
    const QString opcja = argumenty[i];
    const QString tekst = wartoscOpcji(argumenty, i);
    bool ok = false;
    const double v = QString(tekst).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        throw BladUzycia(utf8(QStringLiteral("%1: to nie jest liczba: %2").arg(opcja, tekst)));
    return v;
}

int podziel(const QStringList &argumenty)
{
    podzial_a3::UstawieniaPodzialu ustawienia;
    // Zero stands for "not given"; --rzedy refuses values below 1, so a user's number cannot be
    // mistaken for it.
    int rzedy = 0;
    QString plik;
    OpcjeZapisu zapis;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        // Comes before the option tests, so a file named "--format" can be given behind "--".
        if (zwyklyArgument(i)) {
            czytajPlikLubOpcjeZapisu(argumenty, i, plik, zapis);
            continue;
        }
        if (czytajMimoPodpisu(argumenty, i, zapis))
            continue;
        // Refused here, because otherwise the argument would fall through to
        // czytajPlikLubOpcjeZapisu with the other write options.
        if (a == QLatin1String("--nadpisz"))
            throw BladUzycia("podziel nie nadpisuje rysunku; użyj --wyjscie PLIK");
        if (a == QLatin1String("--format")) {
            // Lower-cased before comparing, so "A3" and "a3" mean the same; --orientacja does
            // likewise.
            const QString v = wartoscOpcji(argumenty, i).toLower();
            if (v == QLatin1String("a4"))
                ustawienia.format = podzial_a3::FormatArkusza::a4;
            else if (v == QLatin1String("a3"))
                ustawienia.format = podzial_a3::FormatArkusza::a3;
            else
                throw BladUzycia(utf8(QStringLiteral("Nieznany format: %1 (a4 albo a3)").arg(v)));
        } else if (a == QLatin1String("--orientacja")) {
            const QString v = wartoscOpcji(argumenty, i).toLower();
            if (v == QLatin1String("auto"))
                ustawienia.orientacja = podzial_a3::Orientacja::automatyczna;
            else if (v == QLatin1String("pion"))
                ustawienia.orientacja = podzial_a3::Orientacja::pion;
            else if (v == QLatin1String("poziom"))
                ustawienia.orientacja = podzial_a3::Orientacja::poziom;
            else
                throw BladUzycia(
                    utf8(QStringLiteral("Nieznana orientacja: %1 (auto, pion albo poziom)").arg(v)));
        } else if (a == QLatin1String("--zakladka")) {
            ustawienia.zakladkaMm = liczbaOpcji(argumenty, i);
        } else if (a == QLatin1String("--skala")) {
            ustawienia.skala = liczbaOpcji(argumenty, i);
        } else if (a == QLatin1String("--rzedy")) {
            const QString v = wartoscOpcji(argumenty, i);
            bool ok = false;
            rzedy = v.toInt(&ok);
            // toInt gives 0 for text that is no whole number, such as "2.5"; both that and a real
            // 0 or a negative count are refused.
            if (!ok || rzedy < 1)
                throw BladUzycia(utf8(QStringLiteral("--rzedy: liczba rzędów od 1: %1").arg(v)));
        } else {
            czytajPlikLubOpcjeZapisu(argumenty, i, plik, zapis);
        }
    }
    if (plik.isEmpty())
        throw BladUzycia("Brak pliku PDF");

    // Built after the loop, when the file and all settings are known, whatever their order on the
    // command line. completeBaseName drops only the last suffix, so "plan.v2.pdf" gives "plan.v2".
    formowanie_pdf::Podzial podzial{czcionki_pdf::wczytajCzcionkeWydruku(),
                                    QFileInfo(plik).completeBaseName(), ustawienia, std::nullopt};
    // When no count was given, the row field keeps the nullopt it was built with.
    if (rzedy > 0)
        podzial.rzedy = rzedy;
    // The command takes one file, so the list has one element and the callback can return the
    // prepared job without looking at its argument.
    return obrobPdf({plik}, zapis, [&](const QString &) { return podzial; });
}

const Rejestracja rejestracja(
    {"podziel",
     "podziel PLIK [--format a4|a3] [--orientacja auto|pion|poziom] [--zakladka MM] [--skala S] "
     "[--rzedy N] [--wyjscie PLIK] [--mimo-podpisu]",
     "Dzieli duży rysunek na arkusze A4 albo A3 z zakładką do sklejenia. Rysunku podpisanego "
     "elektronicznie nie dzieli (podział nie zachowuje podpisu) — chyba że podano --mimo-podpisu.",
     podziel});

} // namespace
