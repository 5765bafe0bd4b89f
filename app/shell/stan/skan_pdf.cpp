#include "app/shell/stan/skan_pdf.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace tkm::stan {

using drzewo::PozycjaListy;
using pdf_info::InfoPdf;

namespace {

// Facts of one file, read off the UI thread. A read that failed is not cached, so the file is
// tried again at the next scan; a file that is not a PDF is cached like a real one.
struct OdczytPliku
{
    InfoPdf info;
    bool doPamieci = false;
};

OdczytPliku czytajPlik(const QString &sciezka)
{
    InfoPdf info = pdf_info::czytajPlikPdf(sciezka);
    const bool doPamieci = info.rodzaj != pdf_info::RodzajOdczytu::nieudany;
    return {std::move(info), doPamieci};
}

// Applying results that are ready (a refresh of an unchanged folder answers from the cache)
// goes on for at most this long before input and drawing get their turn.
constexpr qint64 porcjaPrzyjmowaniaMs = 20;

} // namespace

// One running scan: its generation, the files in tree order, the results read ahead that wait
// for their turn, and the facts applied since the last hand-over.
struct SkanPdf::Skan
{
    int pokolenie = 0;
    QList<PozycjaListy> pliki;
    qsizetype indeks = 0;  // the next file to apply, in tree order
    qsizetype wyslane = 0; // the next file to read or take from the cache
    int wToku = 0;         // files being read by workers
    std::vector<std::optional<InfoPdf>> gotowe;
    NoweFakty doPrzekazania;
    QElapsedTimer odPrzekazania;
    bool czekaNaPetle = false; // a turn of the event loop is already asked for
};

SkanPdf::SkanPdf(PoWynikach poWynikach, QObject *rodzic)
    : QObject(rodzic)
    , poWynikach(std::move(poWynikach))
{
    zegarOdswiezania.setSingleShot(true);
    zegarOdswiezania.setTimerType(Qt::PreciseTimer);
    connect(&zegarOdswiezania, &QTimer::timeout, this, [this] {
        if (!biezacy || biezacy->pokolenie != pokolenieSkanu || biezacy->doPrzekazania.fakty.empty())
            return;
        const qint64 zostalo = odstepOdswiezaniaMs - biezacy->odPrzekazania.elapsed();
        if (zostalo > 0)
            zegarOdswiezania.start(static_cast<int>(zostalo));
        else
            przekazWyniki(*biezacy);
    });
}

// Raising the generation on the way out makes every worker still reading drop its result
// instead of touching a screen that is gone.
SkanPdf::~SkanPdf()
{
    ++pokolenieSkanu;
}

void SkanPdf::przerwij()
{
    ++pokolenieSkanu;
    biezacy.reset();
    zegarOdswiezania.stop();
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
    zegarOdswiezania.stop();
    biezacy.reset();
    if (skan->pliki.isEmpty()) {
        ustawPostep(std::nullopt);
        poWynikach(NoweFakty{true, {}});
        return;
    }
    biezacy = skan;
    skan->gotowe.resize(static_cast<std::size_t>(skan->pliki.size()));
    skan->doPrzekazania.odNowa = true;
    skan->odPrzekazania.start();
    ustawPostep(PostepSkanu{0, static_cast<int>(skan->pliki.size()), skan->pliki.first().nazwa});
    rozdajOdczyty(skan);
    // Results are applied from the event loop, as they were when every file waited for its
    // worker: opening returns with the scan under way.
    skan->czekaNaPetle = true;
    QTimer::singleShot(0, this, [this, skan] {
        skan->czekaNaPetle = false;
        przyjmijGotowe(skan);
    });
}

const SkanPdf::WpisPamieci *SkanPdf::zPamieci(const QString &sciezka, qint64 rozmiar,
                                              const QDateTime &zmieniony, bool istnieje) const
{
    const auto it = pamiec.constFind(sciezka);
    if (it != pamiec.cend() && istnieje && it->rozmiar == rozmiar && it->zmieniony == zmieniony)
        return &*it;
    return nullptr;
}

InfoPdf SkanPdf::czytajTeraz(const QString &sciezka)
{
    const QFileInfo status(sciezka);
    if (const WpisPamieci *wpis = zPamieci(sciezka, status.size(), status.lastModified(), status.exists()))
        return wpis->info;
    const OdczytPliku odczyt = czytajPlik(sciezka);
    ++odczytane;
    if (odczyt.doPamieci)
        pamiec.insert(sciezka, {status.size(), status.lastModified(), odczyt.info});
    return odczyt.info;
}

// Hands the next files out: from the cache on the spot, otherwise to a worker, so that even a
// file of hundreds of megabytes never stalls the window. Reading runs a few files ahead of the
// file applied next, on as many workers as there are cores to spare; results are applied
// strictly in tree order (przyjmijGotowe).
void SkanPdf::rozdajOdczyty(const std::shared_ptr<Skan> &skan)
{
    if (skan->pokolenie != pokolenieSkanu)
        return;
    const qsizetype naprzod = 4 * rownoleglychOdczytow;
    while (skan->wyslane < skan->pliki.size() && skan->wyslane - skan->indeks < naprzod &&
           skan->wToku < rownoleglychOdczytow) {
        const qsizetype i = skan->wyslane++;
        const QString &sciezka = skan->pliki.at(i).sciezka;
        const QFileInfo status(sciezka);
        const qint64 rozmiar = status.size();
        const QDateTime zmieniony = status.lastModified();
        if (const WpisPamieci *wpis = zPamieci(sciezka, rozmiar, zmieniony, status.exists())) {
            skan->gotowe[static_cast<std::size_t>(i)] = wpis->info;
            continue;
        }
        ++skan->wToku;
        auto *obserwator = new QFutureWatcher<OdczytPliku>(this);
        connect(obserwator, &QFutureWatcherBase::finished, this,
                [this, obserwator, skan, i, sciezka, rozmiar, zmieniony] {
                    OdczytPliku odczyt = obserwator->result();
                    obserwator->deleteLater();
                    ++odczytane;
                    --skan->wToku;
                    if (skan->pokolenie != pokolenieSkanu)
                        return;
                    if (odczyt.doPamieci)
                        pamiec.insert(sciezka, {rozmiar, zmieniony, odczyt.info});
                    skan->gotowe[static_cast<std::size_t>(i)] = std::move(odczyt.info);
                    rozdajOdczyty(skan);
                    przyjmijGotowe(skan);
                });
        obserwator->setFuture(QtConcurrent::run(czytajPlik, sciezka));
    }
}

// Applies the results that are ready, in tree order: the progress after every file, the
// facts to the screen at most every odstepOdswiezaniaMs and at the end.
void SkanPdf::przyjmijGotowe(const std::shared_ptr<Skan> &skan)
{
    if (skan->pokolenie != pokolenieSkanu || skan->czekaNaPetle)
        return;
    const qsizetype wszystkie = skan->pliki.size();
    QElapsedTimer porcja;
    porcja.start();
    while (skan->indeks < wszystkie && skan->gotowe[static_cast<std::size_t>(skan->indeks)]) {
        std::optional<InfoPdf> &gotowy = skan->gotowe[static_cast<std::size_t>(skan->indeks)];
        const PozycjaListy &wiersz = skan->pliki.at(skan->indeks);
        skan->doPrzekazania.fakty.emplace_back(wiersz.sciezka, std::move(*gotowy));
        gotowy.reset();
        ++skan->indeks;
        if (skan->indeks >= wszystkie) {
            ustawPostep(PostepSkanu{static_cast<int>(wszystkie), static_cast<int>(wszystkie), wiersz.nazwa});
            zegarOdswiezania.stop();
            biezacy.reset();
            przekazWyniki(*skan);
            if (skan->pokolenie == pokolenieSkanu)
                ustawPostep(std::nullopt);
            return;
        }
        ustawPostep(PostepSkanu{static_cast<int>(skan->indeks), static_cast<int>(wszystkie),
                                skan->pliki.at(skan->indeks).nazwa});
        rozdajOdczyty(skan);
        if (porcja.elapsed() >= porcjaPrzyjmowaniaMs) {
            skan->czekaNaPetle = true;
            QTimer::singleShot(0, this, [this, skan] {
                skan->czekaNaPetle = false;
                przyjmijGotowe(skan);
            });
            break;
        }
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

} // namespace tkm::stan
