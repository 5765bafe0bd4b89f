/*
 * Works out how a drawing is split into overlapping A3 or A4 sheets. Each axis is solved on its
 * own in paper millimetres, giving a sheet count, the sheet origins and the white margin; zaplanuj
 * then combines the two axes into a numbered grid and divides the positions by the scale to get
 * back to drawing millimetres. Planning for a wanted number of rows first derives a scale and then
 * goes through the same path. No state is kept between calls, and bad input is reported by
 * throwing std::invalid_argument with a Polish message.
 */
#include "app/sheets/podzial_a3.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace tkm::podzial_a3 {

namespace {

// A decimal number as the messages show it: the shortest text that reads back to the same
// value, always with a point and a digit after it (15 -> "15.0", 12.5 -> "12.5"). Independent
// of the locale, so a Polish system does not turn the point into a comma.
QString _liczba(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NaN");
    // NaN and infinities leave here because the ".0" step below would otherwise turn them into
    // something like "inf.0".
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    char bufor[64];
    const double modul = std::fabs(x);
    // Within this range plain digits stay short enough for the 64-byte buffer, which is why the
    // error code of to_chars is not examined. Widening the range means enlarging the buffer.
    const bool staloprzecinkowo = modul == 0 || (modul >= 1e-6 && modul < 1e21);
    const auto wynik =
        std::to_chars(bufor, bufor + sizeof bufor, x,
                      staloprzecinkowo ? std::chars_format::fixed : std::chars_format::scientific);
    std::string tekst(bufor, wynik.ptr);
    if (tekst.find('.') == std::string::npos) {
        const auto e = tekst.find('e');
        // In scientific form the ".0" has to go before the exponent: "1e+22" becomes "1.0e+22".
        tekst.insert(e == std::string::npos ? tekst.size() : e, ".0");
    }
    return QString::fromLatin1(tekst);
}

[[noreturn]] void _blad(const QString &komunikat)
{
    // toStdString encodes as UTF-8, so whoever shows what() has to decode it as UTF-8 to keep the
    // Polish letters.
    throw std::invalid_argument(komunikat.toStdString());
}

// Takes a double so that a huge count is rejected before it is cast to int, where an out-of-range
// value would be undefined behaviour.
void _sprawdzLiczbe(double liczbaArkuszy)
{
    if (liczbaArkuszy > najwiecejArkuszy)
        _blad(QStringLiteral("Za dużo arkuszy (ponad 100 000) — zmniejsz skalę albo zakładkę."));
}

// Validation shared by the axis functions; the first failing check raises.
void _sprawdz(double dlugosc, double arkusz, double zakladka)
{
    if (!std::isfinite(dlugosc) || dlugosc <= 0)
        _blad(QStringLiteral("Długość musi być dodatnia: %1 mm").arg(_liczba(dlugosc)));
    if (!std::isfinite(arkusz) || arkusz <= 0)
        _blad(QStringLiteral("Arkusz musi być dodatni: %1 mm").arg(_liczba(arkusz)));
    if (zakladka < 0)
        _blad(QStringLiteral("Zakładka nie może być ujemna: %1 mm").arg(_liczba(zakladka)));
    // Written as a negation so that a NaN overlap, which slips past the check for negatives, is
    // rejected too. Passing it guarantees a positive step between sheets, the divisor in
    // liczbaArkuszy.
    if (!(zakladka < arkusz))
        _blad(QStringLiteral("Zakładka %1 mm nie mieści się na arkuszu %2 mm")
                  .arg(_liczba(zakladka), _liczba(arkusz)));
}

double _efektywnaZakladka(double zakladka)
{
    return zakladka > 0 ? zakladka : 0.0;
}

// Anything other than poziom, automatyczna included, reads as portrait, so the automatic choice
// must be resolved before asking for paper sizes.
double _szerokoscPapieru(FormatArkusza format, Orientacja orientacja)
{
    return orientacja == Orientacja::poziom ? wysokoscMm(format) : szerokoscMm(format);
}

double _wysokoscPapieru(FormatArkusza format, Orientacja orientacja)
{
    return orientacja == Orientacja::poziom ? szerokoscMm(format) : wysokoscMm(format);
}

// The orientation needing fewer sheets for a drawing printed at width × height (paper mm);
// on a tie portrait for a drawing at least as tall as wide, landscape otherwise.
Orientacja _autoOrientacja(FormatArkusza format, double zakladka, double szerokosc, double wysokosc)
{
    const auto arkuszy = [&](Orientacja o) {
        // Widened before multiplying, since two large axis counts can overflow int. For 841 × 594
        // mm on A3 with a 10 mm overlap, portrait needs 3 × 2 = 6 sheets and landscape 3 × 3 = 9,
        // so portrait wins.
        return static_cast<long long>(liczbaArkuszy(szerokosc, _szerokoscPapieru(format, o), zakladka)) *
               liczbaArkuszy(wysokosc, _wysokoscPapieru(format, o), zakladka);
    };
    const long long pion = arkuszy(Orientacja::pion);
    const long long poziom = arkuszy(Orientacja::poziom);
    if (pion != poziom)
        return pion < poziom ? Orientacja::pion : Orientacja::poziom;
    return wysokosc >= szerokosc ? Orientacja::pion : Orientacja::poziom;
}

} // namespace

QString nazwa(FormatArkusza format)
{
    return format == FormatArkusza::a3 ? QStringLiteral("A3") : QStringLiteral("A4");
}

double szerokoscMm(FormatArkusza format)
{
    return format == FormatArkusza::a3 ? 297.0 : 210.0;
}

double wysokoscMm(FormatArkusza format)
{
    return format == FormatArkusza::a3 ? 420.0 : 297.0;
}

// Fields left empty in zmiany keep their current value, which lets zaplanujNaRzedy replace just
// the orientation and the scale.
UstawieniaPodzialu UstawieniaPodzialu::kopiuj(const ZmianyUstawien &zmiany) const
{
    return UstawieniaPodzialu{
        .format = zmiany.format.value_or(format),
        .orientacja = zmiany.orientacja.value_or(orientacja),
        .zakladkaMm = zmiany.zakladkaMm.value_or(zakladkaMm),
        .skala = zmiany.skala.value_or(skala),
        .tryb = TrybWejscia::gotowyPdf,
    };
}

double PlanArkuszy::szerokoscPapieruMm() const
{
    return _szerokoscPapieru(format, orientacja);
}

double PlanArkuszy::wysokoscPapieruMm() const
{
    return _wysokoscPapieru(format, orientacja);
}

int liczbaArkuszy(double dlugosc, double arkusz, double zakladka)
{
    _sprawdz(dlugosc, arkusz, zakladka);
    const double z = _efektywnaZakladka(zakladka);
    if (!(arkusz < dlugosc - 2)) // up to 2 mm may overhang one sheet
        return 1;
    // n sheets cover n·(arkusz − z) + z, and this is the smallest n that reaches dlugosc less the
    // 2 mm tolerance. For 1000 mm on 297 mm sheets with a 10 mm overlap: 988 / 287 = 3.44, so 4
    // sheets.
    const double n = std::ceil((dlugosc - 2 - z) / (arkusz - z));
    _sprawdzLiczbe(n);
    return static_cast<int>(n);
}

QList<double> poczatkiArkuszy(double dlugosc, double arkusz, double zakladka)
{
    const int n = liczbaArkuszy(dlugosc, arkusz, zakladka);
    // Neighbouring sheets share the overlap, so origins advance by less than a sheet: 0, 287, 574
    // for 297 mm sheets with 10 mm.
    const double krok = arkusz - _efektywnaZakladka(zakladka);
    QList<double> poczatki;
    poczatki.reserve(n);
    for (int i = 0; i < n; ++i)
        poczatki.append(i * krok);
    return poczatki;
}

double bielNaOsi(double dlugosc, double arkusz, double zakladka)
{
    const int n = liczbaArkuszy(dlugosc, arkusz, zakladka);
    const double biel = n * arkusz - (n - 1) * _efektywnaZakladka(zakladka) - dlugosc;
    // The 2 mm tolerance can leave the sheets slightly short of the drawing: two 297 mm sheets
    // with a 10 mm overlap cover 584 of 586 mm. That −2 is reported as no margin.
    return biel < 0 ? 0.0 : biel;
}

PlanArkuszy zaplanuj(const UstawieniaPodzialu &ustawienia, double szerokosc, double wysokosc)
{
    // The negated comparisons also catch NaN. An infinite size passes here and is stopped by
    // _sprawdz when the sheets are counted.
    if (!(szerokosc > 0) || !(wysokosc > 0))
        _blad(QStringLiteral("Rozmiar rysunku musi być dodatni: %1 × %2 mm")
                  .arg(_liczba(szerokosc), _liczba(wysokosc)));
    const double skala = ustawienia.skala;
    if (!std::isfinite(skala) || skala <= 0)
        _blad(QStringLiteral("Skala musi być dodatnia: %1").arg(_liczba(skala)));
    const double z = ustawienia.zakladkaMm;
    if (z < 0)
        _blad(QStringLiteral("Zakładka nie może być ujemna: %1 mm").arg(_liczba(z)));

    // From here the sheets are counted on the printed size, because paper and overlap do not scale
    // with the drawing.
    const double szerokoscDruku = szerokosc * skala;
    const double wysokoscDruku = wysokosc * skala;
    const FormatArkusza format = ustawienia.format;
    const Orientacja orientacja = ustawienia.orientacja == Orientacja::automatyczna
                                      ? _autoOrientacja(format, z, szerokoscDruku, wysokoscDruku)
                                      : ustawienia.orientacja;

    const double sw = _szerokoscPapieru(format, orientacja);
    const double sh = _wysokoscPapieru(format, orientacja);
    // Names the format and both paper sides. With automatic orientation an overlap this large has
    // already been refused inside _autoOrientacja, with the shorter message.
    if (z >= sw || z >= sh)
        _blad(QStringLiteral("Zakładka %1 mm nie mieści się na arkuszu %2 (%3×%4 mm)")
                  .arg(_liczba(z), nazwa(format), _liczba(sw), _liczba(sh)));

    const QList<double> kolumnyOd = poczatkiArkuszy(szerokoscDruku, sw, z);
    const QList<double> wierszeOd = poczatkiArkuszy(wysokoscDruku, sh, z);
    const int kolumny = static_cast<int>(kolumnyOd.size());
    const int wiersze = static_cast<int>(wierszeOd.size());
    // Each axis may be within the limit while the grid is not. The product is taken in double
    // because it could overflow int, and it is checked before any memory is reserved.
    _sprawdzLiczbe(static_cast<double>(kolumny) * wiersze);

    PlanArkuszy plan;
    plan.arkusze.reserve(kolumny * wiersze);
    for (int r = 0; r < wiersze; ++r) {
        for (int k = 0; k < kolumny; ++k) {
            plan.arkusze.append(Arkusz{
                .numer = r * kolumny + k + 1,
                .kolumna = k + 1,
                .wiersz = r + 1,
                .kolumn = kolumny,
                .wierszy = wiersze,
                .xMm = kolumnyOd[k] / skala,
                .yMm = wierszeOd[r] / skala,
                .szerokoscMm = sw / skala,
                .wysokoscMm = sh / skala,
            });
        }
    }
    plan.kolumny = kolumny;
    plan.wiersze = wiersze;
    plan.format = format;
    plan.orientacja = orientacja;
    plan.zakladkaMm = z;
    plan.skala = skala;
    plan.szerokoscRysunkuMm = szerokosc;
    plan.wysokoscRysunkuMm = wysokosc;
    plan.bielXMm = bielNaOsi(szerokoscDruku, sw, z);
    plan.bielYMm = bielNaOsi(wysokoscDruku, sh, z);
    return plan;
}

// Gives the scale at which the drawing's height fills the requested rows. Two A3 portrait rows
// with a 10 mm overlap cover 2·410 + 10 = 830 mm, so a 594 mm high drawing gets about 1.397.
double skalaNaRzedy(int rzedy, double wysokoscRysunku, double wysokoscArkusza, double zakladka)
{
    if (!std::isfinite(wysokoscRysunku) || wysokoscRysunku <= 0)
        _blad(QStringLiteral("Wysokość rysunku musi być dodatnia: %1 mm").arg(_liczba(wysokoscRysunku)));
    if (!std::isfinite(wysokoscArkusza) || wysokoscArkusza <= 0)
        _blad(QStringLiteral("Wysokość arkusza musi być dodatnia: %1 mm").arg(_liczba(wysokoscArkusza)));
    if (rzedy < 1)
        _blad(QStringLiteral("Rzędów musi być co najmniej 1: %1").arg(rzedy));
    const double z = _efektywnaZakladka(zakladka);
    if (wysokoscArkusza <= z)
        _blad(QStringLiteral("Zakładka %1 mm nie mieści się na arkuszu %2 mm")
                  .arg(_liczba(z), _liczba(wysokoscArkusza)));
    // R rows cover R·(SH − z) + z paper millimetres; the factor keeps floating-point rounding
    // from asking for one row more than wanted.
    return (rzedy * (wysokoscArkusza - z) + z) / wysokoscRysunku * 0.999999999;
}

// The scale in ustawienia is ignored and replaced by one computed for the orientation being tried;
// the columns then follow from the scaled width.
PlanArkuszy zaplanujNaRzedy(int rzedy, const UstawieniaPodzialu &ustawienia, double szerokosc,
                            double wysokosc)
{
    const FormatArkusza format = ustawienia.format;
    const auto planDla = [&](Orientacja o) {
        const double skala =
            skalaNaRzedy(rzedy, wysokosc, _wysokoscPapieru(format, o), ustawienia.zakladkaMm);
        return zaplanuj(ustawienia.kopiuj({.orientacja = o, .skala = skala}), szerokosc, wysokosc);
    };
    if (ustawienia.orientacja != Orientacja::automatyczna)
        return planDla(ustawienia.orientacja);

    // The first guess counts sheets at scale 1. For 841 × 594 mm, A3, 10 mm overlap and 2 rows it
    // picks portrait at about 1.397; at that size portrait takes 10 sheets against 9 in landscape,
    // so the plan is redone in landscape at about 0.983, giving 2 × 2 sheets.
    const PlanArkuszy pierwszy = planDla(_autoOrientacja(format, ustawienia.zakladkaMm, szerokosc, wysokosc));
    // The scale changes the printed size, which may favour the other orientation; looked at
    // once only, so the choice cannot oscillate.
    const Orientacja ponownie =
        _autoOrientacja(format, ustawienia.zakladkaMm, szerokosc * pierwszy.skala, wysokosc * pierwszy.skala);
    return ponownie != pierwszy.orientacja ? planDla(ponownie) : pierwszy;
}

// Text for display, to a tenth of a millimetre with a decimal comma, unlike _liczba: 12.04 gives
// "12" and 12.25 gives "12,3". Whole values go through an integer, so a tiny negative prints "0"
// and not "-0".
QString mm(double wartosc)
{
    const double r = std::round(wartosc * 10) / 10;
    if (r == std::round(r))
        return QString::number(static_cast<long long>(std::llround(r)));
    return QString::number(r, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace tkm::podzial_a3
