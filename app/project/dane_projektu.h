#pragma once

#include <QDate>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

// The project's own settings file, `ustawienia-projektu.json`, kept directly in the project
// folder: title data, naming and counting options and the excluded folders. The same file
// carries the table's column layout ("kolumny") and possibly keys of newer versions; writing
// the project data never loses any of them.
namespace tkm::dane_projektu {

// The settings file as a JSON object in the file's key order.
using MapaUstawien = nlohmann::ordered_json;

inline constexpr QLatin1String plikUstawien{"ustawienia-projektu.json"};
// The hidden folder where the program keeps the project's journal of changes.
inline constexpr char folderDziennika[] = ".teczkomat";

// "PDF wydruk", "DWG": folders whose files take no page numbers unless the project says so.
const QStringList &domyslneWykluczenia();

// "EL", "SN", "NN", "PV", "EV", "SP", "IT", "KD", "AV", "TP", "TT", "KZM", "POM" — the order
// decides which code wins when a name holds several.
const QStringList &kodyInstalacji();

// The project settings. Treated as immutable: a changed setting makes a new record.
struct DaneProjektu
{
    QString numerProjektu;
    QString projekt;
    QString instalacja;
    QString wykonawca; // may hold line breaks (printed as up to three lines)
    QString wykonal;
    QString data; // RRRR-MM-DD or empty
    int maxDlugoscPliku = 95;
    QString separator = QStringLiteral(".");
    bool liczStronyPrzekladka = true;
    bool drukDwustronny = false;
    QStringList wykluczoneFoldery = domyslneWykluczenia();
    bool dataWStopce = false;
    bool autoPrzekladka = false;
    bool autoRezerwoweNumery = false;

    // The record from the file's JSON text; none for a parse error or a non-object. Malformed
    // values fall back to their defaults.
    static std::optional<DaneProjektu> zJson(const QString &tekstJson);
    // The same from an already parsed value.
    static std::optional<DaneProjektu> zObiektuJson(const nlohmann::ordered_json &wartosc);

    // The 14 keys in their written order.
    MapaUstawien toJson() const;

    DaneProjektu kopia(const QString &instalacja) const;

    // Sheets of paper needed to print `strony` pages of the given page-format label.
    int kartki(int strony, const QString &format) const;

    bool operator==(const DaneProjektu &) const = default;
};

// Every field at its default.
const DaneProjektu &domyslneDaneProjektu();

// --- The settings file -------------------------------------------------------------------

// The whole JSON object of the folder's settings file; none when the file is missing,
// unreadable, not JSON or not an object.
std::optional<MapaUstawien> wczytajUstawieniaProjektu(const QString &folder);

// Bounds of the settings file: it is written by people and by this program, never large or
// deep. Anything past them is refused whole, so that a hostile file costs neither memory nor
// time (and the parser's depth stays small).
inline constexpr qint64 maksBajtowUstawien = 1024 * 1024;
inline constexpr int maksZaglebieniaUstawien = 64;
inline constexpr int maksKluczyUstawien = 10000;
inline constexpr int maksWzorcowWykluczen = 1000;

// One read of the settings file: the object, or why a file that is there cannot be used
// ("Nie można odczytać ustawienia-projektu.json: błąd składni w wierszu 3, kolumnie 1", a file
// too large or too deep, no access…). No file, or an empty one: neither. Linear in the size.
struct OdczytUstawien
{
    std::optional<MapaUstawien> mapa;
    QString blad;
};
OdczytUstawien czytajUstawieniaProjektu(const QString &folder);

// The reason the folder's settings file cannot be used, empty when it can or there is none.
// Every command that depends on the settings stops on it rather than working with defaults.
QString bladUstawienProjektu(const QString &folder);

// The folder's project settings; none when the file holds none of the project keys.
std::optional<DaneProjektu> wczytajDaneProjektu(const QString &folder);

// Store the record / any keys, keeping every other key of the file in its place. The file is
// replaced atomically; false when the folder is gone or the write failed (the old file is
// then left as it was).
// A settings file that exists but cannot be read (a syntax error, not an object, no access)
// is never overwritten: it is first renamed to `nazwaKopiiUszkodzonych` of today, and
// `zachowanyJako` receives that new name, which the caller tells the user. When it cannot be
// kept, nothing is written and the result is false.
bool zapiszDaneProjektu(const QString &folder, const DaneProjektu &dane, QString *zachowanyJako = nullptr);
bool dopiszDoUstawienProjektu(const QString &folder, const MapaUstawien &mapa,
                              QString *zachowanyJako = nullptr);

// "ustawienia-projektu (uszkodzony {RRRR-MM-DD}).json", with " (2)", " (3)"… before ".json"
// for the further copies of one day (`numer` 2 and up).
QString nazwaKopiiUszkodzonych(const QDate &dzien, int numer = 1);

// An unreadable settings file moved out of the way under `nazwaKopiiUszkodzonych` of today,
// never over another file, so that the project continues with its defaults: the copy's name,
// or none when the file reads (or is gone) or could not be moved (then it stays as it was).
std::optional<QString> odlozUszkodzoneUstawienia(const QString &folder);

// The message that tells the user where an unreadable settings file was kept; `zapisanoNowe`
// when a new settings file was written in its place, else the project goes on with defaults.
QString komunikatKopiiUszkodzonych(const QString &nazwaKopii, bool zapisanoNowe = true);

// The exact bytes written for a settings object: two-space indentation, UTF-8 as is, one
// final line feed.
QByteArray tekstUstawien(const MapaUstawien &mapa);

// --- Excluded folders --------------------------------------------------------------------

// One pattern per line; trimmed, empty lines and case-insensitive repeats dropped.
QStringList wzorceWykluczen(const QString &tekst);
QString tekstWykluczen(const QStringList &wzorce);

// Whether a folder name matches a pattern: without "*" equal ignoring case; with "*" a
// wildcard for any run of characters, anchored at both ends, ignoring case.
bool folderWykluczony(const QString &nazwa, const QStringList &wzorce);

// The patterns prepared once (trimmed, lower-cased, split at "*") for deciding many folder
// names: `pasuje` answers as folderWykluczony does.
class WzorceWykluczen
{
public:
    explicit WzorceWykluczen(const QStringList &wzorce);
    bool pasuje(QStringView nazwa) const;
    bool puste() const { return wzorce.empty(); }

private:
    struct Wzorzec
    {
        QString dokladny;    // a pattern without "*"
        QStringList kawalki; // a pattern with "*", split at it (at least two pieces)
    };
    std::vector<Wzorzec> wzorce;
};

// Whether any folder component of the path (all but the last) matches a pattern.
bool sciezkaWykluczona(const QString &sciezka, const QStringList &wzorce);
// The same for an entry `poziom` folders below the project folder: only those folders, the
// ones inside the project, are tested. A project stored under a folder that happens to be
// named like a pattern ("DWG", or anything for "*") is not excluded as a whole.
bool sciezkaWykluczona(const QString &sciezka, const QStringList &wzorce, int poziom);
bool sciezkaWykluczona(QStringView sciezka, const WzorceWykluczen &wzorce, int poziom);

// --- Installation type -------------------------------------------------------------------

// The first code of `kodyInstalacji` found between two hyphens in the name, or "".
QString kodInstalacji(const QString &nazwa);
// Upper-case ASCII letters and digits only, at most three.
QString czyscKodInstalacji(const QString &tekst);
// Last component of a folder path; "" for a drive root.
QString nazwaFolderu(const QString &sciezka);
// The code in the folder's name, else the whole name.
QString typInstalacjiZFolderu(const QString &folder);
// The settings (or the defaults) with an empty `instalacja` filled from the folder's name.
DaneProjektu uzupelnijInstalacje(const std::optional<DaneProjektu> &dane, const QString &folder);

// --- Dates -------------------------------------------------------------------------------

// RRRR-MM-DD with leading zeros, a real calendar date; none otherwise.
std::optional<QDate> dataZ(const QString &tekst);
QString formatujDateIso(const QDate &data);
QString dataDzisiejsza();

// --- Title line and sheet counts ---------------------------------------------------------

// "{numer} · {projekt} - {typ}", or "Nowy projekt — brak danych" without number and name.
QString tytulProjektu(const std::optional<DaneProjektu> &dane, const QString &typInstalacji);

// Extra sheets a page-format label needs: 2 for "A3", folded sheets for "{w}x{h}" in mm.
int dodatekKartekFormatu(const QString &format);

// --- What the main screen derives from its open folder and settings ----------------------
// `folder` is the open project folder (none when no folder is open), `dane` the settings as
// read from it (none when it has no usable settings).

// The installation code in force: from the settings, else from the folder's name.
QString typInstalacji(const std::optional<QString> &folder, const std::optional<DaneProjektu> &dane);
// The status-line text about the installation type.
QString opisInstalacji(const std::optional<QString> &folder, const std::optional<DaneProjektu> &dane);
// The window's title line.
QString tytulProjektu(const std::optional<QString> &folder, const std::optional<DaneProjektu> &dane);
// Tooltip of rows in an excluded folder.
QString podpowiedzPominieta(const std::optional<DaneProjektu> &dane);

} // namespace tkm::dane_projektu
