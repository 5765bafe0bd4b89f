#pragma once

#include "app/pdf_forming/zadanie_pdf.h"
#include "app/project/drzewo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace tkm::tom {
class Dziennik;
class Projekt;
} // namespace tkm::tom

// One PDF command on many files of the volume: which files it touches and which it skips
// and why (the confirmation shows both), then every file through the one job, in place or as
// new files, each written atomically, a failing file never stopping the others. The window's
// batch commands and `tkm numeruj` share it.
namespace tkm::wsad_pdf {

enum class PolecenieWsadu { stopkaINumer, stopka, numer, usunStopke, usunWodny, dopasujA4, dopasujA3 };

// Every batch command, in the order the menus list them (the main menu all of them, each cell
// menu those of its column).
QList<PolecenieWsadu> polecenia();
// "Wpisz stopkę i numer strony", "Usuń pola stopki", …
QString tytul(PolecenieWsadu polecenie);
// The footer commands write fields with the volume's page numbers.
bool piszeStopke(PolecenieWsadu polecenie);
// The main menu's key of a batch command ("wsad-stopka", …) and back.
QString klucz(PolecenieWsadu polecenie);
std::optional<PolecenieWsadu> zKlucza(const QString &klucz);
// The key of the overwrite question, none for the footer commands (they always overwrite).
std::optional<QString> kluczNadpisania(PolecenieWsadu polecenie);

struct Plik
{
    QString sciezka;
    QString nazwa;
    formowanie_pdf::Przeksztalcenie przeksztalcenie;
    std::optional<std::pair<int, int>> strony; // footer commands: the numbers the file gets
};

struct Pominiety
{
    QString sciezka;
    QString nazwa;
    QString powod;
    // Left out by the volume's own rules (a divider, an excluded folder, not a PDF), not for a
    // fault: the file needs nothing.
    bool zamierzony = false;
    // Left out because the command would invalidate its electronic signature: the user may
    // take it in all the same.
    bool podpisany = false;
};

struct PlanWsadu
{
    PolecenieWsadu polecenie = PolecenieWsadu::stopkaINumer;
    // The open project: overwriting writes through a link only when it leads inside.
    QString folderProjektu;
    // The user agreed to overwrite read-only files; otherwise each is refused.
    bool zgodaNaTylkoDoOdczytu = false;
    // The user agreed that signed files are written anew, their signatures lost.
    bool mimoPodpisu = false;
    QList<Plik> pliki;
    QList<Pominiety> pominiete;

    // The confirmation's text: what the command touches and what it skips, with reasons.
    QString opis() const;
};

// The footer command's parameters for one row, from the numbering the table shows now: first
// number from the row's range, the settings' two-sided option and date, the reserve text.
// The font is left empty (the run adds it once for all files).
formowanie_pdf::ParametryStopki parametryStopki(const tom::Projekt &projekt,
                                                const drzewo::PozycjaListy &wiersz, bool numer, bool stopka);

// The numbers a footer gives the row from `pierwszyNumer` on: its "NR" range, which for a
// reserve file reaches past its own pages.
std::pair<int, int> zakresStopki(const tom::Projekt &projekt, const drzewo::PozycjaListy &wiersz,
                                 int pierwszyNumer);

// The files of the selection (`sciezki`, in selection order), or every counted PDF of the
// project when `sciezki` is empty.
// Signed files are left out of cleaning and fitting (their signatures would stop being valid)
// unless `mimoPodpisu`; a certifying signature that forbids changes leaves a file out of every
// command.
PlanWsadu zaplanuj(const tom::Projekt &projekt, PolecenieWsadu polecenie, const QStringList &sciezki,
                   bool mimoPodpisu = false);

struct WynikPliku
{
    QString sciezka; // the source
    formowanie_pdf::WynikZadania wynik;
};

struct WynikWsadu
{
    PolecenieWsadu polecenie = PolecenieWsadu::stopkaINumer;
    QList<WynikPliku> pliki; // done and failed, in order
    QList<Pominiety> pominiete;
    int nieZrobione = 0; // left when the batch was stopped
    bool przerwany = false;

    int zrobione() const;
    int bledy() const;     // failures, not counting the files changed meanwhile
    int zmienione() const; // skipped: another program changed them between read and write
    int strony() const;    // pages of the files done
    // "{tytuł} — gotowe" / "— przerwane" / "— z błędami" / "— z ostrzeżeniami"
    QString tytulRaportu() const;
    QStringList raport() const;
    // A blank line, "Szczegóły:" and what the PDF library said of each failure in its own
    // words; empty when it said nothing.
    QStringList raportSzczegolow() const;
};

// Runs one job; a file of the project overwritten in place goes into `dziennik` (when given)
// so that it can be undone.
formowanie_pdf::WynikZadania wykonajZDziennikiem(const formowanie_pdf::ZadaniePdf &zadanie,
                                                 tom::Dziennik *dziennik);

// Runs the plan; writing in place, it records the files it changed in the project's journal
// as one operation. `postep` is called before each file with its 0-based index; returning false
// stops the batch there (files done stay done). Safe to run on a worker thread.
WynikWsadu wykonaj(const PlanWsadu &plan, formowanie_pdf::TrybZapisu tryb,
                   const std::function<bool(int i, const Plik &plik)> &postep = {});

} // namespace tkm::wsad_pdf
