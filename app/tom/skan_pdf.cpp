#include "app/tom/skan_pdf.h"

#include "app/pdf_forming/dokument_pdf.h"
#include "app/platforma/platforma.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <atomic>
#include <mutex>

namespace tkm::tom {

using drzewo::PozycjaListy;
using pdf_info::InfoPdf;

namespace {

// Facts of one file as a reader found them: from the cache when the file is unchanged, else
// read. A read that failed is not cached, so the file is tried again at the next scan; a file
// that is not a PDF is cached like a real one.
struct OdczytPliku
{
    InfoPdf info;
    qint64 rozmiar = 0;
    QDateTime zmieniony;
    bool przeczytany = false; // read now, not taken from the cache
    bool doPamieci = false;
};

} // namespace

// One running scan, shared by the UI thread and its readers. The readers take the files in
// tree order from `nastepny` and leave what they found in `gotowe`; the UI thread applies the
// results strictly in tree order from `indeks` on. A reader wakes the UI thread only when it
// is not already woken, so a thousand small files cost a few dozen wake-ups, not a thousand.
struct SkanPdf::Skan
{
    int pokolenie = 0;
    QList<PozycjaListy> pliki;
    // The cache as the scan started: readers look unchanged files up in this copy, which the
    // UI thread's later insertions never touch.
    Pamiec pamiec;
    std::atomic<qsizetype> nastepny{0};
    std::atomic<bool> porzucony{false};

    std::mutex blokada;
    std::vector<std::optional<OdczytPliku>> gotowe; // under `blokada`
    bool obudzony = false;                          // under `blokada`: a wake-up is on its way

    // The UI thread's own.
    qsizetype indeks = 0; // the next file to apply, in tree order
    NoweFakty doPrzekazania;
    QElapsedTimer odPrzekazania;
};

SkanPdf::SkanPdf(PoWynikach poWynikach, QObject *rodzic)
    : QObject(rodzic)
    , poWynikach(std::move(poWynikach))
{
    czytelnicy.setMaxThreadCount(rownoleglychOdczytow);
    zegarOdswiezania.setSingleShot(true);
    zegarOdswiezania.setTimerType(Qt::PreciseTimer);
    connect(&zegarOdswiezania, &QTimer::timeout, this, [this] {
        if (!biezacy || biezacy->doPrzekazania.fakty.empty())
            return;
        const qint64 zostalo = odstepOdswiezaniaMs - biezacy->odPrzekazania.elapsed();
        if (zostalo > 0)
            zegarOdswiezania.start(static_cast<int>(zostalo));
        else
            przekazWyniki(*biezacy);
    });
}

// The readers stop after the file in hand; the pool, destroyed first, waits for them.
SkanPdf::~SkanPdf()
{
    ++pokolenieSkanu;
    porzucBiezacy();
}

void SkanPdf::porzucBiezacy()
{
    if (biezacy)
        biezacy->porzucony = true;
    biezacy.reset();
    zegarOdswiezania.stop();
}

void SkanPdf::przerwij()
{
    ++pokolenieSkanu;
    porzucBiezacy();
    ustawPostep(std::nullopt);
}

void SkanPdf::ustawPostep(std::optional<PostepSkanu> postep)
{
    if (postep == postepSkanu)
        return;
    postepSkanu = std::move(postep);
    Q_EMIT zmienionoPostep();
}

void SkanPdf::skanuj(QList<PozycjaListy> pliki)
{
    auto skan = std::make_shared<Skan>();
    skan->pokolenie = ++pokolenieSkanu;
    skan->pliki = std::move(pliki);
    porzucBiezacy();
    if (skan->pliki.isEmpty()) {
        ustawPostep(std::nullopt);
        poWynikach(NoweFakty{true, {}});
        return;
    }
    biezacy = skan;
    skan->pamiec = pamiec;
    skan->gotowe.resize(static_cast<std::size_t>(skan->pliki.size()));
    skan->doPrzekazania.odNowa = true;
    skan->odPrzekazania.start();
    ustawPostep(PostepSkanu{0, static_cast<int>(skan->pliki.size()), skan->pliki.constFirst().nazwa});
    // Results are applied from the event loop: opening returns with the scan under way, and
    // even a file of hundreds of megabytes never stalls the window.
    const int czytelnikow = static_cast<int>(std::min<qsizetype>(rownoleglychOdczytow, skan->pliki.size()));
    for (int i = 0; i < czytelnikow; ++i)
        czytelnicy.start([skan, this] { czytaj(skan, this); });
}

const SkanPdf::WpisPamieci *SkanPdf::zPamieci(const Pamiec &pamiec, const QString &sciezka, qint64 rozmiar,
                                              const QDateTime &zmieniony, bool istnieje)
{
    const auto it = pamiec.constFind(sciezka);
    if (it != pamiec.cend() && istnieje && it->rozmiar == rozmiar && it->zmieniony == zmieniony)
        return &*it;
    return nullptr;
}

namespace {

// The facts of a file as the table shows them: the reader's, and whether the writers can
// open what the reader could read.
InfoPdf czytajFakty(const QString &sciezka)
{
    InfoPdf info = pdf_info::czytajPlikPdf(sciezka);
    if (info.rodzaj != pdf_info::RodzajOdczytu::nieudany && !info.blad)
        info.bladZapisu = pdf::problemOtwarcia(sciezka);
    return info;
}

} // namespace

InfoPdf SkanPdf::czytajTeraz(const QString &sciezka)
{
    const platforma::StanPliku status = platforma::stanPliku(sciezka);
    if (const WpisPamieci *wpis =
            zPamieci(pamiec, sciezka, status.rozmiar, status.zmieniony, status.istnieje))
        return wpis->info;
    InfoPdf info = czytajFakty(sciezka);
    ++odczytane;
    if (info.rodzaj != pdf_info::RodzajOdczytu::nieudany)
        pamiec.insert(sciezka, {status.rozmiar, status.zmieniony, info});
    return info;
}

// One reader's loop, off the UI thread. `odbiorca` is only posted to: its pool waits for this
// loop before the object goes.
void SkanPdf::czytaj(const std::shared_ptr<Skan> &skan, SkanPdf *odbiorca)
{
    const qsizetype wszystkie = skan->pliki.size();
    for (;;) {
        if (skan->porzucony)
            return;
        const qsizetype i = skan->nastepny++;
        if (i >= wszystkie)
            return;
        const QString &sciezka = skan->pliki.at(i).sciezka;
        const platforma::StanPliku status = platforma::stanPliku(sciezka);
        OdczytPliku odczyt;
        odczyt.rozmiar = status.rozmiar;
        odczyt.zmieniony = status.zmieniony;
        if (const WpisPamieci *wpis =
                zPamieci(skan->pamiec, sciezka, odczyt.rozmiar, odczyt.zmieniony, status.istnieje)) {
            odczyt.info = wpis->info;
        } else {
            odczyt.info = czytajFakty(sciezka);
            odczyt.przeczytany = true;
            odczyt.doPamieci = odczyt.info.rodzaj != pdf_info::RodzajOdczytu::nieudany;
        }
        bool obudz = false;
        {
            const std::lock_guard zamek(skan->blokada);
            skan->gotowe[static_cast<std::size_t>(i)] = std::move(odczyt);
            obudz = !std::exchange(skan->obudzony, true);
        }
        if (obudz)
            QMetaObject::invokeMethod(
                odbiorca, [odbiorca, skan] { odbiorca->przyjmijGotowe(skan); }, Qt::QueuedConnection);
    }
}

// Applies the results that are ready, in tree order: the progress, and the facts to the
// screen at most every odstepOdswiezaniaMs and at the end.
void SkanPdf::przyjmijGotowe(const std::shared_ptr<Skan> &skan)
{
    if (skan->pokolenie != pokolenieSkanu)
        return;
    const qsizetype wszystkie = skan->pliki.size();
    std::vector<OdczytPliku> nowe;
    {
        const std::lock_guard zamek(skan->blokada);
        skan->obudzony = false;
        for (qsizetype i = skan->indeks; i < wszystkie && skan->gotowe[static_cast<std::size_t>(i)]; ++i) {
            std::optional<OdczytPliku> &gotowy = skan->gotowe[static_cast<std::size_t>(i)];
            nowe.push_back(std::move(*gotowy));
            gotowy.reset();
        }
    }
    if (nowe.empty())
        return;
    for (OdczytPliku &odczyt : nowe) {
        const QString &sciezka = skan->pliki.at(skan->indeks).sciezka;
        if (odczyt.przeczytany) {
            ++odczytane;
            if (odczyt.doPamieci)
                pamiec.insert(sciezka, {odczyt.rozmiar, odczyt.zmieniony, odczyt.info});
        }
        skan->doPrzekazania.fakty.emplace_back(sciezka, std::move(odczyt.info));
        ++skan->indeks;
        // The progress counts every file, as the status line always did.
        if (skan->indeks < wszystkie)
            ustawPostep(PostepSkanu{static_cast<int>(skan->indeks), static_cast<int>(wszystkie),
                                    skan->pliki.at(skan->indeks).nazwa});
        if (skan->pokolenie != pokolenieSkanu)
            return; // a listener started another scan
    }
    if (skan->indeks >= wszystkie) {
        ustawPostep(PostepSkanu{static_cast<int>(wszystkie), static_cast<int>(wszystkie),
                                skan->pliki.constLast().nazwa});
        zegarOdswiezania.stop();
        biezacy.reset();
        przekazWyniki(*skan);
        if (skan->pokolenie == pokolenieSkanu)
            ustawPostep(std::nullopt);
        return;
    }
    if (tylkoNaKoniec || skan->doPrzekazania.fakty.empty())
        return;
    const qint64 minelo = skan->odPrzekazania.elapsed();
    if (minelo >= odstepOdswiezaniaMs)
        przekazWyniki(*skan);
    else if (!zegarOdswiezania.isActive())
        zegarOdswiezania.start(static_cast<int>(odstepOdswiezaniaMs - minelo));
}

void SkanPdf::przekazWyniki(Skan &skan)
{
    NoweFakty nowe = std::exchange(skan.doPrzekazania, NoweFakty{});
    skan.odPrzekazania.restart();
    poWynikach(std::move(nowe));
}

} // namespace tkm::tom
