/*
 * Keeps one open folder and everything derived from it in step: a read gives rows, names and
 * settings, the scan adds the PDF facts, and the numbering is computed from rows, settings and
 * facts together. Reading comes before scanning, because the scan's list is built from `pozycje`.
 * Facts come back through `przyjmijFakty`, which renumbers and then tells the owner. Finished row
 * records are cached by path in `wiersze`, so an operation that changes what a row shows has to
 * drop that cache.
 */
#include "app/tom/projekt.h"

#include "app/exports/spis_tresci.h"

#include <QDir>
#include <QEventLoop>

namespace tkm::tom {

using drzewo::PozycjaListy;
// The row record's own member is called `komorki`.
namespace kom = tkm::komorki;

// The scan's callback holds `this`, so the project must stay at one address for its whole life.
Projekt::Projekt(PoFaktach poFaktach)
    : poFaktach(std::move(poFaktach))
    , skanPdf([this](NoweFakty &&nowe) { przyjmijFakty(std::move(nowe)); })
{
}

Projekt::~Projekt() = default;

Projekt::Otwarcie Projekt::otworz(const QString &sciezka, const QSet<QString> &zwiniete)
{
    // The cache is keyed by path alone, so a re-read of the same folder would otherwise go on
    // showing records with the old names.
    zapomnijWiersze();
    OtwartyFolder::Odczyt odczyt;
    // Shared ending of both failures: the view becomes empty with the reason in `blad()`, and the
    // facts and numbering go too, since they belong to rows no longer shown.
    const auto zBledem = [&](const QString &komunikat, bool ustawien) {
        if (ustawien)
            otwarty.przyjmijBladUstawien(sciezka, komunikat);
        else
            otwarty.przyjmijBlad(sciezka, komunikat);
        faktyPdf.clear();
        numeracjaPdf.clear();
        sumyPdf.clear();
        skanPdf.przerwij(); // a scan of the previous folder must not fill the error view
        return Otwarcie{blad(), {}};
    };
    try {
        odczyt = OtwartyFolder::czytaj(sciezka, zwiniete);
    } catch (const drzewo::BladOdczytuFolderu &e) {
        return zBledem(e.komunikat, false);
    } catch (const OtwartyFolder::BladUstawien &e) {
        return zBledem(e.komunikat, true);
    }

    // Compared before `przyjmij` below replaces `folder()`; afterwards the paths would be equal
    // and entries of another folder would stay.
    if (!folder() || *folder() != sciezka)
        wpisyReczne.wyczysc();
    // The automatic files' result is copied out before `odczyt` is moved away. Facts and numbering
    // are not touched here: they change with the next hand-over of a scan.
    Otwarcie wynik{std::nullopt, odczyt.autoPliki};
    otwarty.przyjmij(sciezka, std::move(odczyt));
    return wynik;
}

QString Projekt::otworzIZeskanuj(const QString &podany)
{
    // The folder's own name gives the installation type and the group of its files, so the
    // path is made absolute and clean as the folder picker would give it.
    const QString sciezka = QDir::cleanPath(QDir(podany).absolutePath());
    // Nobody watches the table fill in: the scan hands its facts over once, at its end, and
    // the numbering is computed once.
    skanPdf.ustawTylkoNaKoniec(true);
    if (const Otwarcie o = otworz(sciezka, {}); o.blad)
        return *o.blad;
    skanujPdf();
    // With no progress to wait for, the local event loop is skipped altogether.
    if (skanPdf.postep()) {
        QEventLoop petla;
        QObject::connect(&skanPdf, &SkanPdf::zmienionoPostep, &petla, [&] {
            if (!skanPdf.postep())
                petla.quit();
        });
        // Progress is looked at again after connecting, because a loop entered after the last
        // signal would wait for one that never comes.
        if (skanPdf.postep())
            petla.exec();
    }
    return {};
}

void Projekt::przelaczZwiniecie(const QString &sciezka)
{
    otwarty.przelaczZwiniecie(sciezka);
}

// Without an open folder nothing is stored or kept. Otherwise the new data is used in memory even
// if writing fails, and `zapisano` tells the two apart. The file names are not worked out again
// here; they remain those of the last read.
Projekt::ZapisDanych Projekt::zapiszDane(const dane_projektu::DaneProjektu &nowe)
{
    ZapisDanych wynik;
    if (!folder())
        return wynik;
    wynik.zapisano = dane_projektu::zapiszDaneProjektu(*folder(), nowe, &wynik.kopiaUszkodzonych);
    otwarty.ustawDane(nowe, wynik.zapisano);
    przeliczNumeracje();
    return wynik;
}

void Projekt::wpisz(RodzajWpisu rodzaj, const QString &sciezka, const QString &wartosc)
{
    wpisyReczne.wpisz(rodzaj, sciezka, wartosc);
    // The numbering does not read entries made by hand, so dropping the row records is enough.
    zapomnijWiersze();
}

pdf_info::InfoPdf Projekt::czytajInfoPdf(const QString &sciezka)
{
    return skanPdf.czytajTeraz(sciezka);
}

void Projekt::skanujPdf()
{
    QList<PozycjaListy> pliki;
    // One filter object serves the whole pass, and it is asked last, only about rows already known
    // to be PDF files.
    drzewo::PomijanePdf pomijane(dane());
    for (const PozycjaListy &wiersz : pozycje())
        if (!wiersz.czyFolder && wiersz.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) &&
            !pomijane(wiersz))
            pliki.append(wiersz);
    skanPdf.skanuj(std::move(pliki));
}

// The scan hands over only what it read since the last time, so the facts are never copied
// whole; the numbering is computed once per hand-over.
void Projekt::przyjmijFakty(NoweFakty &&nowe)
{
    // Clearing comes before the inserts, so a hand-over that starts anew keeps its own facts and
    // loses only the earlier ones. Without the flag the facts are added, and a path already
    // present gets the new value.
    if (nowe.odNowa)
        faktyPdf = numeracja::FaktyPdf();
    for (auto &[sciezka, info] : nowe.fakty)
        faktyPdf.insert(std::move(sciezka), std::move(info));
    // With no facts no row can be counted, so the results are emptied without a pass over the
    // rows.
    if (faktyPdf.isEmpty()) {
        numeracjaPdf.clear();
        sumyPdf.clear();
        zapomnijWiersze();
    } else {
        przeliczNumeracje();
    }
    // Called last in both cases, so the owner finds the new numbering and no outdated row records.
    if (poFaktach)
        poFaktach();
}

void Projekt::przeliczNumeracje()
{
    numeracja::NumeracjaISumy wynik = numeracja::numerujISumuj(pozycje(), {dane(), faktyPdf});
    numeracjaPdf = std::move(wynik.numeracja);
    sumyPdf = std::move(wynik.sumy);
    zapomnijWiersze();
}

// `wiersz` is prepared from the member copy, not from the parameter, because it keeps referring to
// the row after the caller's object may be gone. This also needs `pozycja` to be declared before
// `wiersz`.
WierszTomu::WierszTomu(const Projekt &projekt, const PozycjaListy &pozycja)
    : pozycja(pozycja)
    , wiersz(kom::przygotuj(projekt, this->pozycja))
{
    for (int k = 0; k < kolumny::liczbaKolumn; ++k) {
        // The stored cell is reused for the export value below, so it is computed once per column.
        const kom::Komorka &komorka = komorki[static_cast<size_t>(k)] = kom::komorka(projekt, wiersz, k);
        podpowiedzi[static_cast<size_t>(k)] = kom::podpowiedz(projekt, wiersz, k);
        // Column 0 is not exported, which shifts the list by one: `eksport[0]` holds column 1.
        if (k > 0)
            eksport << kom::wartoscEksportu(projekt, wiersz, k, komorka);
    }
    fragmenty = kom::nazwaPliku(wiersz);
    ikona = kom::ikonaWiersza(wiersz);
}

const WierszTomu &Projekt::wiersz(const PozycjaListy &pozycja) const
{
    // `[]` adds an empty pointer for a new path, filled on first use. Building the record must not
    // call `wiersz()` again, since another insert could invalidate `miejsce`. The returned
    // reference holds until the cache is dropped.
    std::shared_ptr<const WierszTomu> &miejsce = wiersze[pozycja.sciezka];
    if (!miejsce)
        miejsce = std::make_shared<const WierszTomu>(*this, pozycja);
    return *miejsce;
}

QStringList Projekt::opisPozaDrzewem() const
{
    return folder() ? drzewo::opisPozaDrzewem(pozaDrzewem(), *folder()) : QStringList();
}

bool Projekt::_folderPomijany(const QString &sciezka) const
{
    return drzewo::folderPomijany(sciezka, dane(), folder());
}

bool Projekt::_pomijanyPdf(const PozycjaListy &wiersz) const
{
    return drzewo::pomijanyPdf(wiersz, dane());
}

// The same test as in `skanujPdf`, for a single row; the two have to agree, or commands would
// accept files that the scan passes over.
bool Projekt::_pozycjaPdf(const PozycjaListy &wiersz) const
{
    return !wiersz.czyFolder && wiersz.nazwa.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) &&
           !_pomijanyPdf(wiersz);
}

QString Projekt::_folderRodzica(const QString &sciezka) const
{
    return drzewo::folderRodzica(sciezka, folder());
}

QString Projekt::_typInstalacji() const
{
    return dane_projektu::typInstalacji(folder(), dane());
}

QString Projekt::_opisInstalacji() const
{
    return dane_projektu::opisInstalacji(folder(), dane());
}

QString Projekt::_tytulProjektu() const
{
    return dane_projektu::tytulProjektu(folder(), dane());
}

QString Projekt::_podpowiedzPominieta() const
{
    return dane_projektu::podpowiedzPominieta(dane());
}

numeracja::PodsumowanieStron Projekt::podsumowanieStron() const
{
    return numeracja::podsumowanieStron(pozycje(), {dane(), infoPdf()}, numeracja(), reczneNr());
}

QString Projekt::_zakresStrony(const PozycjaListy &wiersz) const
{
    return numeracja::zakresStrony(wiersz.sciezka, numeracja(), reczneNr());
}

QString Projekt::_podpowiedzStron(const PozycjaListy &wiersz) const
{
    const auto it = infoPdf().constFind(wiersz.sciezka);
    // A null pointer stands for a file without facts yet, which differs from facts that carry an
    // error.
    return numeracja::podpowiedzStron(wiersz, it == infoPdf().cend() ? nullptr : &*it, _pomijanyPdf(wiersz),
                                      dane(), {numeracja(), sumy(), reczneNr()});
}

QString Projekt::_podpowiedzKartek() const
{
    return numeracja::podpowiedzKartek(podsumowanieStron(), dane() && dane()->drukDwustronny);
}

// Takes the first run of digits in the shown range, typed or automatic: "005 do 008" gives 5 and
// "A12-15" gives 12. A text without digits, or a number too large for `int`, fails to convert and
// gives 1.
int Projekt::_pierwszyNumerStrony(const PozycjaListy &wiersz) const
{
    const QString zakres = _zakresStrony(wiersz);
    qsizetype i = 0;
    while (i < zakres.size() && !zakres[i].isDigit())
        ++i;
    qsizetype j = i;
    while (j < zakres.size() && zakres[j].isDigit())
        ++j;
    bool ok = false;
    const int numer = zakres.mid(i, j - i).toInt(&ok);
    return ok ? numer : 1;
}

QString Projekt::_segrWartosc(const PozycjaListy &wiersz) const
{
    return wpisyReczne.segregator(wiersz.sciezka, nazwy());
}

QString Projekt::_grupaWartosc(const PozycjaListy &wiersz) const
{
    return wpisyReczne.grupa(wiersz.sciezka, nazwy());
}

QString Projekt::_nrPlikuWartosc(const PozycjaListy &wiersz) const
{
    return wpisyReczne.nrPliku(wiersz.sciezka, nazwy());
}

// Rows and settings are set when the view is made, while its two functions ask this project at
// each call. The view must therefore not be used after the project is gone.
eksport_projektu::WidokProjektu Projekt::_widokEksportu() const
{
    eksport_projektu::WidokProjektu widok;
    widok.folder = folder().value_or(QString());
    widok.pozycje = pozycje();
    if (dane())
        widok.dane = *dane();
    widok.pozaTabela = opisPozaDrzewem();
    widok.komorkiWiersza = [this](const PozycjaListy &w) { return wiersz(w).eksport; };
    widok.wpisyRowu = [this](const PozycjaListy &w) {
        // Group and file number are the bare entries made by hand, empty where nothing was typed;
        // the page range falls back on the automatic numbering.
        return spis_tresci::WpisyRowu{reczneGrupy().value(w.sciezka), reczneNrPliku().value(w.sciezka),
                                      _zakresStrony(w)};
    };
    return widok;
}

QList<zmiana_nazw::Zmiana> Projekt::_doZmianyNazwy() const
{
    return zmiana_nazw::doZmianyNazwy(pozycje(), nazwy());
}

} // namespace tkm::tom
