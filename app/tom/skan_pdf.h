#pragma once

#include "app/pdf_info/pdf_info.h"
#include "app/project/drzewo.h"
#include "app/tom/numeracja.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tkm::tom {

// Progress of one PDF scan, shown in the status line.
struct PostepSkanu
{
    int gotowe = 0;
    int wszystkie = 1;
    QString plik;

    bool operator==(const PostepSkanu &) const = default;
};

// Facts handed over to the screen: those read since the last hand-over, in tree order.
// `odNowa` marks the first hand-over of a scan: the facts of an earlier scan are dropped.
struct NoweFakty
{
    bool odNowa = false;
    std::vector<std::pair<QString, pdf_info::InfoPdf>> fakty;
};

// Reading the facts of the open folder's PDFs: one scan at a time (a newer one supersedes
// the older by its generation), its progress, the cache that spares a refresh from reading
// unchanged files, and the workers that read the rest off the UI thread.
class SkanPdf : public QObject
{
    Q_OBJECT
public:
    // Called on the UI thread with the facts read since the previous call, in tree order:
    // at most every `odstepOdswiezaniaMs` while a scan runs and at its end (only at its end
    // when `tylkoNaKoniec` is set), and with none when a scan has nothing to read.
    using PoWynikach = std::function<void(NoweFakty &&nowe)>;

    // A hand-over renumbers the whole tree, so doing it for every few files made a scan
    // quadratic; about five times a second is enough to watch the table fill in.
    static constexpr int odstepOdswiezaniaMs = 200;
    // Readers of one scan: both cores read while the UI thread applies what is ready.
    static constexpr int rownoleglychOdczytow = 2;

    explicit SkanPdf(PoWynikach poWynikach, QObject *rodzic = nullptr);
    ~SkanPdf() override;

    // Starts a scan of `pliki` (in tree order); whatever scan still runs is dropped.
    void skanuj(QList<drzewo::PozycjaListy> pliki);
    // Without a screen nobody watches the table fill in: the facts are handed over once, at
    // the end of a scan.
    void ustawTylkoNaKoniec(bool tylko) { tylkoNaKoniec = tylko; }
    // Drops the running scan, if any, and its progress.
    void przerwij();
    // The facts of one file right away: from the cache, or read on the spot.
    pdf_info::InfoPdf czytajTeraz(const QString &sciezka);

    int pokolenie() const { return pokolenieSkanu; }
    const std::optional<PostepSkanu> &postep() const { return postepSkanu; }
    // How many files had their content read (the cache keeps this low).
    int odczytanePliki() const { return odczytane; }

Q_SIGNALS:
    void zmienionoPostep();

private:
    struct Skan;
    struct WpisPamieci
    {
        qint64 rozmiar = 0;
        QDateTime zmieniony;
        pdf_info::InfoPdf info;
    };
    using Pamiec = QHash<QString, WpisPamieci>;

    static const WpisPamieci *zPamieci(const Pamiec &pamiec, const QString &sciezka, qint64 rozmiar,
                                       const QDateTime &zmieniony, bool istnieje);
    static void czytaj(const std::shared_ptr<Skan> &skan, SkanPdf *odbiorca);
    void ustawPostep(std::optional<PostepSkanu> postep);
    void przyjmijGotowe(const std::shared_ptr<Skan> &skan);
    void przekazWyniki(Skan &skan);
    void porzucBiezacy();

    PoWynikach poWynikach;
    bool tylkoNaKoniec = false;
    int pokolenieSkanu = 0;
    std::optional<PostepSkanu> postepSkanu;
    Pamiec pamiec;
    int odczytane = 0;
    std::shared_ptr<Skan> biezacy; // the running scan
    QTimer zegarOdswiezania;
    // Last, so that it goes first: its destruction waits for the readers, which by then only
    // finish the file in hand, before anything they report to is gone.
    QThreadPool czytelnicy;
};

} // namespace tkm::tom
