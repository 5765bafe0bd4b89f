#pragma once

#include "app/pdf_info/pdf_info.h"
#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The running page numbering of the printed volume and the sheets it takes. Everything here
// is a pure function of the tree rows, the PDF facts and the project settings; the open
// project (`tom::Projekt`) stores the results and every front shows them.
namespace tkm::numeracja {

using drzewo::PozycjaListy;
using pdf_info::InfoPdf;
using DaneOpcjonalne = std::optional<dane_projektu::DaneProjektu>;

using FaktyPdf = QHash<QString, InfoPdf>;              // path -> facts
using Numeracja = QHash<QString, std::pair<int, int>>; // path -> (first page, last page)
using Sumy = QHash<QString, std::pair<int, int>>;      // path -> (pages so far, sheets so far)
using ReczneWpisy = QHash<QString, QString>;           // path -> text entered by hand

// Totals shown in the list header.
struct PodsumowanieStron
{
    std::vector<std::pair<QString, int>>
        dodatkiFormatu; // format label -> extra sheets, first appearance first
    int kartkiRazem = 0;
    int ostatniaStrona = 0;
};

// Everything the numbering reads besides the rows themselves.
struct Kontekst
{
    const DaneOpcjonalne &dane;
    const FaktyPdf &fakty;
};

bool przekladka(const PozycjaListy &wiersz);
std::optional<int> stronyRezerwy(const PozycjaListy &wiersz);
int stronDoNumeracji(const PozycjaListy &wiersz, const InfoPdf &info);
// A reserve file whose PDF reads but has no page: it still stands for its reserved numbers.
bool rezerwaBezStron(const PozycjaListy &wiersz, const InfoPdf &info);

// Whether the row takes part in the numbering and totals at all: a file outside the excluded
// folders with facts that carry no error.
bool liczySie(const PozycjaListy &wiersz, const Kontekst &kontekst);
bool liczySie(const PozycjaListy &wiersz, const Kontekst &kontekst, drzewo::PomijanePdf &pomijane);
// Whether its pages take numbers (dividers may be left out by the settings).
bool liczyStrony(const PozycjaListy &wiersz, const DaneOpcjonalne &dane);
int kartkiPozycji(const PozycjaListy &wiersz, const InfoPdf &info, const DaneOpcjonalne &dane);

struct NumeracjaISumy
{
    Numeracja numeracja;
    Sumy sumy;
};
// The page numbers and the running totals of the rows, in one pass over them: the project
// computes both after every change of the facts, so a pass must stay linear in the rows.
NumeracjaISumy numerujISumuj(const QList<PozycjaListy> &wiersze, const Kontekst &kontekst);
Numeracja numerujPdf(const QList<PozycjaListy> &wiersze, const Kontekst &kontekst);
Sumy policzSumy(const QList<PozycjaListy> &wiersze, const Kontekst &kontekst);
PodsumowanieStron podsumowanieStron(const QList<PozycjaListy> &pozycje, const Kontekst &kontekst,
                                    const Numeracja &numeracja, const ReczneWpisy &reczneNr);

// At least three digits with leading zeros; longer numbers in full.
QString numerStrony(int n);
QString zakresAutomatyczny(const QString &sciezka, const Numeracja &numeracja);
QString zakresStrony(const QString &sciezka, const Numeracja &numeracja, const ReczneWpisy &reczneNr);
bool maRecznyNr(const QString &sciezka, const ReczneWpisy &reczneNr);

// Tooltip of the "STRON" cell. `info` is null while the file has no facts yet.
struct StanWiersza
{
    const Numeracja &numeracja;
    const Sumy &sumy;
    const ReczneWpisy &reczneNr;
};
QString podpowiedzStron(const PozycjaListy &wiersz, const InfoPdf *info, bool wykluczony,
                        const DaneOpcjonalne &dane, const StanWiersza &stan);
QString podpowiedzKartek(const PodsumowanieStron &podsumowanie, bool dwustronnie);

// A typed page range in canonical form: "1-4" -> "001 do 004", "7" -> "007".
QString normalizujNr(const QString &tekst);
// `ile` consecutive ranges of the typed range's width, the first being the typed range.
// Non-numeric text gives an empty list: callers validate before they spread a range.
QStringList numerujKolejno(const QString &tekst, int ile);

} // namespace tkm::numeracja
