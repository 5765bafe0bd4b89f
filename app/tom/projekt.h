#pragma once

#include "app/exports/eksport_projektu.h"
#include "app/pdf_forming/auto_pliki.h"
#include "app/pdf_info/pdf_info.h"
#include "app/project/dane_projektu.h"
#include "app/project/drzewo.h"
#include "app/project/nazwy_plikow.h"
#include "app/project/zmiana_nazw.h"
#include "app/tom/kolumny.h"
#include "app/tom/komorki.h"
#include "app/tom/numeracja.h"
#include "app/tom/otwarty_folder.h"
#include "app/tom/skan_pdf.h"
#include "app/tom/wpisy_reczne.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tkm::tom {

// One row of the volume as every front shows it: the table's cells and tooltips, the values
// the spreadsheet writes, the name's highlighted runs. Computed once per change of the
// project's facts, settings or entries, so a tooltip is one lookup.
struct WierszTomu
{
    WierszTomu(const class Projekt &projekt, const drzewo::PozycjaListy &pozycja);
    WierszTomu(const WierszTomu &) = delete;
    WierszTomu &operator=(const WierszTomu &) = delete;

    drzewo::PozycjaListy pozycja;
    tkm::komorki::Wiersz wiersz; // refers to `pozycja`
    std::array<tkm::komorki::Komorka, kolumny::liczbaKolumn> komorki;
    std::array<QString, kolumny::liczbaKolumn> podpowiedzi;
    QList<nazwy_plikow::FragmentNazwy> fragmenty;
    tkm::komorki::IkonaPliku ikona;
    // Columns 1 to 16 as the spreadsheet export writes them (a file row's page count a number).
    QVariantList eksport;
};

// The open project: its folder, settings, tree and names, the facts of its PDFs and their
// cache, the entries typed by hand, the numbering and totals, and one record per row. It asks
// nothing: its operations take what a dialog would have asked and return what happened; the
// window, `tkm` and the benchmarks drive it alike.
class Projekt
{
public:
    // Called after each hand-over of the scan's facts, the numbering already following them.
    using PoFaktach = std::function<void()>;

    explicit Projekt(PoFaktach poFaktach = {});
    ~Projekt();
    Projekt(const Projekt &) = delete;
    Projekt &operator=(const Projekt &) = delete;

    // What reading a folder did besides the tree: the automatic files it wrote, or why the
    // folder shows an error instead of its rows.
    struct Otwarcie
    {
        std::optional<QString> blad;
        auto_pliki::WynikAutoPlikow autoPliki;
    };
    // Reads `sciezka` (settings, automatic files, the tree without descending into `zwiniete`,
    // names). Entries by hand survive a re-read of the same folder only.
    Otwarcie otworz(const QString &sciezka, const QSet<QString> &zwiniete);
    // Starts reading the facts of the project's PDFs (those outside the excluded folders): the
    // numbering follows each hand-over, and `poFaktach` is called.
    void skanujPdf();
    // Opens `podany` as the folder picker would give it (absolute and clean), nothing collapsed,
    // and waits for the whole scan: a project as `tkm` and the benchmarks read it. Returns the
    // read error, or an empty text.
    QString otworzIZeskanuj(const QString &podany);
    // Collapses an expanded folder or expands a collapsed one (the next read shows it).
    void przelaczZwiniecie(const QString &sciezka);

    // Stores the project data in the settings file and numbers anew. `kopiaUszkodzonych`: where
    // an unreadable settings file was kept before it was replaced.
    struct ZapisDanych
    {
        bool zapisano = false;
        QString kopiaUszkodzonych;
    };
    ZapisDanych zapiszDane(const dane_projektu::DaneProjektu &nowe);
    // An entry typed into a cell of `sciezka`'s row; an empty one removes it.
    void wpisz(RodzajWpisu rodzaj, const QString &sciezka, const QString &wartosc);
    // The facts of one file right away: from the cache, or read on the spot.
    pdf_info::InfoPdf czytajInfoPdf(const QString &sciezka);
    // The scan: its progress and generation (and a test's hold on it).
    SkanPdf &skan() { return skanPdf; }
    const SkanPdf &skan() const { return skanPdf; }

    // --- What the project holds ---
    const std::optional<QString> &folder() const { return otwarty.folder(); }
    const std::optional<bool> &maUstawienia() const { return otwarty.maUstawienia(); }
    bool bladUstawien() const { return otwarty.bladUstawien(); }
    const std::optional<dane_projektu::DaneProjektu> &dane() const { return otwarty.dane(); }
    const QList<drzewo::PozycjaListy> &pozycje() const { return otwarty.pozycje(); }
    const std::optional<QString> &blad() const { return otwarty.blad(); }
    const QHash<QString, nazwy_plikow::NazwaPliku> &nazwy() const { return otwarty.nazwy(); }
    const QSet<QString> &zwinniete() const { return otwarty.zwinniete(); }
    // What the tree's row and depth limits left out at the last reading, and the Polish lines
    // that say it (empty when nothing was).
    const drzewo::PozaDrzewem &pozaDrzewem() const { return otwarty.pozaDrzewem(); }
    QStringList opisPozaDrzewem() const;
    const numeracja::FaktyPdf &infoPdf() const { return faktyPdf; }
    const numeracja::Numeracja &numeracja() const { return numeracjaPdf; }
    const numeracja::Sumy &sumy() const { return sumyPdf; }
    const WpisyReczne &wpisy() const { return wpisyReczne; }
    const numeracja::ReczneWpisy &reczneNr() const { return wpisyReczne.nr(); }
    const numeracja::ReczneWpisy &reczneSegr() const { return wpisyReczne.segregatory(); }
    const numeracja::ReczneWpisy &reczneGrupy() const { return wpisyReczne.grupy(); }
    const numeracja::ReczneWpisy &reczneNrPliku() const { return wpisyReczne.nrPlikow(); }

    // --- What follows from it ---
    // The row of `pozycja` (a row of `pozycje`), computed at its first use after a change.
    const WierszTomu &wiersz(const drzewo::PozycjaListy &pozycja) const;

    bool _folderPomijany(const QString &sciezka) const;
    bool _pomijanyPdf(const drzewo::PozycjaListy &wiersz) const;
    // A PDF of the project that PDF commands may act on (not in an excluded folder).
    bool _pozycjaPdf(const drzewo::PozycjaListy &wiersz) const;
    QString _folderRodzica(const QString &sciezka) const;
    QString _typInstalacji() const;
    QString _opisInstalacji() const;
    QString _tytulProjektu() const;
    QString _podpowiedzPominieta() const;

    numeracja::PodsumowanieStron podsumowanieStron() const;
    QString _zakresStrony(const drzewo::PozycjaListy &wiersz) const;
    QString _podpowiedzStron(const drzewo::PozycjaListy &wiersz) const;
    QString _podpowiedzKartek() const;
    // The first page number of the row's range (1 when it has none).
    int _pierwszyNumerStrony(const drzewo::PozycjaListy &wiersz) const;
    QString _segrWartosc(const drzewo::PozycjaListy &wiersz) const;
    QString _grupaWartosc(const drzewo::PozycjaListy &wiersz) const;
    QString _nrPlikuWartosc(const drzewo::PozycjaListy &wiersz) const;

    // The spreadsheet exports read the project through this view.
    eksport_projektu::WidokProjektu _widokEksportu() const;
    // The renames that give every file its target name.
    QList<zmiana_nazw::Zmiana> _doZmianyNazwy() const;

private:
    void przyjmijFakty(NoweFakty &&nowe);
    void przeliczNumeracje();
    void zapomnijWiersze() const { wiersze.clear(); }

    PoFaktach poFaktach;
    OtwartyFolder otwarty;
    WpisyReczne wpisyReczne;
    numeracja::FaktyPdf faktyPdf;
    numeracja::Numeracja numeracjaPdf;
    numeracja::Sumy sumyPdf;
    mutable QHash<QString, std::shared_ptr<const WierszTomu>> wiersze;
    // Last, so that it goes first: a scan still reading reports to nothing that is gone.
    SkanPdf skanPdf;
};

} // namespace tkm::tom
