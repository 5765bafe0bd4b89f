/*
 * Turns the table's fixed list of columns into pixel widths, by two routes. For a layout that fits
 * the content, the needs passed in raise the built-in widths, giving either weights and minimums
 * for `obliczSzerokosci` or, in `szerokosciDopasowane`, pixels at once. For a stored layout,
 * `wagiZJson` reads the weights, `obliczSzerokosci` turns them into pixels, `przesunGranice`
 * changes one weight after a drag and `ukladKolumnDoJson` prepares them for storing.
 * `przypnijSzerokosci` works on finished pixel widths, so it comes last. Lists are matched by
 * position throughout, and the only state is two constant lists built on first use.
 */
#include "app/tom/kolumny.h"

#include <algorithm>
#include <cmath>

namespace tkm::kolumny {

namespace {

bool dodatnia(double v)
{
    return std::isfinite(v) && v > 0;
}

} // namespace

// A row's position is its `Kolumna` value, and the width functions index by it up to
// `liczbaKolumn`, so a row added or moved here needs the enum and that constant changed with it.
// The numbers are the base width, then the minimum. The list is built once, so the returned
// reference stays valid.
const QList<KolumnaListy> &kolumnyTabeli()
{
    static const QList<KolumnaListy> kolumny{
        {QString(), 50, 50, Qt::AlignHCenter},
        {QStringLiteral("NAZWA PLIKU"), 320, 130, Qt::AlignLeft},
        {QStringLiteral("STRON"), 56, 44, Qt::AlignHCenter},
        {QStringLiteral("NR"), 74, 56, Qt::AlignHCenter},
        {QStringLiteral("DATA PLIKU"), 124, 118, Qt::AlignHCenter},
        {QStringLiteral("WIELKOŚĆ"), 78, 62, Qt::AlignHCenter},
        {QStringLiteral("UWAGI/TEMAT"), 210, 90, Qt::AlignHCenter},
        {QStringLiteral("WODNY"), 56, 44, Qt::AlignHCenter},
        {QStringLiteral("STRONA"), 74, 56, Qt::AlignHCenter},
        {QStringLiteral("OK"), 50, 34, Qt::AlignHCenter},
        {QStringLiteral("FORMAT"), 62, 50, Qt::AlignHCenter},
        {QStringLiteral("SEGR"), 46, 34, Qt::AlignHCenter},
        {QStringLiteral("GR"), 54, 40, Qt::AlignHCenter},
        {QStringLiteral("NR PLIKU"), 66, 48, Qt::AlignHCenter},
        {QStringLiteral("PLIK"), 260, 100, Qt::AlignLeft},
        {QStringLiteral("NOWA NAZWA"), 320, 130, Qt::AlignLeft},
        {QStringLiteral("BEZ PL"), 260, 100, Qt::AlignLeft},
    };
    return kolumny;
}

QStringList tytuly()
{
    QStringList wynik;
    for (const KolumnaListy &k : kolumnyTabeli())
        wynik << k.tytul;
    return wynik;
}

QList<double> szerokosciBazowe()
{
    QList<double> wynik;
    for (const KolumnaListy &k : kolumnyTabeli())
        wynik << k.szerokoscBazowa;
    return wynik;
}

QList<double> szerokosciMinimalne()
{
    QList<double> wynik;
    for (const KolumnaListy &k : kolumnyTabeli())
        wynik << k.szerokoscMin;
    return wynik;
}

// Computed on the first call and kept. The base widths add up to 2160, so the name column's 320
// becomes about 0.148.
QList<double> domyslneWagi()
{
    static const QList<double> wagi = normalizujWagi(szerokosciBazowe());
    return wagi;
}

// The icon column gives false here like the text columns, so code that treats it as fixed has to
// test for `ikona` itself.
bool szerokoscZTresci(int indeks)
{
    switch (indeks) {
    case stron:
    case nr:
    case dataPliku:
    case wielkosc:
    case wodny:
    case strona:
    case ok:
    case format:
    case segr:
    case gr:
    case nrPliku:
        return true;
    default:
        return false;
    }
}

QString podpowiedzNaglowka(int indeks)
{
    switch (indeks) {
    case ikona:
        return QStringLiteral("Folder albo rodzaj pliku; strzałka zwija i rozwija folder, liczba — kolejność "
                              "zaznaczenia");
    case nazwa:
        return QStringLiteral("Nazwa pliku albo folderu na dysku");
    case stron:
        return QStringLiteral("STRON — ile stron pliku wchodzi do numeracji tomu (liczba stron, nie numer)");
    case nr:
        return QStringLiteral("NR — numery stron, które plik zajmuje w tomie (od … do …); u góry: numer "
                              "ostatniej strony tomu");
    case dataPliku:
        return QStringLiteral("Data i godzina ostatniej zmiany pliku");
    case wielkosc:
        return QStringLiteral("Wielkość pliku w MB");
    case uwagi:
        return QStringLiteral("Uwagi do nazwy i do PDF-a (np. „Obróć!”, brak stopki)");
    case wodny:
        return QStringLiteral("Czy PDF ma warstwę znaku wodnego (TAK / NIE)");
    case strona:
        return QStringLiteral(
            "STRONA — numer strony wpisany w polu stopki PDF-a (pierwsza strona pliku), nie "
            "liczba stron");
    case ok:
        return QStringLiteral("Wynik kontroli stopki: numer strony, stopka, rozdział, rezerwa (OK / BŁ)");
    case format:
        return QStringLiteral("Format i położenie stron; „!” — strony różnej wielkości, na pomarańczowo — "
                              "do obrócenia");
    case segr:
        return QStringLiteral("Numer segregatora z nazwy pliku albo wpisany ręcznie");
    case gr:
        return QStringLiteral("Numer grupy z nazwy pliku albo wpisany ręcznie");
    case nrPliku:
        return QStringLiteral("Numer pliku w grupie z nazwy pliku albo wpisany ręcznie");
    case plik:
        return QStringLiteral("Opis z nazwy pliku — bez grupy i numeru, jak w spisie treści");
    case nowaNazwa:
        return QStringLiteral("Nazwa, którą plik dostanie przy „Zmień nazwy plików”");
    case bezPl:
        return QStringLiteral("Nazwa pliku bez polskich liter");
    default:
        return {};
    }
}

// Each column for which `szerokoscZTresci` is true has an entry here. Where several values are
// given, which one is widest depends on the font, so all of them have to be measured.
QStringList wzorceKolumny(int indeks)
{
    switch (indeks) {
    case stron:
        return {QStringLiteral("0000")};
    case nr:
        return {QStringLiteral("0000 do 0000")};
    case dataPliku:
        return {QStringLiteral("0000-00-00 00:00")};
    case wielkosc:
        return {QStringLiteral("000,00")};
    case wodny:
        return {QStringLiteral("N/D"), QStringLiteral("TAK"), QStringLiteral("PSP"), QStringLiteral("NIE")};
    case strona:
        return {QStringLiteral("0000")};
    case ok:
        return {QStringLiteral("OK"), QStringLiteral("BŁ"), QStringLiteral("N/D")};
    case format:
        return {QStringLiteral("A3 PION!"), QStringLiteral("A4 POZ!"), QStringLiteral("PRZEK!")};
    case segr:
    case gr:
    case nrPliku:
        return {QStringLiteral("000")};
    default:
        return {};
    }
}

namespace {

// The built-in widths with each column raised to what it needs (`wszystkie`), or only the
// narrow ones.
QList<double> podniesione(QList<double> szerokosci, const QList<double> &potrzebne, bool wszystkie)
{
    // Widths only ever grow here: with a base of 74, a need of 110 gives 110, a need of 40 leaves
    // 74, and a need of 400 stops at the cap of 180. A need that is missing or not finite leaves
    // the built-in width.
    for (int i = 0; i < szerokosci.size() && i < potrzebne.size(); ++i)
        if ((wszystkie || szerokoscZTresci(i)) && std::isfinite(potrzebne[i]))
            szerokosci[i] = std::max(szerokosci[i], std::min(potrzebne[i], najwiekszaSzerokoscZTresci));
    return szerokosci;
}

} // namespace

QList<double> wagiDopasowane(const QList<double> &potrzebne)
{
    // Raising NR from 74 to 110 makes the sum 2196, so every column not raised gets a slightly
    // smaller share: the name column falls from 0.148 to 0.146.
    return normalizujWagi(podniesione(szerokosciBazowe(), potrzebne, false));
}

QList<double> minimaDopasowane(const QList<double> &potrzebne)
{
    return podniesione(szerokosciMinimalne(), potrzebne, true);
}

QList<double> szerokosciDopasowane(const QList<double> &potrzebne, const QList<int> &widoczne, double w)
{
    const QList<double> baza = szerokosciBazowe();
    const QList<double> minima = minimaDopasowane(potrzebne);
    // Columns that are not visible keep this 0, so the result can still be indexed by `Kolumna`.
    QList<double> wynik(liczbaKolumn, 0.0);
    double reszta = std::max(0.0, w);
    QList<int> tekstowe;
    for (int k : widoczne) {
        if (k < 0 || k >= liczbaKolumn)
            continue;
        // Fixed columns are paid for first; what remains in `reszta` is for the text columns.
        if (szerokoscZTresci(k) || k == ikona) {
            wynik[k] = minima[k];
            reszta -= minima[k];
        } else {
            tekstowe << k;
        }
    }
    // A text column's need is not capped like a narrow column's single long value: it is what
    // its header or a typical name needs whole.
    QList<double> potrzeby = minima;
    for (int k : std::as_const(tekstowe))
        if (k < potrzebne.size() && std::isfinite(potrzebne[k]))
            potrzeby[k] = std::max(szerokosciMinimalne()[k], potrzebne[k]);
    // Water-filling: a text column whose share is below its need takes its need and leaves
    // the share of the others; the rest is shared again until every share holds.
    reszta = std::max(0.0, reszta);
    bool zmiana = true;
    while (zmiana && !tekstowe.isEmpty()) {
        zmiana = false;
        double wagi = 0;
        for (int k : std::as_const(tekstowe))
            wagi += baza[k];
        // With 500 px left for the name (base 320, need 130) and the remarks (base 210, need 250),
        // the remarks' share is 198, so they take 250. In the next round the name is alone and
        // gets the other 250.
        for (qsizetype i = 0; i < tekstowe.size(); ++i) {
            const int k = tekstowe[i];
            if (reszta * baza[k] / wagi < potrzeby[k]) {
                wynik[k] = potrzeby[k];
                reszta = std::max(0.0, reszta - potrzeby[k]);
                tekstowe.removeAt(i);
                zmiana = true;
                // Taking a column out makes both `wagi` and the loop's position stale, so the
                // shares are worked out afresh. Each such round removes one column, which is why
                // the outer loop ends.
                break;
            }
        }
        if (!zmiana)
            for (int k : std::as_const(tekstowe))
                wynik[k] = reszta * baza[k] / wagi;
    }
    return wynik;
}

QList<double> normalizujWagi(const QList<double> &wagi)
{
    if (wagi.isEmpty())
        return {};
    double suma = 0;
    for (double w : wagi)
        if (dodatnia(w))
            suma += w;
    QList<double> wynik;
    wynik.reserve(wagi.size());
    // {3, -1, 1} gives {0.75, 0, 0.25}: unusable values keep their place with weight 0, so
    // positions still match the columns.
    for (double w : wagi)
        wynik << (suma > 0 ? (dodatnia(w) ? w / suma : 0.0) : 1.0 / static_cast<double>(wagi.size()));
    return wynik;
}

bool wagiPasuja(const QList<double> &wagi, int n)
{
    if (wagi.size() != n)
        return false;
    double suma = 0;
    for (double w : wagi) {
        if (!std::isfinite(w) || w < 0)
            return false;
        suma += w;
    }
    // Single zeros are accepted, but a list of zeros alone, or an empty one, is not.
    return suma > 0;
}

std::optional<QList<double>> wagiZJson(const nlohmann::ordered_json &mapa, int n)
{
    if (!mapa.is_object())
        return std::nullopt;
    const auto kolumny = mapa.find("kolumny");
    if (kolumny != mapa.end() && kolumny->is_array()) {
        // Entries without a numeric "procent" are skipped, which leaves the list short of `n` and
        // sends the reading on to "wagi". "tytul" is not looked at: percentages belong to columns
        // by their order.
        QList<double> procenty;
        for (const auto &element : *kolumny) {
            if (!element.is_object())
                continue;
            const auto procent = element.find("procent");
            if (procent != element.end() && procent->is_number())
                procenty << procent->get<double>();
        }
        if (procenty.size() == n && wagiPasuja(procenty, n)) {
            // Divided but not normalised, so a layout adding up to 120% stays at 1.2 and keeps its
            // sideways scrolling.
            for (double &p : procenty)
                p /= 100.0;
            return procenty;
        }
    }
    const auto wagi = mapa.find("wagi");
    if (wagi != mapa.end() && wagi->is_array()) {
        QList<double> liczby;
        for (const auto &element : *wagi)
            if (element.is_number())
                liczby << element.get<double>();
        if (wagiPasuja(liczby, n))
            return normalizujWagi(liczby);
    }
    return std::nullopt;
}

QList<double> wagiNaProcenty(const QList<double> &wagi)
{
    QList<double> wynik;
    wynik.reserve(wagi.size());
    // Rounding goes through text: 0.0231481 becomes "2.31" and then 2.31. The rounded values may
    // miss 100 by a little, which the reader accepts.
    for (double w : wagi)
        wynik << QString::number(w * 100.0, 'f', 2).toDouble();
    return wynik;
}

nlohmann::ordered_json ukladKolumnDoJson(const QList<double> &wagi, const QStringList &tytuly)
{
    const QList<double> procenty = wagiNaProcenty(wagi);
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    const qsizetype n = std::min(procenty.size(), tytuly.size());
    for (qsizetype i = 0; i < n; ++i)
        lista.push_back({{"tytul", tytuly[i].toStdString()}, {"procent", procenty[i]}});
    return {{"kolumny", lista}};
}

QList<double> obliczSzerokosci(const QList<double> &wagi, const QList<double> &minimalne, double szerokosc)
{
    QList<double> wynik(wagi.size(), 0.0);
    // Written as a negation so that a NaN width also ends here, with all columns at 0.
    if (!(szerokosc > 0))
        return wynik;
    for (qsizetype i = 0; i < wagi.size(); ++i)
        wynik[i] = dodatnia(wagi[i]) ? wagi[i] * szerokosc : 0.0;
    if (minimalne.size() != wagi.size())
        return wynik;

    // Weights 0.5, 0.3 and 0.2 at 1000 px give 500, 300 and 200. With minimums 100, 100 and 250
    // the last is raised by 50, and the others, with 400 and 200 px of room, give up 33.3 and
    // 16.7. The total is 1000 again.
    double brak = 0;
    for (qsizetype i = 0; i < wynik.size(); ++i) {
        if (wynik[i] < minimalne[i]) {
            brak += minimalne[i] - wynik[i];
            wynik[i] = minimalne[i];
        }
    }
    if (brak <= 0)
        return wynik;
    double zapas = 0;
    for (qsizetype i = 0; i < wynik.size(); ++i)
        if (wynik[i] > minimalne[i])
            zapas += wynik[i] - minimalne[i];
    if (zapas <= 0)
        return wynik;
    // Limited to the room there is, so no column is pushed below its minimum; when the deficit is
    // larger, every column ends at its minimum.
    const double ubytek = std::min(brak, zapas);
    for (qsizetype i = 0; i < wynik.size(); ++i) {
        const double luz = wynik[i] - minimalne[i];
        if (luz > 0)
            wynik[i] -= ubytek * luz / zapas;
    }
    return wynik;
}

QList<double> przesunGranice(const QList<double> &wagi, int indeks, const QList<double> &minimalne, double dx,
                             double szerokosc)
{
    if (!(szerokosc > 0) || indeks < 0 || indeks >= wagi.size() || minimalne.size() != wagi.size())
        return wagi;
    const double stara = wagi[indeks] * szerokosc;
    // A column whose weight gives less than its minimum jumps to the minimum on any small drag: 20
    // px with a minimum of 44 and `dx` of 1 becomes 44. This also makes the stored weight catch up
    // with the width drawn.
    const double nowa = std::max(stara + dx, minimalne[indeks]);
    // The negated comparison also rejects a NaN `dx`, which would otherwise end up in the weights.
    if (!(std::abs(nowa - stara) >= 0.5))
        return wagi;
    QList<double> wynik = wagi;
    wynik[indeks] = nowa / szerokosc;
    return wynik;
}

double przypnijSzerokosci(QList<double> &szerokosci, const QList<int> &widoczne, double w)
{
    if (widoczne.size() < 2 || !(w > 0))
        return 0;
    // The first two entries are taken as they come, so `widoczne` has to be in display order.
    const int a = widoczne[0];
    const int b = widoczne[1];
    if (a < 0 || b < 0 || a >= szerokosci.size() || b >= szerokosci.size())
        return 0;
    const double suma = szerokosci[a] + szerokosci[b];
    // The two limits meet at 240 px: at 400 the pair may take 280, while at 200 it may take 100,
    // as `w` − 120 would leave only 80.
    const double limit = std::max(w - 120, w / 2);
    if (suma > limit) {
        const double skala = limit / suma;
        szerokosci[a] *= skala;
        szerokosci[b] *= skala;
        return limit;
    }
    return suma;
}

} // namespace tkm::kolumny
