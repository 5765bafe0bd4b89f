#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Values typed by hand into the table ("NR", "SEGR", "GR", "NR PLIKU"): what the two entry
// dialogs are started with, what they accept, and how one value is spread over several files.
// Entries live only in the open window; they never change a file or the settings.
namespace tkm::wpisy {

// Whether the text is a page number or a range: 1 to 5 digits, optionally "do", "-" or "–"
// and 1 to 5 more digits, spaces allowed around the separator, letter case ignored.
bool poprawnyNr(const QString &tekst);

// `n` consecutive file numbers (at least one) from the typed start, three digits or more.
QStringList numerujPliki(const QString &tekst, int n);

// "1 plik", otherwise "{n} plików".
QString ilePlikow(int n);

// The page-range dialog: the field's first text, the automatic range, how many files.
struct OknoNr
{
    QString wartosc;
    QString automatyczny;
    int ile = 1;
};

// The dialog for a binder, group or file-number entry.
struct OknoWpisu
{
    QString tytul;
    QString etykieta;
    QString podpowiedz;
    QString objasnienie;
    QString wartosc;
    QString zNazwy;
    bool tylkoLiczba = false;
    int ile = 1;
    QString klucz; // prefix of the controls' identifiers: "segr", "grupa", "nrplik"
    QString opisWielu;
};

// What "Zapisz" does with the field's text: close with `wynik` ("" = back to the automatic
// value), or stay open and show `blad` under the field.
struct Decyzja
{
    std::optional<QString> wynik;
    QString blad;
};
Decyzja zapiszNr(const QString &pole);
Decyzja zapiszWpis(const QString &pole, bool tylkoLiczba);

// Texts of the dialogs that depend on the number of files.
QString tytulOknaNr(int ile);
QString tytulOknaWpisu(const OknoWpisu &okno);

} // namespace tkm::wpisy
