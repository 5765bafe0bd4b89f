// The firm's writing rules for document names, each producing a remark for the table.
#include "app/project/nazwy_plikow.h"

#include "app/project/nazwy_plikow_detail.h"

#include <algorithm>

namespace tkm::nazwy_plikow {

namespace {

// Short alias for the kind given to the remarks below; _notatkaAutora uses
// RodzajZnacznika::informacja instead, since a note is no fault.
constexpr RodzajZnacznika blad = RodzajZnacznika::blad;

// Pads with zeros on the left up to three digits: 7 gives "007" and 45 gives "045", while 1234 has
// more than three already and stays whole.
QString _doTrzechCyfr(qint64 liczba)
{
    return QString::number(liczba).rightJustified(3, QLatin1Char('0'));
}

// A decimal integer of ASCII digits only; none for anything else.
std::optional<int> _liczbaDziesietna(QStringView tekst)
{
    // Nine digits at most reach 999999999, which fits a 32-bit int, so the loop below cannot
    // overflow. An empty text gives none rather than 0.
    if (tekst.isEmpty() || tekst.size() > 9)
        return std::nullopt;
    int wartosc = 0;
    for (const QChar znak : tekst) {
        // Compared against '0' and '9' directly because QChar::isDigit also accepts digits of
        // other scripts, for which the subtraction below would give a wrong value.
        if (znak < QLatin1Char('0') || znak > QLatin1Char('9'))
            return std::nullopt;
        wartosc = wartosc * 10 + (znak.unicode() - u'0');
    }
    return wartosc;
}

// Finds "- szablon" ignoring the letter case character by character, so that positions stay
// those of the name itself (a whole-text lower-casing may change the length of some letters).
bool _szablonOd(const QString &nazwa, qsizetype i)
{
    static const QString wzor = QStringLiteral("- szablon");
    // Keeps nazwa.at(i + k) inside the name; a fragment that would run past the end is no match.
    if (i + wzor.size() > nazwa.size())
        return false;
    for (qsizetype k = 0; k < wzor.size(); ++k) {
        if (nazwa.at(i + k).toLower() != wzor.at(k))
            return false;
    }
    return true;
}

// Catches the two spellings ".PDF" and ".Pdf"; other mixtures such as ".pDF" bring no remark. The
// ranges in this source are half-open, first position included and last excluded, so {size - 4,
// size} marks the dot and the three letters.
void _rozszerzenieWielkimi(const QString &n, QList<Uwaga> &wynik)
{
    if (!n.endsWith(QLatin1String(".PDF")) && !n.endsWith(QLatin1String(".Pdf")))
        return;
    wynik.append({QStringLiteral("PDF"),
                  QStringLiteral("Rozszerzenie zapisane wielkimi literami — ma być „.pdf”."),
                  {{n.size() - 4, n.size()}},
                  blad});
}

// Everything after the first "@" is the note, a later "@" included. A name like "Umowa@do
// wyjaśnienia.pdf" gives the label "Plik info: do wyjaśnienia;", as the extension is turned into
// the semicolon that closes the entry. The marked range starts at the "@" itself and runs to the
// end of the name, extension included.
void _notatkaAutora(const QString &n, QList<Uwaga> &wynik)
{
    const qsizetype f = n.indexOf(QLatin1Char('@'));
    if (f < 0)
        return;
    QString notatka = n.mid(f + 1);
    notatka.replace(QLatin1String(".pdf"), QLatin1String(";"));
    notatka.replace(QLatin1String(".PDF"), QLatin1String(";"));
    wynik.append(
        {QStringLiteral("Plik info: ") + notatka,
         QStringLiteral("Notatka autora nazwy po znaku „@” — nie jest błędem, trafia tylko do uwag: ") +
             notatka.trimmed(),
         {{f, n.size()}},
         RodzajZnacznika::informacja});
}

// Looks at the ten characters after the first " do ". In "Polisa do 2024-05-31.pdf" the match is
// at 6, so the date is read from 10 and marked as {10, 20}. A text of another shape after " do "
// is ordinary wording and brings no remark.
void _dataWaznosci(const QString &n, std::optional<QDate> dataOdniesienia, QList<Uwaga> &wynik)
{
    const qsizetype g = n.indexOf(QLatin1String(" do "));
    if (g < 0)
        return;
    const QString data = n.mid(g + 4, 10);
    // The length test comes first because mid() returns a shorter text near the end of the name,
    // and at(4) or at(7) would then read out of bounds.
    if (data.size() < 10 || data.at(4) != QLatin1Char('-') || data.at(7) != QLatin1Char('-'))
        return;
    if (!detail::_dataPrzeszla(data, dataOdniesienia))
        return;
    // Joined with + and not through arg(), so the text cut from the name is never searched for
    // placeholders.
    wynik.append({QStringLiteral("DATA;"),
                  QStringLiteral("Data ważności „do ") + data +
                      QStringLiteral("” już minęła — dokument stracił ważność."),
                  {{g + 4, g + 14}},
                  blad});
}

// Marks a hyphen that has a space on exactly one side, as in "A -B" or "A- B". Equal sides pass:
// "A - B" has both spaces, and the hyphens inside 2024-05-31 have none. The start and the end of
// the name count as having no space. All the hyphens found share one list of ranges, so the number
// of remarks does not grow with them.
void _myslniki(const QString &n, QList<Uwaga> &wynik)
{
    QList<Zakres> zakresy;
    for (qsizetype i = 0; i < n.size(); ++i) {
        if (n.at(i) != QLatin1Char('-'))
            continue;
        const bool spacjaPrzed = i > 0 && n.at(i - 1) == QLatin1Char(' ');
        const bool spacjaPo = i + 1 < n.size() && n.at(i + 1) == QLatin1Char(' ');
        if (spacjaPrzed != spacjaPo)
            zakresy.append({i, i + 1});
    }
    if (zakresy.isEmpty())
        return;
    // Two labels for one fault: the remarks column shows both, the tooltip the sentence once.
    const QString tresc =
        QStringLiteral("Myślnik bez spacji — po obu stronach ma być spacja („A - B”, nie „A-B”).");
    wynik.append({QStringLiteral("brak spacji"), tresc, zakresy, blad});
    wynik.append({QStringLiteral("myślnik;"), tresc, zakresy, blad});
}

// Marks each space that directly follows another one, so the first of a run stays unmarked: three
// spaces in a row give two ranges and a count of 2 in the text.
void _podwojneSpacje(const QString &n, QList<Uwaga> &wynik)
{
    QList<Zakres> zakresy;
    for (qsizetype j = 1; j < n.size(); ++j) {
        if (n.at(j) == QLatin1Char(' ') && n.at(j - 1) == QLatin1Char(' '))
            zakresy.append({j, j + 1});
    }
    if (zakresy.isEmpty())
        return;
    wynik.append(
        {QStringLiteral("2spacja;"),
         QStringLiteral("Podwójna spacja — między wyrazami są dwie spacje zamiast jednej (jest ich %1).")
             .arg(zakresy.size()),
         zakresy, blad});
}

// Compares the number found in the name with the target number as text, so "01" and "001" differ.
// Nothing is reported when the name holds no number. ocenyNazwy calls this for PDF names alone.
void _numerPliku(const QString &n, const QString &typInstalacji, const QString &numer,
                 const QString &numerWNazwie, QList<Uwaga> &wynik)
{
    if (typInstalacji.toUpper() == QLatin1String("KZM") || numerWNazwie.isEmpty() || numerWNazwie == numer)
        return;
    QList<Zakres> zakresy;
    // The first occurrence is marked. When the text does not occur in the name, the remark is
    // still added, just without a range to colour.
    const qsizetype o = n.indexOf(numerWNazwie);
    if (o >= 0)
        zakresy.append({o, o + numerWNazwie.size()});
    wynik.append({QStringLiteral("NrPlik;"),
                  QStringLiteral("Numer w nazwie („") + numerWNazwie +
                      QStringLiteral("”) różni się od numeru docelowego („") + numer +
                      QStringLiteral("”) — po zmianie nazwy numer zostanie poprawiony."),
                  zakresy, blad});
}

// Checks that the number follows the previous PDF's. The list runs backwards from this file: at(0)
// is the PDF just before, at(1) the one before that. With {4, 3}, number 5 passes, while 7 gives
// "Nr1;". With {9, 4}, number 5 gives "Nr2;", because it continues from 4 and the 9 between them
// is the odd one. The first PDF has nothing to follow and passes.
void _kolejnoscPdf(const QString &n, const QString &numer, const QList<qint64> &poprzedniePdf,
                   QList<Uwaga> &wynik)
{
    // A value of 0 also ends the check in the test below, so such a number brings no sequence
    // remark.
    const qint64 e = wartoscNumeru(numer);
    // 999 is the reserve-page file, which stands outside the sequence.
    if (poprzedniePdf.isEmpty() || e == 0 || e == 999 || e == poprzedniePdf.at(0) + 1)
        return;
    const qint64 p1 = poprzedniePdf.at(0);
    QList<Zakres> zakresy;
    // Without a number range in the name the remark goes out with an empty list and colours
    // nothing.
    if (const std::optional<Zakres> zakres = zakresNumeru(n))
        zakresy.append(*zakres);
    const QString wspolne =
        QStringLiteral("poprzedni plik ma numer %1, ten ma %2").arg(_doTrzechCyfr(p1), _doTrzechCyfr(e));
    // The number follows the one two PDFs back: the file just before is the one out of place.
    if (poprzedniePdf.size() >= 2 && e == poprzedniePdf.at(1) + 1) {
        wynik.append(
            {QStringLiteral("Nr2;"),
             QStringLiteral("Numeracja PDF: %1 — brakuje jednego numeru w kolejności (plik sprzed dwóch "
                            "pozycji miał %2).")
                 .arg(wspolne, _doTrzechCyfr(poprzedniePdf.at(1))),
             zakresy, blad});
    } else {
        wynik.append({QStringLiteral("Nr1;"),
                      QStringLiteral("Przerwana kolejność numeracji PDF: %1.").arg(wspolne), zakresy, blad});
    }
}

// Measures the target name when there is one, since that is the length the file will have after
// renaming; otherwise the present name is measured. A length equal to the limit is accepted.
void _dlugosc(const QString &n, const QString &nowaNazwa, int limitDlugosci, QList<Uwaga> &wynik)
{
    const qsizetype dlugosc = nowaNazwa.isEmpty() ? n.size() : nowaNazwa.size();
    if (dlugosc <= limitDlugosci)
        return;
    QList<Zakres> zakresy;
    // Marks the part of the present name beyond the limit: with a limit of 100 and 108 characters
    // that is {100, 108}. If just the target is too long and the present name fits, there is
    // nothing to mark. The max() keeps a negative limit from giving a range that starts before the
    // name.
    if (limitDlugosci < n.size())
        zakresy.append({std::max<qsizetype>(limitDlugosci, 0), n.size()});
    wynik.append({QStringLiteral("DŁ nazwa!"),
                  QStringLiteral("Nazwa ma %1 znaków, a limit to %2 — skróć opis w nazwie.")
                      .arg(dlugosc)
                      .arg(limitDlugosci),
                  zakresy, blad});
}

// Opening and closing brackets are marked one character at a time and need not be paired; one
// remark covers them all.
void _nawiasyKwadratowe(const QString &n, QList<Uwaga> &wynik)
{
    QList<Zakres> zakresy;
    for (qsizetype i = 0; i < n.size(); ++i) {
        if (n.at(i) == QLatin1Char('[') || n.at(i) == QLatin1Char(']'))
            zakresy.append({i, i + 1});
    }
    if (zakresy.isEmpty())
        return;
    wynik.append(
        {QStringLiteral("[ lub ] usuń!"),
         QStringLiteral("W nazwie są nawiasy kwadratowe — usuń je, w nazwach plików ich nie używamy."),
         zakresy, blad});
}

// Reports the fragment wherever it stands in the name and in any letter case.
void _szablon(const QString &n, QList<Uwaga> &wynik)
{
    QList<Zakres> zakresy;
    for (qsizetype o = 0; o < n.size(); ++o) {
        // The hyphen test is a cheap filter that spares the full comparison at other positions.
        // The 9 is the length of the pattern in _szablonOd and has to change together with it.
        if (n.at(o) == QLatin1Char('-') && _szablonOd(n, o))
            zakresy.append({o, o + 9});
    }
    if (zakresy.isEmpty())
        return;
    wynik.append(
        {QStringLiteral("szablon;"),
         QStringLiteral("W nazwie jest „- szablon” — to wzór lub karta katalogowa, a nie dokument w teczce. "
                        "Fragment zaznaczony na żółto."),
         zakresy, blad});
}

} // namespace

namespace detail {

// Splits on the hyphens and requires exactly three parts, each made of ASCII digits, so signs,
// spaces and letters count as no date. 2024-02-30 has the right shape but is not in the calendar,
// and it also gives false: an unreadable date never marks a document as expired.
bool _dataPrzeszla(const QString &data, std::optional<QDate> dataOdniesienia)
{
    const QList<QStringView> czesci = QStringView(data).split(QLatin1Char('-'));
    if (czesci.size() != 3)
        return false;
    const std::optional<int> rok = _liczbaDziesietna(czesci.at(0));
    const std::optional<int> miesiac = _liczbaDziesietna(czesci.at(1));
    const std::optional<int> dzien = _liczbaDziesietna(czesci.at(2));
    if (!rok || !miesiac || !dzien)
        return false;
    const QDate waznosc(*rok, *miesiac, *dzien); // invalid unless the date round-trips
    if (!waznosc.isValid())
        return false;
    const QDate dzis = dataOdniesienia ? *dataOdniesienia : QDate::currentDate();
    // Strict comparison: a document valid to 2024-05-31 still counts as valid on that day and has
    // passed from 2024-06-01 on.
    return waznosc < dzis;
}

} // namespace detail

// Runs the rules one after another over the present name and collects their remarks in one list; a
// name that breaks no rule gives an empty list. The ranges index `nazwa`, never `nowaNazwa`, which
// serves the length rule alone. The order of the calls is the order of the remarks in the result,
// so moving a call moves its label too.
QList<Uwaga> ocenyNazwy(std::optional<QDate> dataOdniesienia, const QString &typInstalacji, int limitDlugosci,
                        const QString &nazwa, const QString &nowaNazwa, const QString &numer,
                        const QString &numerWNazwie, const QList<qint64> &poprzedniePdf)
{
    QList<Uwaga> wynik;
    const bool pdf = detail::_konczySiePdf(nazwa);
    _rozszerzenieWielkimi(nazwa, wynik);
    _notatkaAutora(nazwa, wynik);
    _dataWaznosci(nazwa, dataOdniesienia, wynik);
    _myslniki(nazwa, wynik);
    _podwojneSpacje(nazwa, wynik);
    // The number and sequence rules concern PDFs; other files carry no such remark even when their
    // names hold a number.
    if (pdf) {
        _numerPliku(nazwa, typInstalacji, numer, numerWNazwie, wynik);
        _kolejnoscPdf(nazwa, numer, poprzedniePdf, wynik);
    }
    _dlugosc(nazwa, nowaNazwa, limitDlugosci, wynik);
    _nawiasyKwadratowe(nazwa, wynik);
    _szablon(nazwa, wynik);
    return wynik;
}

} // namespace tkm::nazwy_plikow
