/*
 * Reads, merges and rewrites the JSON settings of one project folder, and works out from them what
 * the rest of the program shows or tests. Bytes are checked against limits, parsed into a key map,
 * and the map is turned into a DaneProjektu whose odd values fall back to defaults. A save goes
 * the other way: new keys are laid over the map read afresh from disk, so keys unknown here
 * survive, and an unreadable file is renamed first. The later functions match excluded folders,
 * recognise installation codes, handle dates and build titles and sheet counts. Nothing is cached
 * between calls except constant lists and defaults.
 */
#include "app/project/dane_projektu.h"

#include "app/platforma/platforma.h"
#include "app/platforma/tozsamosc_pliku.h"

#include <QSet>

#include <array>
#include <cmath>
#include <string>

namespace tkm::dane_projektu {

namespace {

using Json = nlohmann::ordered_json;

// Reading and writing share these names, so changing one makes the value in files already saved
// look missing and fall back to its default.
constexpr const char *kNumer = "numer_projektu";
constexpr const char *kProjekt = "projekt";
constexpr const char *kInstalacja = "instalacja";
constexpr const char *kWykonawca = "wykonawca";
constexpr const char *kWykonal = "wykonal";
constexpr const char *kData = "data";
constexpr const char *kMaxDlugosc = "max_dlugosc_pliku";
constexpr const char *kSeparator = "separator";
constexpr const char *kLiczPrzekladka = "licz_strony_przekladka";
constexpr const char *kDwustronny = "druk_dwustronny";
constexpr const char *kDataWStopce = "data_w_stopce";
constexpr const char *kAutoPrzekladka = "auto_przekladka";
constexpr const char *kAutoRezerwowe = "auto_rezerwowe_numery";
constexpr const char *kWykluczone = "wykluczone_foldery";

// A file with none of these holds no project data of its own (the two "auto_" keys alone,
// like "kolumny", do not make one).
constexpr std::array<const char *, 12> kluczeDanych{kNumer,          kProjekt,    kInstalacja,  kWykonawca,
                                                    kWykonal,        kData,       kMaxDlugosc,  kSeparator,
                                                    kLiczPrzekladka, kDwustronny, kDataWStopce, kWykluczone};

// The length is passed along, so a NUL character inside the text does not cut it short.
QString zUtf8(const std::string &s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string doUtf8(const QString &s)
{
    return s.toUtf8().toStdString();
}

// The text form of a value: a string as it is, anything else as its JSON literal (arrays and
// objects compact). Never throws, also for strings that are not valid UTF-8.
QString _tekst(const Json &wartosc)
{
    // Null becomes an empty text, which makes a key set to null read like a missing one in pole().
    if (wartosc.is_null())
        return {};
    if (wartosc.is_string())
        return zUtf8(wartosc.get_ref<const std::string &>());
    return zUtf8(wartosc.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// The pointer leads into `obiekt` and holds only while that object lives unchanged; a missing key
// gives nullptr.
const Json *_wartosc(const Json &obiekt, const char *klucz)
{
    const auto it = obiekt.find(klucz);
    return it == obiekt.end() ? nullptr : &*it;
}

// Numbers and strings come out alike: 120 and " 120 " both give "120", so the caller parses one
// form whichever way the value was written.
QString pole(const Json &obiekt, const char *klucz)
{
    const Json *w = _wartosc(obiekt, klucz);
    return w ? _tekst(*w).trimmed() : QString();
}

// The default stands in for a missing key or null only. Any other value that is not one of the
// accepted words counts as false, even where the default is true: 1 gives true, an empty text
// gives false.
bool flaga(const Json &obiekt, const char *klucz, bool domyslna)
{
    const Json *w = _wartosc(obiekt, klucz);
    if (!w || w->is_null())
        return domyslna;
    if (w->is_boolean())
        return w->get<bool>();
    const QString t = _tekst(*w).trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("tak") ||
           t == QLatin1String("yes");
}

QString _sciezka(const QString &folder)
{
    return platforma::polaczSciezke(folder, plikUstawien);
}

// The folder has to exist already; a save does not bring back a project folder that has gone.
bool _zapiszMape(const QString &folder, const MapaUstawien &mapa)
{
    if (!platforma::stanPliku(folder).folder)
        return false;
    // A settings file that is a link leading out of the project is not written through.
    platforma::OpcjeZapisu opcje;
    opcje.folderProjektu = folder;
    return platforma::zapiszAtomowo(_sciezka(folder), tekstUstawien(mapa), opcje).ok();
}

// A settings file that is there but yields no object: its content is the user's (a number, a
// name, a contractor with a stray comma) and must survive the next write. An empty file holds
// nothing to keep.
bool _nieczytelny(const QString &folder)
{
    const platforma::StanPliku plik = platforma::stanPliku(_sciezka(folder));
    if (!plik.istnieje || plik.folder)
        return false;
    // Any reading error counts, not just bad syntax: a file over the size, depth or key limit, or
    // one that could not be opened, is treated as content to keep.
    return !czytajUstawieniaProjektu(folder).blad.isEmpty();
}

// Renames the unreadable file out of the way, never over another file; the new name, or none.
std::optional<QString> _zachowajNieczytelny(const QString &folder)
{
    // Taken once, so the names tried in one call carry the same date even when midnight passes
    // between them.
    const QDate dzis = QDate::currentDate();
    for (int numer = 1; numer <= 999; ++numer) {
        const QString nazwa = nazwaKopiiUszkodzonych(dzis, numer);
        const platforma::WynikZmianyNazwy wynik =
            platforma::zmienNazweBezZastepowania(_sciezka(folder), platforma::polaczSciezke(folder, nazwa));
        if (wynik.ok())
            return nazwa;
        // Only a name already taken is worth another number; a different failure, such as a denied
        // rename, ends the search at once.
        if (!wynik.istnieje)
            return std::nullopt;
    }
    return std::nullopt;
}

// The order matters: the unreadable file is moved away first, then the map is read, merged and
// written. After the rename the read finds no settings and the merge starts from an empty object;
// without it the write would replace the user's text.
bool _dopisz(const QString &folder, const MapaUstawien &nowe, QString *zachowanyJako)
{
    // Cleared before the first early return, so a name left from a previous call cannot be taken
    // for a new copy.
    if (zachowanyJako)
        zachowanyJako->clear();
    if (!platforma::stanPliku(folder).folder)
        return false;
    if (_nieczytelny(folder)) {
        const std::optional<QString> kopia = _zachowajNieczytelny(folder);
        if (!kopia)
            return false; // never write over what could not be kept
        // Set before the write is tried, so false can come back together with a name: the old file
        // has moved although the new one was not saved.
        if (zachowanyJako)
            *zachowanyJako = *kopia;
    }
    // No settings yet means an empty object to merge into.
    MapaUstawien mapa = wczytajUstawieniaProjektu(folder).value_or(MapaUstawien::object());
    // A value that is no object adds nothing, and the file is rewritten with the keys it had.
    if (nowe.is_object()) {
        for (const auto &[klucz, wartosc] : nowe.items())
            mapa[klucz] = wartosc; // an existing key keeps its place, a new one is appended
    }
    return _zapiszMape(folder, mapa);
}

bool _jestLitera(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// ASCII digits only; QChar::isDigit would also accept digits of other scripts.
bool _jestCyfra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool _jestSeparator(QChar c)
{
    return platforma::jestSeparatorem(c);
}

// A wildcard pattern already split at "*" (at least two pieces), matched against the whole
// name; both lower-cased. Taking each middle piece at its leftmost place is enough: a later
// place could only leave less room for the pieces after it.
bool _pasujeWzorzec(const QString &nazwa, const QStringList &kawalki)
{
    // The text before the first "*" must open the name and the text after the last one must close
    // it; either may be empty, so a lone "*" fits any name.
    const QString &pierwszy = kawalki.first();
    const QString &ostatni = kawalki.last();
    // Keeps the two ends from sharing characters: "a*a" must not match "a", which both starts and
    // ends with it.
    if (nazwa.size() < pierwszy.size() + ostatni.size())
        return false;
    if (!nazwa.startsWith(pierwszy) || !nazwa.endsWith(ostatni))
        return false;
    qsizetype pozycja = pierwszy.size();
    // The middle pieces have to fit between the two ends. For "a*bc*c" and "abc" the room is from
    // 1 to 2; "bc" is found at 1 but would end at 3, so there is no match.
    const qsizetype koniec = nazwa.size() - ostatni.size();
    for (qsizetype i = 1; i + 1 < kawalki.size(); ++i) {
        const QString &kawalek = kawalki.at(i);
        // Two stars side by side leave an empty piece, which asks for nothing.
        if (kawalek.isEmpty())
            continue;
        const qsizetype znaleziony = nazwa.indexOf(kawalek, pozycja);
        if (znaleziony < 0 || znaleziony + kawalek.size() > koniec)
            return false;
        pozycja = znaleziony + kawalek.size();
    }
    return true;
}

} // namespace

const QStringList &domyslneWykluczenia()
{
    static const QStringList lista{QStringLiteral("PDF wydruk"), QStringLiteral("DWG")};
    return lista;
}

// Upper case and at most three characters: kodInstalacji looks for these codes in an upper-cased
// name, and czyscKodInstalacji cuts to three. The order is also the priority when a name holds
// several codes.
const QStringList &kodyInstalacji()
{
    static const QStringList kody{QStringLiteral("EL"), QStringLiteral("SN"), QStringLiteral("NN"),
                                  QStringLiteral("PV"), QStringLiteral("EV"), QStringLiteral("SP"),
                                  QStringLiteral("IT"), QStringLiteral("KD"), QStringLiteral("AV"),
                                  QStringLiteral("TP"), QStringLiteral("TT"), QStringLiteral("KZM"),
                                  QStringLiteral("POM")};
    return kody;
}

// The object lives until the program ends, so a reference to it may be kept, as
// uzupelnijInstalacje does while it works.
const DaneProjektu &domyslneDaneProjektu()
{
    static const DaneProjektu dane{};
    return dane;
}

// --- DaneProjektu ------------------------------------------------------------------------

std::optional<DaneProjektu> DaneProjektu::zJson(const QString &tekstJson)
{
    const QByteArray bajty = tekstJson.toUtf8();
    // The last argument turns exceptions off: a syntax error gives a discarded value, tested next.
    const Json wartosc = Json::parse(bajty.constBegin(), bajty.constEnd(), nullptr, false);
    if (wartosc.is_discarded())
        return std::nullopt;
    return zObiektuJson(wartosc);
}

// Refuses only a value that is not an object. Within an object each bad or missing field is
// replaced on its own, so one odd entry does not lose the others.
std::optional<DaneProjektu> DaneProjektu::zObiektuJson(const Json &obiekt)
{
    if (!obiekt.is_object())
        return std::nullopt;
    DaneProjektu d;
    d.numerProjektu = pole(obiekt, kNumer);
    d.projekt = pole(obiekt, kProjekt);
    d.instalacja = pole(obiekt, kInstalacja);
    d.wykonawca = pole(obiekt, kWykonawca);
    d.wykonal = pole(obiekt, kWykonal);
    d.data = pole(obiekt, kData);

    bool liczba = false;
    const int dlugosc = pole(obiekt, kMaxDlugosc).toInt(&liczba, 10);
    // Out of range means the default, not the nearest limit: 20 and 250 are kept, while 19, 251
    // and "95.5" (not a whole number) all give 95.
    d.maxDlugoscPliku = liczba && dlugosc >= 20 && dlugosc <= 250 ? dlugosc : 95;

    const QString separator = pole(obiekt, kSeparator);
    // Two separators exist; anything but "_" becomes a dot.
    d.separator = separator == QLatin1String("_") ? separator : QStringLiteral(".");

    d.liczStronyPrzekladka = flaga(obiekt, kLiczPrzekladka, true);
    d.drukDwustronny = flaga(obiekt, kDwustronny, false);
    d.dataWStopce = flaga(obiekt, kDataWStopce, false);
    d.autoPrzekladka = flaga(obiekt, kAutoPrzekladka, false);
    d.autoRezerwoweNumery = flaga(obiekt, kAutoRezerwowe, false);

    const Json *wykluczone = _wartosc(obiekt, kWykluczone);
    // A missing or null list means the default exclusions, whereas an empty array goes through the
    // next branch and means that nothing is excluded.
    if (!wykluczone || wykluczone->is_null()) {
        d.wykluczoneFoldery = domyslneWykluczenia();
    } else if (wykluczone->is_array()) {
        QStringList linie;
        for (const Json &element : *wykluczone)
            linie << _tekst(element); // a null element is an empty line, dropped below
        // Joined and split again so that trimming, empty lines and duplicates follow the same
        // rules as typed text; an element with a line break inside becomes two patterns.
        d.wykluczoneFoldery = wzorceWykluczen(linie.join(QLatin1Char('\n')));
    } else {
        // A plain string is read as one pattern per line.
        d.wykluczoneFoldery = wzorceWykluczen(_tekst(*wykluczone));
    }
    return d;
}

MapaUstawien DaneProjektu::toJson() const
{
    // Written even when empty, as [], because leaving the key out would bring the default
    // exclusions back at the next read.
    Json wykluczone = Json::array();
    for (const QString &wzorzec : wykluczoneFoldery)
        wykluczone.push_back(doUtf8(wzorzec));
    // Values go out as they are; ranges are checked on reading, in zObiektuJson. Since each key is
    // written, a saved file always counts as having data in wczytajDaneProjektu.
    MapaUstawien m = MapaUstawien::object();
    m[kNumer] = doUtf8(numerProjektu);
    m[kProjekt] = doUtf8(projekt);
    m[kInstalacja] = doUtf8(instalacja);
    m[kWykonawca] = doUtf8(wykonawca);
    m[kWykonal] = doUtf8(wykonal);
    m[kData] = doUtf8(data);
    m[kMaxDlugosc] = maxDlugoscPliku;
    m[kSeparator] = doUtf8(separator);
    m[kLiczPrzekladka] = liczStronyPrzekladka;
    m[kDwustronny] = drukDwustronny;
    m[kDataWStopce] = dataWStopce;
    m[kAutoPrzekladka] = autoPrzekladka;
    m[kAutoRezerwowe] = autoRezerwoweNumery;
    m[kWykluczone] = std::move(wykluczone);
    return m;
}

DaneProjektu DaneProjektu::kopia(const QString &nowaInstalacja) const
{
    DaneProjektu d = *this;
    d.instalacja = nowaInstalacja;
    return d;
}

// Sheets of paper for a document: two-sided printing rounds an odd page count up, and the
// supplement for the format is added once, not per page. Five two-sided pages in A3 give 3 + 2 =
// 5.
int DaneProjektu::kartki(int strony, const QString &format) const
{
    if (strony < 1)
        return 0;
    // Halving and adding the remainder, unlike (strony + 1) / 2, cannot overflow for the largest
    // int.
    const int podstawa = drukDwustronny ? strony / 2 + strony % 2 : strony;
    return podstawa + dodatekKartekFormatu(format);
}

// --- The settings file -------------------------------------------------------------------

namespace {

QString _bladUstawien(const QString &powod)
{
    return QStringLiteral("Nie można odczytać %1: %2").arg(plikUstawien, powod);
}

// One pass over the bytes, before the parser sees them: depth of nesting and number of keys
// (each ':' outside a string is one).
QString _ponadGranice(const QByteArray &bajty)
{
    // The syntax is not judged here. Unbalanced brackets or an unclosed string merely skew the
    // counts, and the parser that runs next reports the error.
    int glebokosc = 0;
    qsizetype klucze = 0;
    bool wNapisie = false;
    bool ucieczka = false;
    for (const char c : bajty) {
        if (wNapisie) {
            // A backslash covers exactly one following character, so an escaped quote does not end
            // the string, while a quote after two backslashes does.
            if (ucieczka)
                ucieczka = false;
            else if (c == '\\')
                ucieczka = true;
            else if (c == '"')
                wNapisie = false;
            continue;
        }
        switch (c) {
        case '"':
            wNapisie = true;
            break;
        case '{':
        case '[':
            // Raised before the comparison: the limit itself is still accepted, one level more is
            // not.
            if (++glebokosc > maksZaglebieniaUstawien)
                return QStringLiteral("zagnieżdżenie głębsze niż %1 poziomów").arg(maksZaglebieniaUstawien);
            break;
        case '}':
        case ']':
            --glebokosc;
            break;
        // Repeated keys count each time, since the names are not looked at.
        case ':':
            if (++klucze > maksKluczyUstawien)
                return QStringLiteral("ponad %1 kluczy").arg(maksKluczyUstawien);
            break;
        default:
            break;
        }
    }
    return {};
}

// "wiersz {n}, kolumna {k}" of the character at a byte offset (both 1-based, the column in
// characters).
QString _pozycja(const QByteArray &bajty, std::size_t bajt)
{
    // The reported offset may lie past the last byte when the text ends too early.
    const qsizetype koniec = std::min<qsizetype>(static_cast<qsizetype>(bajt), bajty.size());
    const QByteArrayView przed(bajty.constData(), koniec);
    const qsizetype wiersz = przed.count('\n') + 1;
    // On the first line nothing is found and -1 + 1 gives 0, the start of the text.
    const qsizetype poczatekWiersza = przed.lastIndexOf('\n') + 1;
    // Decoded so that a letter of two bytes counts as one column. For a brace, a line break, two
    // spaces and a bad "x" at offset 4, the line starts at 2 and two characters precede it: row 2,
    // column 3.
    const qsizetype kolumna =
        QString::fromUtf8(bajty.constData() + poczatekWiersza, koniec - poczatekWiersza).size();
    return QStringLiteral("wiersz %1, kolumna %2").arg(wiersz).arg(kolumna + 1);
}

} // namespace

// Three outcomes: a map, an error, or neither when there is no file or it is blank. Callers rely
// on the third one to tell a project without settings from one whose settings cannot be read.
OdczytUstawien czytajUstawieniaProjektu(const QString &folder)
{
    OdczytUstawien wynik;
    const QString sciezka = _sciezka(folder);
    const platforma::StanPliku info = platforma::stanPliku(sciezka);
    // A link goes on to the read even if nothing exists behind it, so a failure there is reported
    // as an error instead of passing for no settings.
    if (!info.istnieje && !info.lacze)
        return wynik;
    const platforma::OdczytPliku plik = platforma::czytajPlik(sciezka, maksBajtowUstawien);
    if (!plik.ok()) {
        // The size is named as the reason only for an ordinary file seen to be over the limit;
        // otherwise the reader's own reason is shown.
        const bool zaDuzy = !plik.nieZwykly && info.rozmiar > maksBajtowUstawien;
        wynik.blad = _bladUstawien(
            zaDuzy ? QStringLiteral("plik ma ponad 1 MB — to nie są ustawienia projektu") : plik.blad);
        return wynik;
    }
    if (plik.bajty.trimmed().isEmpty())
        return wynik; // an empty file holds no settings
    // Has to come before the parser, which would otherwise build the whole oversized tree first.
    if (const QString granica = _ponadGranice(plik.bajty); !granica.isEmpty()) {
        wynik.blad = _bladUstawien(granica);
        return wynik;
    }
    try {
        // The throwing form is used here, unlike in zJson, because the exception carries the place
        // of the error.
        Json wartosc = Json::parse(plik.bajty.constBegin(), plik.bajty.constEnd());
        if (!wartosc.is_object()) {
            wynik.blad = _bladUstawien(QStringLiteral("to nie jest obiekt JSON ({…})"));
            return wynik;
        }
        // The number of patterns can only be known after parsing; the earlier pass counts keys and
        // depth, not array elements.
        if (const auto it = wartosc.find(kWykluczone);
            it != wartosc.end() && it->is_array() &&
            it->size() > static_cast<std::size_t>(maksWzorcowWykluczen)) {
            wynik.blad = _bladUstawien(QStringLiteral("ponad %1 wzorców w „%2”")
                                           .arg(maksWzorcowWykluczen)
                                           .arg(QLatin1String(kWykluczone)));
            return wynik;
        }
        wynik.mapa = std::move(wartosc);
    } catch (const Json::parse_error &e) {
        // The parser counts bytes from 1 and _pozycja takes an offset from 0, hence the
        // subtraction; 0 stays 0 so the unsigned value does not wrap.
        wynik.blad = _bladUstawien(
            QStringLiteral("błąd składni JSON (%1)").arg(_pozycja(plik.bajty, e.byte > 0 ? e.byte - 1 : 0)));
    } catch (const std::exception &) {
        // Other errors carry no byte position, for example a number like 1e999 that does not fit a
        // double.
        wynik.blad = _bladUstawien(QStringLiteral("błąd składni JSON"));
    }
    return wynik;
}

// Reads the file anew on each call. To show an error that belongs to a given map, take both from
// one czytajUstawieniaProjektu result.
QString bladUstawienProjektu(const QString &folder)
{
    return czytajUstawieniaProjektu(folder).blad;
}

// None stands for a missing, blank or unreadable file alike; the error text tells them apart.
std::optional<MapaUstawien> wczytajUstawieniaProjektu(const QString &folder)
{
    return czytajUstawieniaProjektu(folder).mapa;
}

std::optional<DaneProjektu> wczytajDaneProjektu(const QString &folder)
{
    const std::optional<MapaUstawien> mapa = wczytajUstawieniaProjektu(folder);
    if (!mapa)
        return std::nullopt;
    // The presence of a key is enough, even with null or an empty text as its value.
    bool saDane = false;
    for (const char *klucz : kluczeDanych)
        saDane = saDane || mapa->contains(klucz);
    if (!saDane)
        return std::nullopt;
    return DaneProjektu::zObiektuJson(*mapa);
}

// Replaces the keys that toJson writes and leaves others in the file, such as "kolumny",
// untouched.
bool zapiszDaneProjektu(const QString &folder, const DaneProjektu &dane, QString *zachowanyJako)
{
    return _dopisz(folder, dane.toJson(), zachowanyJako);
}

// Changes just the keys given in `mapa`; a key left out keeps its old value, so nothing can be
// removed this way.
bool dopiszDoUstawienProjektu(const QString &folder, const MapaUstawien &mapa, QString *zachowanyJako)
{
    return _dopisz(folder, mapa, zachowanyJako);
}

QString nazwaKopiiUszkodzonych(const QDate &dzien, int numer)
{
    // The first copy of a day has no number; the second gets " (2)" before the extension.
    const QString kolejna = numer > 1 ? QStringLiteral(" (%1)").arg(numer) : QString();
    return QStringLiteral("ustawienia-projektu (uszkodzony %1)%2.json").arg(formatujDateIso(dzien), kolejna);
}

// Moves the file away without writing a new one. None means either that there was nothing
// unreadable or that the rename failed.
std::optional<QString> odlozUszkodzoneUstawienia(const QString &folder)
{
    if (!_nieczytelny(folder))
        return std::nullopt;
    return _zachowajNieczytelny(folder);
}

QString komunikatKopiiUszkodzonych(const QString &nazwaKopii, bool zapisanoNowe)
{
    return QStringLiteral("Plik ustawienia-projektu.json był uszkodzony i nie dało się go odczytać — "
                          "zachowano go jako „%1”, %2.")
        .arg(nazwaKopii, zapisanoNowe ? QStringLiteral("a ustawienia zapisano w nowym pliku")
                                      : QStringLiteral("a projekt ma teraz ustawienia domyślne"));
}

// Indented by two spaces, with letters outside ASCII written as themselves and not as escapes, so
// Polish text stays readable in an editor.
QByteArray tekstUstawien(const MapaUstawien &mapa)
{
    // Texts that are not valid UTF-8 can only come from a caller's bug; they are written with
    // replacement characters rather than failing the whole save.
    std::string tekst = mapa.dump(2, ' ', false, Json::error_handler_t::replace);
    tekst += '\n';
    return QByteArray::fromStdString(tekst);
}

// --- Excluded folders --------------------------------------------------------------------

QStringList wzorceWykluczen(const QString &tekst)
{
    QStringList wynik;
    QSet<QString> male;
    qsizetype poczatek = 0;
    // Runs one step past the end so that a last line without a line break is taken too.
    for (qsizetype i = 0; i <= tekst.size(); ++i) {
        if (i < tekst.size() && tekst.at(i) != QLatin1Char('\r') && tekst.at(i) != QLatin1Char('\n'))
            continue;
        const QString kawalek = tekst.mid(poczatek, i - poczatek).trimmed();
        poczatek = i + 1;
        // A Windows line end leaves an empty piece between its two characters, dropped here. Of
        // names differing only in case the first spelling stays: "DWG", "dwg", "PDF" on three
        // lines give DWG and PDF.
        if (kawalek.isEmpty() || male.contains(kawalek.toLower()))
            continue;
        wynik << kawalek;
        male.insert(kawalek.toLower());
    }
    return wynik;
}

// The reverse of wzorceWykluczen: its results hold no line breaks, so splitting this text gives
// the same list.
QString tekstWykluczen(const QStringList &wzorce)
{
    return wzorce.join(QLatin1Char('\n'));
}

// Trims, lower-cases and splits the patterns once, so that one object can test many names without
// repeating the work.
WzorceWykluczen::WzorceWykluczen(const QStringList &surowe)
{
    wzorce.reserve(static_cast<std::size_t>(surowe.size()));
    for (const QString &surowy : surowe) {
        const QString wzorzec = surowy.trimmed().toLower();
        if (wzorzec.isEmpty())
            continue;
        // A split at "*" gives at least two pieces, as _pasujeWzorzec needs. Non-empty `kawalki`
        // is also what marks a wildcard pattern in pasuje().
        if (wzorzec.contains(QLatin1Char('*')))
            wzorce.push_back({{}, wzorzec.split(QLatin1Char('*'))});
        else
            wzorce.push_back({wzorzec, {}});
    }
}

bool WzorceWykluczen::pasuje(QStringView nazwa) const
{
    if (wzorce.empty())
        return false;
    const QString n = nazwa.trimmed().toString().toLower();
    // Without this a lone "*" would match the empty component before a leading separator or
    // between two doubled ones.
    if (n.isEmpty())
        return false;
    for (const Wzorzec &wzorzec : wzorce) {
        if (wzorzec.kawalki.isEmpty() ? wzorzec.dokladny == n : _pasujeWzorzec(n, wzorzec.kawalki))
            return true;
    }
    return false;
}

// Prepares the patterns on each call; for a whole tree of names build one WzorceWykluczen and ask
// it directly.
bool folderWykluczony(const QString &nazwa, const QStringList &wzorce)
{
    return WzorceWykluczen(wzorce).pasuje(nazwa);
}

// Tests the folders along the whole path: for "a/DWG/b.pdf" the names "a" and "DWG" are tried,
// "b.pdf" is not.
bool sciezkaWykluczona(const QString &sciezka, const QStringList &wzorce)
{
    if (wzorce.isEmpty())
        return false;
    const WzorceWykluczen przygotowane(wzorce);
    qsizetype poczatek = 0;
    for (qsizetype i = 0; i < sciezka.size(); ++i) {
        if (!_jestSeparator(sciezka.at(i)))
            continue;
        // Only components followed by a separator: the last one is the entry's own name.
        if (przygotowane.pasuje(QStringView(sciezka).mid(poczatek, i - poczatek)))
            return true;
        poczatek = i + 1;
    }
    return false;
}

bool sciezkaWykluczona(const QString &sciezka, const QStringList &wzorce, int poziom)
{
    if (wzorce.isEmpty() || poziom <= 0)
        return false;
    return sciezkaWykluczona(QStringView(sciezka), WzorceWykluczen(wzorce), poziom);
}

// Looks at the nearest `poziom` folders above the entry and no higher. With "x/DWG/p/a.pdf" and 1,
// only "p" is tested; with 2 also "DWG", which excludes the entry. This lets a caller leave out
// the folders above its own root.
bool sciezkaWykluczona(QStringView sciezka, const WzorceWykluczen &wzorce, int poziom)
{
    if (wzorce.puste() || poziom <= 0)
        return false;
    // Walk back from the entry's own name over `poziom` folder components.
    qsizetype koniec = sciezka.size();
    // Step 0 just skips the entry's own name, so the loop takes one step more than `poziom`.
    for (int i = 0; i <= poziom; ++i) {
        const qsizetype separator = [&] {
            for (qsizetype j = koniec - 1; j >= 0; --j) {
                if (_jestSeparator(sciezka.at(j)))
                    return j;
            }
            // With -1 the component taken below starts at 0, which is right for the first part of
            // a relative path.
            return qsizetype(-1);
        }();
        if (i > 0 && wzorce.pasuje(sciezka.mid(separator + 1, koniec - separator - 1)))
            return true;
        // The path ran out before `poziom` folders were found; its first component has been tested
        // by now.
        if (separator < 0)
            return false;
        koniec = separator;
    }
    return false;
}

// --- Installation type -------------------------------------------------------------------

QString kodInstalacji(const QString &nazwa)
{
    // The code needs a dash on both sides: "12-el-03" gives EL, "EL-03" gives nothing. With
    // several codes the order of the list decides, not the place in the name: "1-SN-EL-2" gives
    // EL.
    const QString duze = nazwa.toUpper();
    for (const QString &kod : kodyInstalacji()) {
        if (duze.contains(QLatin1Char('-') + kod + QLatin1Char('-')))
            return kod;
    }
    return {};
}

QString czyscKodInstalacji(const QString &tekst)
{
    QString wynik;
    for (const QChar c : tekst.toUpper()) {
        // Letters outside A-Z are dropped, not replaced by a similar one. "el-1 x" gives "EL1";
        // the result need not be one of kodyInstalacji.
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || _jestCyfra(c))
            wynik += c;
        if (wynik.size() == 3)
            break;
    }
    return wynik;
}

QString nazwaFolderu(const QString &sciezka)
{
    QString t = sciezka.trimmed();
    // Without this "a/b/" would end in an empty component instead of "b"; a path of separators
    // alone ends up empty.
    while (!t.isEmpty() && _jestSeparator(t.back()))
        t.chop(1);
    if (t.isEmpty())
        return {};
    const qsizetype ostatni = platforma::ostatniSeparator(t);
    const QString czesc = t.mid(ostatni + 1).trimmed();
    // A bare drive such as "C:" is a root and has no folder name.
    if (czesc.size() == 2 && _jestLitera(czesc.at(0)) && czesc.at(1) == QLatin1Char(':'))
        return {};
    return czesc;
}

QString typInstalacjiZFolderu(const QString &folder)
{
    const QString nazwa = nazwaFolderu(folder);
    if (nazwa.isEmpty())
        return {};
    const QString kod = kodInstalacji(nazwa);
    // A folder without a known code gives its whole name, so the result may be longer than a code.
    return kod.isEmpty() ? nazwa : kod;
}

DaneProjektu uzupelnijInstalacje(const std::optional<DaneProjektu> &dane, const QString &folder)
{
    const DaneProjektu &d = dane ? *dane : domyslneDaneProjektu();
    // An installation entered by the user wins; the folder's name only fills a blank one.
    if (!d.instalacja.trimmed().isEmpty())
        return d;
    const QString typ = typInstalacjiZFolderu(folder);
    return typ.isEmpty() ? d : d.kopia(typ);
}

// --- Dates -------------------------------------------------------------------------------

std::optional<QDate> dataZ(const QString &tekst)
{
    const QString t = tekst.trimmed();
    // The length comes first, so the fixed positions read below exist.
    if (t.size() != 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-'))
        return std::nullopt;
    // Checked one by one because toInt would also accept a sign or a space, as in "+1".
    for (const qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!_jestCyfra(t.at(i)))
            return std::nullopt;
    }
    const int rok = t.left(4).toInt();
    const int miesiac = t.mid(5, 2).toInt();
    const int dzien = t.mid(8, 2).toInt();
    if (miesiac < 1 || miesiac > 12 || dzien < 1 || dzien > 31)
        return std::nullopt;
    const QDate data(rok, miesiac, dzien); // invalid for a day the month does not have
    if (!data.isValid())
        return std::nullopt;
    return data;
}

// Month and day are padded to two digits, 3 becoming "03", and the user's locale plays no part.
QString formatujDateIso(const QDate &data)
{
    return QString::number(data.year()) + QLatin1Char('-') +
           QStringLiteral("%1").arg(data.month(), 2, 10, QLatin1Char('0')) + QLatin1Char('-') +
           QStringLiteral("%1").arg(data.day(), 2, 10, QLatin1Char('0'));
}

QString dataDzisiejsza()
{
    return formatujDateIso(QDate::currentDate());
}

// --- Title line and sheet counts ---------------------------------------------------------

QString tytulProjektu(const std::optional<DaneProjektu> &dane, const QString &typInstalacji)
{
    const QString numer = dane ? dane->numerProjektu.trimmed() : QString();
    const QString nazwa = dane ? dane->projekt.trimmed() : QString();
    const QString typ = typInstalacji.trimmed();
    // The installation type alone makes no title; it is added only after a number or a name.
    if (numer.isEmpty() && nazwa.isEmpty())
        return QStringLiteral("Nowy projekt — brak danych");
    QString tytul = numer.isEmpty() ? nazwa : nazwa.isEmpty() ? numer : numer + QStringLiteral(" · ") + nazwa;
    if (!typ.isEmpty())
        tytul += QStringLiteral(" - ") + typ;
    return tytul;
}

// Extra sheets a format counts for beyond the basic one. "A3" is a fixed label, while other sizes
// come as width x height; text of any other shape adds nothing.
int dodatekKartekFormatu(const QString &format)
{
    if (format == QLatin1String("A3"))
        return 2;
    const QStringList czesci = format.split(QLatin1Char('x'));
    if (czesci.size() != 2)
        return 0;
    bool okW = false;
    bool okH = false;
    const double w = czesci.at(0).toDouble(&okW);
    const double h = czesci.at(1).toDouble(&okH);
    if (!okW || !okH || !std::isfinite(w) || !std::isfinite(h))
        return 0;
    // Widths and heights in mm: every further 180 mm of width past a 30 mm margin, per 297 mm of height.
    const double dodatek = (std::ceil((w - 30) / 180) - 1) * std::ceil(h / 297);
    // A width up to 210 mm gives zero or less, hence no supplement. For 420x297: 390 / 180 rounds
    // up to 3, less 1 is 2, times 1 is 2, the same as for "A3"; 841x594 gives 4 times 2, that is
    // 8.
    if (dodatek < 1)
        return 0;
    // Labels come from real page sizes; the cap only keeps absurd input from overflowing.
    constexpr double najwiecej = 1'000'000;
    return static_cast<int>(std::min(dodatek, najwiecej));
}

// --- What the main screen derives --------------------------------------------------------

QString typInstalacji(const std::optional<QString> &folder, const std::optional<DaneProjektu> &dane)
{
    // Cleaned before the test, so a value made of signs alone counts as blank and the folder's
    // name is used.
    const QString zUstawien = dane ? czyscKodInstalacji(dane->instalacja) : QString();
    if (!zUstawien.isEmpty())
        return zUstawien;
    return folder ? typInstalacjiZFolderu(*folder) : QString();
}

QString opisInstalacji(const std::optional<QString> &folder, const std::optional<DaneProjektu> &dane)
{
    if (!folder)
        return QStringLiteral("Typ instalacji: — (wybierz folder)");
    const QString typ = typInstalacji(folder, dane);
    if (typ.isEmpty())
        return QStringLiteral("Typ instalacji: nie rozpoznano");
    // Must repeat the test made in typInstalacji, or the label could name a different source than
    // the one the type came from.
    const bool zUstawien = dane && !czyscKodInstalacji(dane->instalacja).isEmpty();
    return (zUstawien ? QStringLiteral("Typ instalacji (z ustawień projektu): ")
                      : QStringLiteral("Typ instalacji (z nazwy folderu): ")) +
           typ;
}

QString tytulProjektu(const std::optional<QString> &folder, const std::optional<DaneProjektu> &dane)
{
    return tytulProjektu(dane, typInstalacji(folder, dane));
}

QString podpowiedzPominieta(const std::optional<DaneProjektu> &dane)
{
    // Without project data the default exclusions apply, the same fallback as in zObiektuJson for
    // a missing list.
    const QStringList &wzorce = dane ? dane->wykluczoneFoldery : domyslneWykluczenia();
    const QString lista =
        wzorce.isEmpty() ? QStringLiteral("lista wykluczeń") : wzorce.join(QStringLiteral(", "));
    return QStringLiteral("folder wykluczony w danych projektu (") + lista +
           QStringLiteral("): bez liczby stron, znaku wodnego i numeracji");
}

} // namespace tkm::dane_projektu
