#pragma once

#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tkm::cli {

// Exit codes every sub-command keeps: scripts rely on them.
enum KodWyjscia : int { sukces = 0, porazka = 1, zleUzycie = 2 };

// Thrown by a sub-command for wrong arguments; main prints the text and the usage line.
struct BladUzycia : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct Polecenie
{
    const char *nazwa;
    const char *skladnia; // one usage line, Polish
    const char *opis;     // one sentence, Polish
    std::function<int(const QStringList &argumenty)> uruchom;
};

// Sub-commands register themselves from their own file with a static `Rejestracja`.
std::vector<Polecenie> &polecenia();

struct Rejestracja
{
    explicit Rejestracja(Polecenie polecenie) { polecenia().push_back(std::move(polecenie)); }
};

// Output helpers: UTF-8 on stdout and stderr, whatever the console's code page.
void wypisz(const QString &linia);
void wypiszBlad(const QString &linia);
void wypiszJson(const nlohmann::ordered_json &json);

// The global option --szczegoly: what the PDF library said of a failure, in its own words, goes
// to stderr after the Polish message; without it the message stands alone.
void pokazujSzczegoly(bool tak);
void wypiszSzczegoly(const QStringList &linie);
std::string utf8(const QString &tekst);

// Says on stderr what the tree's row and depth limits left out (the output covers only the rest).
void zglosPozaDrzewem(const drzewo::PozaDrzewem &poza, const QString &folder);

// A project folder as the name commands read it: an absolute, clean path (the folder's own
// name gives the group of its files), its settings, its tree and the names of its files.
struct NazwyProjektu
{
    QString folder;
    dane_projektu::DaneProjektu dane;
    QList<drzewo::PozycjaListy> wiersze;
    drzewo::PozaDrzewem poza;
    QHash<QString, nazwy_plikow::NazwaPliku> nazwy;
};
// None, with the reason printed, when the folder cannot be read.
std::optional<NazwyProjektu> czytajNazwyProjektu(const QString &argument);

// Takes the value after an option such as "--od 5"; throws BladUzycia when it is missing.
QString wartoscOpcji(const QStringList &argumenty, qsizetype &i);

// "--" ends the options: main takes it out of a sub-command's arguments and notes where the
// plain ones begin, so that a file named "--tak" or "-x.pdf" can still be given. Whether the
// argument at `i` is such a plain one.
bool zwyklyArgument(qsizetype i);
// Splits the arguments at the first "--" (which is dropped) and notes where the plain ones begin.
QStringList bezKoncaOpcji(QStringList argumenty);

// A name or path for one line of output: control characters (a line feed in a file name,
// escape sequences) are written as \n, \r, \t, \xHH or \uHHHH, so one line stays one line
// and the terminal shows what the name holds.
QString jednaLinia(const QString &tekst);

} // namespace tkm::cli
