#include "app/shell/stan/skan_pdf.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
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

} // namespace

// One running scan: its generation, the files in tree order and what it has read so far.
struct SkanPdf::Skan
{
    int pokolenie = 0;
    QList<PozycjaListy> pliki;
    numeracja::FaktyPdf wyniki;
    qsizetype indeks = 0;
};

SkanPdf::SkanPdf(PoWynikach poWynikach, QObject *rodzic)
    : QObject(rodzic)
    , poWynikach(std::move(poWynikach))
{
}

// Raising the generation on the way out makes every scan still waiting for a worker drop its
// result instead of touching a screen that is gone.
SkanPdf::~SkanPdf()
{
    ++pokolenieSkanu;
}

void SkanPdf::przerwij()
{
    ++pokolenieSkanu;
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
    if (skan->pliki.isEmpty()) {
        ustawPostep(std::nullopt);
        poWynikach({});
        return;
    }
    ustawPostep(PostepSkanu{0, static_cast<int>(skan->pliki.size()), skan->pliki.first().nazwa});
    czytajNastepny(skan);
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

// Reads the scan's next file: from the cache on the spot, otherwise parsed by a worker so that
// even a file of hundreds of megabytes never stalls the window. Results are applied here, on
// the UI thread, strictly in tree order.
void SkanPdf::czytajNastepny(const std::shared_ptr<Skan> &skan)
{
    if (skan->pokolenie != pokolenieSkanu)
        return;
    const PozycjaListy &wiersz = skan->pliki[skan->indeks];
    const QFileInfo status(wiersz.sciezka);
    const qint64 rozmiar = status.size();
    const QDateTime zmieniony = status.lastModified();
    if (const WpisPamieci *wpis = zPamieci(wiersz.sciezka, rozmiar, zmieniony, status.exists())) {
        przyjmijWynik(skan, wpis->info);
        return;
    }

    auto *obserwator = new QFutureWatcher<OdczytPliku>(this);
    const QString sciezka = wiersz.sciezka;
    connect(obserwator, &QFutureWatcherBase::finished, this,
            [this, obserwator, skan, sciezka, rozmiar, zmieniony] {
                const OdczytPliku odczyt = obserwator->result();
                obserwator->deleteLater();
                ++odczytane;
                if (skan->pokolenie != pokolenieSkanu)
                    return;
                if (odczyt.doPamieci)
                    pamiec.insert(sciezka, {rozmiar, zmieniony, odczyt.info});
                przyjmijWynik(skan, odczyt.info);
            });
    obserwator->setFuture(QtConcurrent::run(czytajPlik, sciezka));
}

void SkanPdf::przyjmijWynik(const std::shared_ptr<Skan> &skan, const InfoPdf &info)
{
    if (skan->pokolenie != pokolenieSkanu)
        return;
    const PozycjaListy &wiersz = skan->pliki[skan->indeks];
    skan->wyniki.insert(wiersz.sciezka, info);
    ++skan->indeks;

    const int gotowe = static_cast<int>(skan->wyniki.size());
    const int wszystkie = static_cast<int>(skan->pliki.size());
    const bool ostatni = skan->indeks >= skan->pliki.size();
    ustawPostep(PostepSkanu{gotowe, wszystkie, ostatni ? wiersz.nazwa : skan->pliki[skan->indeks].nazwa});

    if (gotowe % 4 == 0 || gotowe == wszystkie)
        poWynikach(skan->wyniki);
    if (ostatni) {
        ustawPostep(std::nullopt);
        return;
    }
    // A zero-length pause between files lets input and drawing go on.
    QPointer<SkanPdf> ja(this);
    QTimer::singleShot(0, this, [ja, skan] {
        if (ja)
            ja->czytajNastepny(skan);
    });
}

} // namespace tkm::stan
