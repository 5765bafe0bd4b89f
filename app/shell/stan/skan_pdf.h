#pragma once

#include "app/pdf_info/pdf_info.h"
#include "app/project/drzewo.h"
#include "app/shell/stan/numeracja.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tkm::stan {

// Progress of one PDF scan, shown in the status line.
struct PostepSkanu
{
    int gotowe = 0;
    int wszystkie = 1;
    QString plik;

    bool operator==(const PostepSkanu &) const = default;
};

// Reading the facts of the open folder's PDFs: one scan at a time (a newer one supersedes
// the older by its generation), its progress, the cache that spares a refresh from reading
// unchanged files, and the worker that reads the rest off the UI thread.
class SkanPdf : public QObject
{
    Q_OBJECT
public:
    // Called on the UI thread, in tree order, with all the facts read so far (every fourth
    // file and at the end), and with none when a scan has nothing to read.
    using PoWynikach = std::function<void(const numeracja::FaktyPdf &)>;

    explicit SkanPdf(PoWynikach poWynikach, QObject *rodzic = nullptr);
    ~SkanPdf() override;

    // Starts a scan of `pliki` (in tree order); whatever scan still runs is dropped.
    void skanuj(QList<drzewo::PozycjaListy> pliki);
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

    const WpisPamieci *zPamieci(const QString &sciezka, qint64 rozmiar, const QDateTime &zmieniony,
                                bool istnieje) const;
    void ustawPostep(std::optional<PostepSkanu> postep);
    void czytajNastepny(const std::shared_ptr<Skan> &skan);
    void przyjmijWynik(const std::shared_ptr<Skan> &skan, const pdf_info::InfoPdf &info);

    PoWynikach poWynikach;
    int pokolenieSkanu = 0;
    std::optional<PostepSkanu> postepSkanu;
    QHash<QString, WpisPamieci> pamiec;
    int odczytane = 0;
};

} // namespace tkm::stan
