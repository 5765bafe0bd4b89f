// tkm podziel: splitting a large drawing onto A4/A3 sheets, as the table's command does after
// its preview; the options start where the preview starts.
#include "cli/polecenia.h"
#include "cli/zapis_wyniku_pdf.h"

#include "app/pdf_forming/arkusze_pdf.h"
#include "app/pdf_forming/formowanie_pdf.h"
#include "app/sheets/podzial_a3.h"

#include <QFileInfo>

#include <cmath>
#include <stdexcept>

using namespace tkm;
using namespace tkm::cli;

namespace {

double liczbaOpcji(const QStringList &argumenty, qsizetype &i)
{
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
    int rzedy = 0;
    QString plik;
    OpcjeZapisu zapis;
    for (qsizetype i = 0; i < argumenty.size(); ++i) {
        const QString &a = argumenty[i];
        if (a == QLatin1String("--nadpisz"))
            throw BladUzycia("podziel nie nadpisuje rysunku; użyj --wyjscie PLIK");
        if (a == QLatin1String("--format")) {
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
            if (!ok || rzedy < 1)
                throw BladUzycia(utf8(QStringLiteral("--rzedy: liczba rzędów od 1: %1").arg(v)));
        } else {
            czytajPlikLubOpcjeZapisu(argumenty, i, plik, zapis);
        }
    }
    if (plik.isEmpty())
        throw BladUzycia("Brak pliku PDF");

    const QString nazwa = QFileInfo(plik).completeBaseName();
    // The suffix names the number of sheets, known only after the split; obrobPdf reads it
    // after the transformation has run.
    QString przyrostek;
    return obrobPdf(
        plik, zapis, przyrostek, QStringLiteral("Podziel na A4/A3"), [&](const QByteArray &bajty) {
            podzial_a3::UstawieniaPodzialu u = ustawienia;
            if (rzedy > 0) {
                // The preview's row mode: the scale that makes the first page exactly that many
                // rows high, carried to every page as the preview carries it.
                pdf::DokumentPdf d = pdf::DokumentPdf::zBajtow(bajty);
                if (d.liczbaStron() > 0) {
                    const pdf::Rozmiar r = d.rozmiarStrony(0);
                    const bool poprzecznie = d.obrotStrony(0) % 180 != 0;
                    const double w = (poprzecznie ? r.wysokosc : r.szerokosc) * 25.4 / 72;
                    const double h = (poprzecznie ? r.szerokosc : r.wysokosc) * 25.4 / 72;
                    u.skala = podzial_a3::zaplanujNaRzedy(rzedy, u, w, h).skala;
                }
            }
            const formowanie_pdf::WynikFormatu w =
                formowanie_pdf::podzielNaArkusze(arkusze_pdf::wczytajCzcionkeWydruku(), nazwa, u, bajty);
            przyrostek = QStringLiteral("_%1x%2").arg(podzial_a3::nazwa(u.format)).arg(w.arkusze);
            QStringList linie{QStringLiteral("Stron w wyniku: %1").arg(w.strony)};
            if (w.arkusze > 0)
                linie << QStringLiteral("Arkuszy: %1").arg(w.arkusze);
            linie << QStringLiteral("Usunięto przed obróbką: %1").arg(w.raport.opis());
            return WynikDoZapisu{w.bajty, linie + w.uwagi};
        });
}

const Rejestracja
    rejestracja({"podziel",
                 "podziel PLIK [--format a4|a3] [--orientacja auto|pion|poziom] [--zakladka MM] [--skala S] "
                 "[--rzedy N] [--wyjscie PLIK]",
                 "Dzieli duży rysunek na arkusze A4 albo A3 z zakładką do sklejenia.", podziel});

} // namespace
