/*
 * Works out the target name of each file in a project tree, has it checked against the naming
 * rules, and prepares the result for display. policzNazwyDrzewa feeds the tree rows to
 * policzNazwy, which calls policzNazwe for one file at a time and passes its name on to ocenyNazwy
 * for remarks. Between files policzNazwy carries the folder's group, its last number and the
 * latest PDF numbers, so the order of the list decides the numbering. fragmentyNazwy and
 * podpowiedzNazwy only read finished results. The remaining functions are stateless helpers for
 * texts and paths.
 */
#include "app/project/nazwy_plikow.h"

#include "app/platforma/platforma.h"
#include "app/project/nazwy_plikow_detail.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace tkm::nazwy_plikow {

namespace {

bool _separatorSciezki(QChar znak)
{
    return platforma::jestSeparatorem(znak);
}

bool _cyfraAscii(QChar znak)
{
    return znak >= QLatin1Char('0') && znak <= QLatin1Char('9');
}

// True for empty text as well, so formatNumeru and zakresNumeru rule out an empty one before they
// ask.
bool _tylkoCyfryAscii(QStringView tekst)
{
    return std::all_of(tekst.begin(), tekst.end(), _cyfraAscii);
}

// The first-space split every part of a name is measured from: the prefix holds the group,
// the number and the optional binder and sub-counter, the rest is the free description.
qsizetype _pierwszaSpacja(const QString &nazwa)
{
    return nazwa.indexOf(QLatin1Char(' '));
}

// Cleans a name the caller owns without a second buffer: control characters (an escape that
// recolours a terminal, a bell, a line feed that forges a line) go, "[" and "]" become
// parentheses, runs of spaces one space, and the ends are trimmed.
void _oczyscWMiejscu(QString &tekst)
{
    // data() detaches the string, so other copies sharing its text stay unchanged. The write index
    // n does not overtake the read index i, so no unread character is overwritten.
    QChar *znaki = tekst.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < tekst.size(); ++i) {
        const QChar znak = znaki[i];
        const char16_t u = znak.unicode();
        // Dropped characters leave no space behind: a tab between "a" and "b" gives "ab".
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0x2028 || u == 0x2029)
            continue;
        // Compares with the last character written, not the last one read, so two spaces with a
        // removed control character between them also merge into one.
        if (znak == QLatin1Char(' ') && n > 0 && znaki[n - 1] == QLatin1Char(' '))
            continue;
        if (znak == QLatin1Char('['))
            znaki[n++] = QLatin1Char('(');
        else if (znak == QLatin1Char(']'))
            znaki[n++] = QLatin1Char(')');
        else
            znaki[n++] = znak;
    }
    tekst.truncate(n);
    tekst = std::move(tekst).trimmed();
}

// The result is a view into the argument and is valid only as long as that text lives.
QStringView _rodzic(QStringView sciezka)
{
    qsizetype i = sciezka.size() - 1;
    while (i >= 0 && !_separatorSciezki(sciezka.at(i)))
        --i;
    // With no separator, or with the only one at the very start, the whole text comes back: "/a"
    // gives "/a".
    if (i <= 0)
        return sciezka;
    if (i == 2 && sciezka.at(1) == QLatin1Char(':'))
        return sciezka.left(3); // a drive root such as C:\ keeps its separator
    return sciezka.left(i);
}

} // namespace

namespace detail {

// Only ASCII letters lower-case to "p", "d" or "f", so an ASCII test is exact and spares a
// Unicode case-folding compare on every file.
bool _konczySiePdf(const QString &nazwa)
{
    const qsizetype n = nazwa.size();
    if (n < 4)
        return false;
    // Counts from the end of the name. Setting bit 0x20 turns "P" (0x50) into "p" (0x70) and
    // leaves "p" as it is.
    const auto mala = [&nazwa, n](qsizetype odKonca) { return nazwa.at(n - odKonca).unicode() | 0x20; };
    return nazwa.at(n - 4) == QLatin1Char('.') && mala(3) == u'p' && mala(2) == u'd' && mala(1) == u'f';
}

} // namespace detail

QString Zakres::tekst() const
{
    return QLatin1Char('[') + QString::number(poczatek) + QLatin1Char(',') + QString::number(koniec) +
           QLatin1Char(')');
}

QString Znacznik::tekst() const
{
    return oznaczenie + QLatin1Char(' ') + QString::number(poczatek) + QLatin1Char('-') +
           QString::number(koniec);
}

QString poprawnySeparator(const QString &tekst)
{
    // Everything except "_" becomes ".", empty text included, so the result is exactly one
    // character and policzNazwe can take its first one unchecked.
    const QString t = tekst.trimmed();
    return t == QLatin1String("_") ? QStringLiteral("_") : QStringLiteral(".");
}

// Reads the digits at the start and ignores what follows: "005a" gives 5. A result of 0 can mean
// no leading digit, a real zero or a number too large, so callers cannot tell these apart.
qint64 wartoscNumeru(const QString &tekst)
{
    qsizetype i = 0;
    while (i < tekst.size() && tekst.at(i).isSpace())
        ++i;
    if (i >= tekst.size() || !_cyfraAscii(tekst.at(i)))
        return 0;
    constexpr qint64 maks = std::numeric_limits<qint64>::max();
    qint64 wartosc = 0;
    for (; i < tekst.size() && _cyfraAscii(tekst.at(i)); ++i) {
        const int cyfra = tekst.at(i).unicode() - u'0';
        // Tested before multiplying, because signed overflow is undefined: wartosc * 10 + cyfra
        // fits exactly when wartosc is at most (maks - cyfra) / 10.
        if (wartosc > (maks - cyfra) / 10)
            return 0; // beyond the integer range
        wartosc = wartosc * 10 + cyfra;
    }
    return wartosc;
}

QString formatNumeru(const QString &tekst)
{
    // "5" becomes "005", while "1234" stays whole because rightJustified does not cut longer text.
    // Anything with a non-digit, such as "5a", is only trimmed.
    const QString t = tekst.trimmed();
    if (t.isEmpty() || !_tylkoCyfryAscii(t))
        return t;
    return t.rightJustified(3, QLatin1Char('0'));
}

QString grupaZFolderu(const QString &nazwaFolderu, const QString &separator)
{
    // Takes the first word and swaps its ending for the chosen separator: with "_" both "3.
    // Rysunki" and "3 Rysunki" give "3_". Just one trailing mark is removed, and a blank name
    // gives an empty group.
    const QString t = nazwaFolderu.trimmed();
    qsizetype koniec = 0;
    while (koniec < t.size() && !t.at(koniec).isSpace())
        ++koniec;
    QString slowo = t.left(koniec);
    if (slowo.endsWith(QLatin1Char('.')) || slowo.endsWith(QLatin1Char('_')))
        slowo.chop(1);
    if (slowo.isEmpty())
        return {};
    return slowo + poprawnySeparator(separator);
}

QString oczyscNazwe(const QString &tekst)
{
    QString wynik = tekst;
    _oczyscWMiejscu(wynik);
    return wynik;
}

QString sciezkaRodzica(const QString &sciezka)
{
    return _rodzic(sciezka).toString();
}

QString nazwaOstatnia(const QString &sciezka)
{
    // Trailing separators are skipped first, so "/a/b/" gives "b". A path made only of separators
    // gives empty text.
    qsizetype koniec = sciezka.size();
    while (koniec > 0 && _separatorSciezki(sciezka.at(koniec - 1)))
        --koniec;
    qsizetype poczatek = koniec;
    while (poczatek > 0 && !_separatorSciezki(sciezka.at(poczatek - 1)))
        --poczatek;
    return sciezka.mid(poczatek, koniec - poczatek);
}

// A path that shows its separator keeps it; a bare name gets the platform's.
QString separatorSciezki(const QString &sciezka)
{
#ifdef Q_OS_WIN
    // Looked for before "/", so a path that mixes both gets a backslash.
    if (sciezka.contains(QLatin1Char('\\')))
        return QStringLiteral("\\");
#endif
    if (sciezka.contains(QLatin1Char('/')))
        return QStringLiteral("/");
    return QString(platforma::separatorSciezki());
}

QString bezPolskichZnakow(const QString &tekst)
{
    // The two tables are parallel: the letter at index i is replaced by the one at the same index
    // below, so additions must go into both at the same place. The loop stops one short of the
    // size to leave out the terminating zero.
    static constexpr char16_t polskie[] = u"ąĄćĆęĘłŁńŃóÓśŚźŹżŻ";
    static constexpr char16_t lacinskie[] = u"aAcCeElLnNoOsSzZzZ";
    QString wynik = tekst;
    for (QChar &znak : wynik) {
        if (znak.unicode() < 0x80)
            continue;
        for (size_t i = 0; i + 1 < std::size(polskie); ++i) {
            if (znak.unicode() == polskie[i]) {
                znak = QChar(lacinskie[i]);
                break;
            }
        }
    }
    return wynik;
}

QString nazwaBezPolskich(const QString &nazwa)
{
    const QString t = nazwa.trimmed();
    if (t.isEmpty())
        return {};
    const qsizetype kropka = t.lastIndexOf(QLatin1Char('.'));
    // An extension is a dot plus at most four characters, so ".html" counts and ".abcde" does not.
    // A dot at the very start does not count either.
    const bool maRozszerzenie = kropka >= 1 && t.size() - kropka < 6;
    // The limit of 28 applies to the base alone. The extension is added afterwards, so the result
    // can reach 33 characters.
    const QString podstawa = (maRozszerzenie ? t.left(kropka) : t).left(28);
    const QString rozszerzenie = maRozszerzenie ? t.mid(kropka).toLower() : QString();
    return bezPolskichZnakow(podstawa + rozszerzenie);
}

std::optional<Zakres> zakresNumeru(const QString &nazwa)
{
    if (nazwa.isEmpty())
        return std::nullopt;
    // Only the part before the first space is searched, so dots in the description or the
    // extension after it do not matter.
    const qsizetype spacja = _pierwszaSpacja(nazwa);
    const qsizetype koniec = spacja < 0 ? nazwa.size() : spacja;
    if (koniec == 0)
        return std::nullopt;
    // For "3.005 Rzut.pdf" koniec is 5 and the last dot before it is at 1, so the range is [2,5),
    // which covers "005".
    const qsizetype poczatek = nazwa.lastIndexOf(QLatin1Char('.'), koniec - 1) + 1; // 0 when no "."
    // The first test catches a prefix that ends in a dot, such as "3. Rzut". "3_005" fails the
    // second because of its underscore.
    if (poczatek >= koniec || !_tylkoCyfryAscii(QStringView(nazwa).mid(poczatek, koniec - poczatek)))
        return std::nullopt;
    return Zakres{poczatek, koniec};
}

NazwaPliku policzNazwe(std::optional<QDate> dataOdniesienia, const QString &grupa,
                       const QString &typInstalacji, int limitDlugosci, const QString &nazwa,
                       qint64 poprzedniNumer, const QList<qint64> &poprzedniePdf, const QString &separator)
{
    const QString sep = poprawnySeparator(separator);
    const QChar znakSep = sep.at(0);
    const QChar znakInny = znakSep == QLatin1Char('.') ? QLatin1Char('_') : QLatin1Char('.');

    const qsizetype spacja = _pierwszaSpacja(nazwa);
    const QStringView przedrostek = spacja < 0 ? QStringView(nazwa) : QStringView(nazwa).left(spacja);

    // A prefix written with the other separator is the same group: 3_005 belongs to 3. and is
    // converted to 3.005 on renaming.
    QString prefiks = grupa;
    bool wGrupie = false;
    if (prefiks.endsWith(QLatin1Char('.')) || prefiks.endsWith(QLatin1Char('_'))) {
        if (prefiks.back() != znakSep)
            prefiks.back() = znakSep;
        const QStringView rdzen = QStringView(prefiks).chopped(1);
        // The length test keeps the index after the group's core within the name. Either separator
        // is accepted there, but some separator is required, so "35.001" does not belong to group
        // "3.".
        wGrupie = nazwa.size() >= prefiks.size() && nazwa.startsWith(rdzen) &&
                  (nazwa.at(rdzen.size()) == znakSep || nazwa.at(rdzen.size()) == znakInny);
    } else {
        // A group without a separator is matched as plain leading text. An empty group matches
        // nothing, so its files are numbered from the counter.
        wGrupie = !prefiks.isEmpty() && nazwa.startsWith(prefiks);
    }

    NazwaPliku wynik;
    wynik.nazwa = nazwa;
    // Everything after the first space, extension included. Without a space there is no
    // description.
    QString opis = spacja < 0 ? QString() : QStringView(nazwa).mid(spacja + 1).trimmed().toString();
    QString podlicznik;
    QString numerWNazwie;
    bool formaSegregatora = false;
    if (wGrupie && przedrostek.contains(QLatin1Char('_'))) {
        const QList<QStringView> czesci = przedrostek.split(QLatin1Char('_'));
        // Gives empty text for a part that is not there, so a name without a sub-counter needs no
        // special case.
        const auto czesc = [&czesci](qsizetype i) {
            return i < czesci.size() ? czesci.at(i).toString() : QString();
        };
        // Zero groups are compared as text because wartoscNumeru gives 0 both for "00" and for a
        // word such as "II".
        if (wartoscNumeru(czesc(0)) > 0 || przedrostek.startsWith(QLatin1String("0_")) ||
            przedrostek.startsWith(QLatin1String("00_"))) {
            wynik.grupa = prefiks;
            // Taken as written, without padding. With separator "." the name "3_005_2 Rzut.pdf"
            // splits into 3, 005 and 2 and becomes "3.005_2 Rzut.pdf".
            wynik.numer = czesc(1);
            podlicznik = czesc(2);
        } else {
            // Binder form: Segr_GrupaNumer_Podlicznik.
            formaSegregatora = true;
            wynik.segregator = czesc(0);
            wynik.grupa = czesc(1);
            wynik.numer = czesc(2);
            podlicznik = czesc(3);
        }
        numerWNazwie = wynik.numer;
    } else if (wGrupie && przedrostek.contains(QLatin1Char('.'))) {
        // The number as written is kept beside the padded one because ocenyNazwy gets both: "3.5
        // Rzut.pdf" gives "5" here and "005" as the target number.
        numerWNazwie = przedrostek.mid(std::min(prefiks.size(), przedrostek.size())).trimmed().toString();
        wynik.numer = formatNumeru(numerWNazwie);
        wynik.grupa = prefiks;
    } else {
        // The name has no recognised group and number, so it becomes the description in full and
        // the number follows the previous file: after 4 in group "3.", "Rzut.pdf" becomes "3.005
        // Rzut.pdf". numerWNazwie stays empty, which tells the rules that the name had no number.
        wynik.numer = formatNumeru(QString::number(poprzedniNumer + 1));
        opis = nazwa.trimmed();
        wynik.grupa = prefiks;
    }
    wynik.opis = opis;

    // Without a description the name is left alone, so "3.005.pdf", which has no space, is not
    // rebuilt.
    if (opis.isEmpty()) {
        wynik.nowaNazwa = nazwa;
    } else {
        QString sklad;
        sklad.reserve(nazwa.size() + prefiks.size() + 8);
        if (!wynik.segregator.isEmpty())
            sklad += wynik.segregator + QLatin1Char('_');
        sklad += wynik.grupa;
        // The binder form keeps the "_" that split group from number: II_3_005_2 stays as it is
        // instead of fusing into II_3005_2.
        if (formaSegregatora && !wynik.numer.isEmpty())
            sklad += QLatin1Char('_');
        sklad += wynik.numer;
        if (!podlicznik.isEmpty())
            sklad += QLatin1Char('_') + podlicznik;
        sklad += QLatin1Char(' ') + opis;
        // Cleaning comes after joining, so it covers the group and number too and merges spaces
        // that meet at the joints.
        _oczyscWMiejscu(sklad);
        wynik.nowaNazwa = std::move(sklad);
        if (wynik.nowaNazwa == nazwa)
            wynik.nowaNazwa = nazwa; // share the name's text instead of keeping a second copy
    }

    // Has to follow the assembly above, since the rules receive the current name, the target name
    // and both forms of the number.
    const QList<Uwaga> oceny = ocenyNazwy(dataOdniesienia, typInstalacji, limitDlugosci, nazwa,
                                          wynik.nowaNazwa, wynik.numer, numerWNazwie, poprzedniePdf);
    if (!oceny.isEmpty()) {
        wynik.oznaczenia.reserve(oceny.size());
        wynik.uwagi.reserve(oceny.size());
        wynik.znaczniki.reserve(oceny.size());
    }
    for (const Uwaga &uwaga : oceny) {
        wynik.oznaczenia.append(uwaga.oznaczenie);
        // A remark without a sentence shows its label instead. Repeated sentences are listed once,
        // while oznaczenia keeps one label per remark.
        const QString tekst = uwaga.tresc.isEmpty() ? uwaga.oznaczenie : uwaga.tresc;
        if (!wynik.uwagi.contains(tekst))
            wynik.uwagi.append(tekst);
        // A remark with several ranges gives several markers, and one without ranges gives none.
        for (const Zakres &zakres : uwaga.zakresy)
            wynik.znaczniki.append({zakres.poczatek, zakres.koniec, uwaga.oznaczenie, uwaga.rodzaj});
    }
    return wynik;
}

QHash<QString, NazwaPliku> policzNazwy(const QList<WezelDoNumeracji> &wezly, const QString &folderProjektu,
                                       std::optional<QDate> dataOdniesienia, const QString &typInstalacji,
                                       int limitDlugosci, const QString &separator)
{
    struct StanFolderu
    {
        QString grupa;
        // Number of the file visited last in this folder; 0 makes the next unnumbered file 001.
        qint64 ostatniNumer = 0;
    };
    // Node-based, so the state of the current folder stays put while folders are added; the
    // files of one folder come in a row and need no look-up of their long paths each.
    std::unordered_map<QString, StanFolderu> foldery;
    QHash<QString, NazwaPliku> wynik;
    wynik.reserve(wezly.size());

    QString biezacyFolder = folderProjektu;
    // The project folder gets its state before the loop, so files directly in it have a group even
    // when the list has no row for that folder.
    StanFolderu *biezacy =
        &(foldery[folderProjektu] = {grupaZFolderu(nazwaOstatnia(folderProjektu), separator), 0});
    // Belongs to the current run of files only. It is cleared when the folder changes, whereas the
    // counter stays in the map and goes on if the folder comes back.
    QList<qint64> ostatniePdf;

    for (const WezelDoNumeracji &wezel : wezly) {
        if (wezel.czyFolder) {
            // Assigning sets the counter to 0, so a folder's row has to come before its files; a
            // later one would start the numbering again.
            foldery[wezel.sciezka] = {grupaZFolderu(wezel.nazwa, separator), 0};
            continue;
        }
        // A view into the node's path, so comparing it with the current folder copies no text. It
        // is turned into a string only when the folder changes.
        const QStringView folder = _rodzic(wezel.sciezka);
        if (folder != biezacyFolder) {
            ostatniePdf.clear();
            biezacyFolder = folder.toString();
            auto znany = foldery.find(biezacyFolder);
            if (znany == foldery.end()) // a folder that is not in the list: its group from its name
                znany = foldery
                            .emplace(biezacyFolder,
                                     StanFolderu{grupaZFolderu(nazwaOstatnia(biezacyFolder), separator), 0})
                            .first;
            biezacy = &znany->second;
        }
        NazwaPliku nazwa = policzNazwe(dataOdniesienia, biezacy->grupa, typInstalacji, limitDlugosci,
                                       wezel.nazwa, biezacy->ostatniNumer, ostatniePdf, separator);
        // Every file moves the counter; one without leading digits sets it back to 0.
        const qint64 numer = wartoscNumeru(nazwa.numer);
        // The following file in this folder counts on from here: after "3.010 Plan.pdf" an
        // unnumbered one gets 011.
        biezacy->ostatniNumer = numer;
        // Done after policzNazwe, so a file is compared with the PDFs before it and not with
        // itself. Prepending keeps the newest first, and the list is held to two.
        if (detail::_konczySiePdf(wezel.nazwa)) {
            ostatniePdf.prepend(numer);
            if (ostatniePdf.size() > 2)
                ostatniePdf.removeLast();
        }
        // The name is moved away here, so its number has to be read before this step.
        wynik.emplace(wezel.sciezka, std::move(nazwa));
    }
    return wynik;
}

QList<FragmentNazwy> fragmentyNazwy(const QString &nazwa, const QList<Znacznik> &znaczniki)
{
    QList<Znacznik> posortowane = znaczniki;
    // The stable sort keeps markers with the same start in the order given, so the earlier remark
    // sets the colour.
    std::stable_sort(posortowane.begin(), posortowane.end(),
                     [](const Znacznik &a, const Znacznik &b) { return a.poczatek < b.poczatek; });
    QList<FragmentNazwy> wynik;
    const auto dodaj = [&](qsizetype od, qsizetype do_, bool wyrozniony, RodzajZnacznika rodzaj) {
        wynik.append({nazwa.mid(od, do_ - od), od, do_, wyrozniony, rodzaj});
    };
    // Everything before the cursor is already cut into runs. On a 10-character name the markers
    // [0,5) and [3,8) give highlighted [0,5) and [5,8), then plain [8,10).
    qsizetype kursor = 0;
    for (const Znacznik &znacznik : posortowane) {
        const qsizetype poczatek = std::max(znacznik.poczatek, kursor);
        const qsizetype koniec = std::min(znacznik.koniec, nazwa.size());
        // Skips markers that are empty, lie past the end of the name or are wholly covered by
        // earlier ones.
        if (poczatek >= koniec)
            continue;
        if (poczatek > kursor)
            dodaj(kursor, poczatek, false, RodzajZnacznika::blad);
        dodaj(poczatek, koniec, true, znacznik.rodzaj);
        kursor = koniec;
    }
    // The plain rest after the last marker, or the whole name when there are no markers. An empty
    // name gives no runs.
    if (kursor < nazwa.size())
        dodaj(kursor, nazwa.size(), false, RodzajZnacznika::blad);
    return wynik;
}

QString podpowiedzNazwy(const QString &nazwa, const QString &sciezka, const NazwaPliku *nazwaPliku,
                        const QString &opisPdf)
{
    QStringList linie{nazwa, sciezka};
    if (nazwaPliku) {
        linie.append(QString());
        const QStringList &uwagi = nazwaPliku->uwagi;
        if (uwagi.isEmpty()) {
            linie.append(QStringLiteral("Brak uwag do nazwy."));
        } else {
            // The count is shown only when there is more than one remark.
            linie.append(uwagi.size() == 1 ? QStringLiteral("Do poprawy:")
                                           : QStringLiteral("Do poprawy (%1):").arg(uwagi.size()));
            for (const QString &tresc : uwagi)
                linie.append(QStringLiteral("• ") + tresc);
            linie.append(QString());
        }
        if (nazwaPliku->zmianaNazwy())
            linie.append(QStringLiteral("Nowa nazwa: ") + nazwaPliku->nowaNazwa);
        else if (!nazwaPliku->nowaNazwa.isEmpty())
            linie.append(QStringLiteral("Nazwa bez zmian."));
        // Reached only with a computed name, so a description passed along with a null nazwaPliku
        // is not shown.
        if (!opisPdf.isEmpty()) {
            linie.append(QString());
            linie.append(opisPdf);
        }
    }
    QString tekst = linie.join(QLatin1Char('\n'));
    // The remark block ends with an empty line that may turn out to be the last one. Only the end
    // is stripped, because trimmed() would also cut spaces at the start of the name.
    qsizetype koniec = tekst.size();
    while (koniec > 0 && tekst.at(koniec - 1).isSpace())
        --koniec;
    tekst.truncate(koniec);
    return tekst;
}

QHash<QString, NazwaPliku> policzNazwyDrzewa(const QList<drzewo::PozycjaListy> &wiersze,
                                             const QString &folderProjektu,
                                             const dane_projektu::DaneProjektu &pelne)
{
    // Rows are copied in table order, which policzNazwy needs for its numbering. A project date
    // that does not parse is passed on as no reference date.
    QList<WezelDoNumeracji> wezly;
    wezly.reserve(wiersze.size());
    for (const drzewo::PozycjaListy &wiersz : wiersze)
        wezly.append({wiersz.nazwa, wiersz.sciezka, wiersz.czyFolder});
    // The rules get the type the window shows ("kzm-1" in the settings is KZM), not the raw text.
    return policzNazwy(wezly, folderProjektu, dane_projektu::dataZ(pelne.data),
                       dane_projektu::typInstalacji(folderProjektu, pelne), pelne.maxDlugoscPliku,
                       pelne.separator);
}

} // namespace tkm::nazwy_plikow
