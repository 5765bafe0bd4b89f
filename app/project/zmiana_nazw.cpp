/*
 * Picks the files whose target name differs from the present one, says which of them should start
 * unticked in a batch, and carries out the renames. doZmianyNazwy builds the list, doWyboru pairs
 * its entries with a reason from powodPominiecia, and zmienNazwy works through the changes it is
 * given without testing those reasons again. A rename, batch or single, looks for the target first
 * and then calls the platform function, whose own "exists" answer covers a target that appeared in
 * between. No state is kept between calls.
 */
#include "app/project/zmiana_nazw.h"

#include "app/platforma/platforma.h"

namespace tkm::zmiana_nazw {

namespace {

// Anything at the path counts, a broken link included: it would be lost by a replacing rename.
bool _cosIstnieje(const QString &sciezka)
{
    const platforma::StanPliku stan = platforma::stanPliku(sciezka);
    return stan.istnieje || stan.lacze;
}

QString _juzIstnieje(const QString &nowaNazwa)
{
    return QStringLiteral("Nie zmieniono — „%1” już istnieje").arg(nowaNazwa);
}

} // namespace

// Joins the rows with the names by path. A row whose path has no entry in `nazwy` is skipped, and
// the identity recorded in the row is copied along so the rename can pass it on.
QList<Zmiana> doZmianyNazwy(const QList<drzewo::PozycjaListy> &wiersze,
                            const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy)
{
    QList<Zmiana> wynik;
    for (const drzewo::PozycjaListy &wiersz : wiersze) {
        if (wiersz.czyFolder)
            continue;
        const auto n = nazwy.constFind(wiersz.sciezka);
        if (n != nazwy.cend() && n->zmianaNazwy())
            wynik.append({wiersz.sciezka, n->nazwa, n->nowaNazwa, wiersz.tozsamosc});
    }
    return wynik;
}

bool eksportProgramu(const QString &nazwa)
{
    // Lower-casing both the name and the patterns makes the test independent of letter case. "ś"
    // lies outside Latin-1, hence the UTF-16 literal for the second prefix.
    const QString male = nazwa.toLower();
    if (!male.endsWith(QLatin1String(".xlsx")))
        return false;
    // "dokumentacja {numer} {data}.xlsx" and "Spis treści.xlsx", each maybe with " (2)" added
    // when the name was taken.
    return male.startsWith(QLatin1String("dokumentacja ")) || male.startsWith(QStringLiteral("spis treści"));
}

// The first matching reason wins, so the order matters. An export lying in an excluded folder is
// reported as the folder's. The export test has to precede the PDF test: exports end in ".xlsx",
// so the other way round they would all come out as niePdf.
std::optional<PowodPominiecia> powodPominiecia(const Zmiana &zmiana,
                                               const std::optional<dane_projektu::DaneProjektu> &dane,
                                               const std::optional<QString> &folder)
{
    if (drzewo::folderPomijany(zmiana.sciezka, dane, folder))
        return PowodPominiecia::folderWykluczony;
    if (eksportProgramu(zmiana.nazwa))
        return PowodPominiecia::eksportProgramu;
    if (!zmiana.nazwa.toLower().endsWith(QLatin1String(".pdf")))
        return PowodPominiecia::niePdf;
    return std::nullopt;
}

// Keeps every change, in the same order; a reason marks an entry and does not drop it.
QList<WyborZmiany> doWyboru(const QList<Zmiana> &zmiany,
                            const std::optional<dane_projektu::DaneProjektu> &dane,
                            const std::optional<QString> &folder)
{
    QList<WyborZmiany> wynik;
    wynik.reserve(zmiany.size());
    for (const Zmiana &z : zmiany)
        wynik.append({z, powodPominiecia(z, dane, folder)});
    return wynik;
}

QString opisPowodu(PowodPominiecia powod)
{
    switch (powod) {
    case PowodPominiecia::folderWykluczony:
        return QStringLiteral("folder wykluczony");
    case PowodPominiecia::niePdf:
        return QStringLiteral("nie PDF");
    case PowodPominiecia::eksportProgramu:
        return QStringLiteral("eksport programu");
    }
    // Reached just for a value outside the enumeration.
    return {};
}

QString sciezkaPoZmianie(const QString &sciezka, const QString &nowaNazwa)
{
    return nazwy_plikow::sciezkaRodzica(sciezka) + nazwy_plikow::separatorSciezki(sciezka) + nowaNazwa;
}

// Returns a message and not the trimmed text, so a caller that accepts the name has to trim it
// itself before renaming; zmienNazwe uses its argument as given.
std::optional<QString> bladNazwy(const QString &tekst, const QString &obecnaNazwa)
{
    const QString nazwa = tekst.trimmed();
    if (nazwa.isEmpty())
        return QStringLiteral("Nazwa nie może być pusta");
    // The comparison respects letter case, so a change of case alone gets through here.
    if (nazwa == obecnaNazwa)
        return QStringLiteral("To ta sama nazwa");
    static const QString zakazane = QStringLiteral("\\/:*?\"<>|");
    for (const QChar znak : zakazane)
        if (nazwa.contains(znak))
            return QStringLiteral("Nazwa nie może zawierać znaków \\ / : * ? \" < > |");
    if (nazwa == QLatin1String(".") || nazwa == QLatin1String(".."))
        return QStringLiteral("Zarezerwowana nazwa");
    return std::nullopt;
}

// "umowa.v2.pdf" gives 8, leaving ".pdf" unselected. A dot in first place, as in ".ukryty", starts
// no extension, so the whole name is selected, as it is for a folder called "2024.05".
qsizetype dlugoscZaznaczenia(const QString &nazwa, bool czyFolder)
{
    const qsizetype kropka = nazwa.lastIndexOf(QLatin1Char('.'));
    return !czyFolder && kropka >= 1 ? kropka : nazwa.size();
}

QString WynikZmianNazw::podsumowanie() const
{
    if (bledy.isEmpty())
        return QStringLiteral("Zmieniono nazwy: %1").arg(zmienione);
    return QStringLiteral("Zmieniono: %1, pominięto: %2").arg(zmienione).arg(bledy.size());
}

// Entries are not reordered, so one rename can depend on another: with a→b listed before b→c, the
// first is skipped because b still exists, and the second goes through. Each entry ends either in
// `zmienione` and `zrobione` or as one line in `bledy`, so the counts in podsumowanie add up to
// the list.
WynikZmianNazw zmienNazwy(const QList<Zmiana> &zmiany)
{
    WynikZmianNazw wynik;
    for (const Zmiana &zmiana : zmiany) {
        const QString cel = sciezkaPoZmianie(zmiana.sciezka, zmiana.nowaNazwa);
        const QString kolizja = QStringLiteral("%1 — nazwa docelowa już istnieje").arg(zmiana.nazwa);
        // On a file system that ignores letter case a target differing only in case is the
        // file itself: it exists, and the entry is skipped rather than risked.
        if (cel != zmiana.sciezka && _cosIstnieje(cel)) {
            wynik.bledy.append(kolizja);
            continue;
        }
        // Passes on the identity recorded when the tree was listed, where there is one; the single
        // rename below has none to give.
        const platforma::WynikZmianyNazwy zmieniono =
            platforma::zmienNazweBezZastepowania(zmiana.sciezka, cel, zmiana.tozsamosc);
        if (zmieniono.ok()) {
            ++wynik.zmienione;
            wynik.zrobione.append({zmiana.sciezka, cel});
        } else if (zmieniono.istnieje) // created by someone else after the check above
            wynik.bledy.append(kolizja);
        else
            wynik.bledy.append(QStringLiteral("%1 — %2").arg(zmiana.nazwa, zmieniono.blad));
    }
    return wynik;
}

WynikZmiany zmienNazwe(const QString &sciezka, const QString &nowaNazwa)
{
    const QString cel = sciezkaPoZmianie(sciezka, nowaNazwa);
    // There is no exception for a target equal to the source, so renaming to the present name also
    // answers that it already exists; bladNazwy catches that case earlier for typed names.
    if (_cosIstnieje(cel))
        return {_juzIstnieje(nowaNazwa), false};
    const platforma::WynikZmianyNazwy zmieniono = platforma::zmienNazweBezZastepowania(sciezka, cel);
    if (zmieniono.istnieje)
        return {_juzIstnieje(nowaNazwa), false};
    if (!zmieniono.ok())
        return {QStringLiteral("Nie udało się zmienić nazwy: %1").arg(zmieniono.blad), false};
    return {QStringLiteral("Nowa nazwa: %1").arg(nowaNazwa), true};
}

} // namespace tkm::zmiana_nazw
