#pragma once

#include "app/pdf_forming/wydruk_pdf.h"
#include "app/tom/praca_w_tle.h"
#include "app/tom/przeglad_wydruku.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The print volume of the open project ("Eksport PDF", `tkm wydruk`): what goes into it, in
// table order and with the table's numbering, what the preflight says stands in its way, and
// the owner that writes it away from the screen.
namespace tkm::tom {

class Projekt;

struct PlanWydruku
{
    wydruk_pdf::OpisTomu opis;
    QString folderWydruku;                     // "{project}/PDF wydruk"
    QString baza;                              // the file name without " (2)" and the extension
    QList<przeglad_wydruku::Problem> problemy; // the preflight's list
    QStringList zwinieteFoldery;               // their files take no numbers and stay out
    int zFolderuWydruku = 0;                   // files of the print folder itself, never in a volume
    int ostatniaStrona = 0;                    // the highest number the volume prints

    // The confirmation's text: what goes in, how collapsed folders are treated, what stays out
    // and why, what the preflight found.
    QString tekstPotwierdzenia() const;
};

// The volume of the open project: every counted PDF in table order, dividers and reserve
// files marked, footers from the current numbering (ranges typed by hand honoured), the
// preflight's problems beside it. Meant for a project whose scan has finished.
PlanWydruku zaplanujWydruk(const tom::Projekt &projekt, const QDateTime &teraz);

// Where the plan's volume may not be written by `tkm wydruk --wyjscie`: over one of its own
// sources (the user would lose that document). Empty when the path is free of them.
QString kolizjaZeZrodlem(const PlanWydruku &plan, const QString &wyjscie);

// "Eksport PDF — gotowe", "Eksport PDF — błąd", or, for a volume written with files left out,
// the warning that names their count.
QString tytulRaportuWydruku(const wydruk_pdf::ZapisTomu &zapis);

// The question asked before a volume that leaves out the plan's files it cannot take:
// "Pominąć {n} plików? Numery stron będą miały luki…", each file with its reason.
QString pytanieOPominiecie(const PlanWydruku &plan);

// The progress line of a volume: "{i}/{n} — {plik}", "Zapisuję wydruk… {MB} MB", "Sprawdzam
// wydruk… strona {i} z {n}".
QString tekstKroku(const wydruk_pdf::KrokTomu &krok);

// Writes one volume away from the screen: the window stays responsive, the progress line
// follows the document being joined and then the writing and checking of the file, and
// "Przerwij" stops at the next step, until the file is in place, with
// nothing left behind. One volume at a time.
class WydrukTomu : public QObject
{
    Q_OBJECT
public:
    explicit WydrukTomu(QObject *rodzic = nullptr);

    bool trwa() const { return praca.trwa(); }
    // "{i}/{n} — {plik}" of the document being joined; none before the first one.
    const std::optional<QString> &postep() const { return praca.postep(); }

    // Writes the plan's volume into its print folder; `koniec` runs on this object's thread
    // with the outcome, unless this object is gone by then.
    void uruchom(PlanWydruku plan, std::function<void(const wydruk_pdf::ZapisTomu &)> koniec);
    // Asks the volume to stop before its next document.
    void przerwij();

    // Runs on the worker before each document (its 1-based position) and before each step
    // of writing and checking the file (the count of documents + 1), before the stop is
    // looked at: lets a test hold the volume at a known step. Empty in the program.
    std::function<void(int i)> przedDokumentem;

Q_SIGNALS:
    // The volume started, moved to the next document or ended.
    void zmienionoPostep();

private:
    // A volume stopped, or still running when the screen goes, writes nothing.
    PracaWTle<QString, wydruk_pdf::ZapisTomu> praca;
};

} // namespace tkm::tom
