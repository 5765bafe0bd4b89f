// The update check's network client (Qt Network), in the library only the window links.
#include "app/services/transfer_http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace tkm::aktualizacja {

namespace {

// One HTTP GET with the time-outs of its three phases. The network client lives and dies
// with the transfer, so its connections are dropped in every case. Owned by the caller's
// context object: when that goes, the transfer is aborted and no callback runs.
class Transfer : public QObject
{
public:
    Transfer(detail::ZadanieHttp z, QObject *kontekst)
        : QObject(kontekst)
        , kawalek(std::move(z.kawalek))
        , koniec(std::move(z.koniec))
        , przerwaMiedzyKawalkami(z.przerwaMiedzyKawalkami)
        , czasy(z.czasy)
    {
        auto *klient = new QNetworkAccessManager(this);
        QNetworkRequest zadanie{QUrl(z.adres)};
        // The length check compares the bytes received with the announced length; a body the
        // client decompresses on the fly would never match.
        if (z.bezKompresji)
            zadanie.setRawHeader("Accept-Encoding", "identity");
        // A redirect answers with another status than 200 and gives nothing: the update
        // server is the firm's own, and an answer must not send the program to another host.
        zadanie.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        odpowiedz = klient->get(zadanie);
        // Memory stays bounded however fast the server sends: the client stops reading from
        // the connection while this much waits unread.
        if (z.bezKompresji)
            odpowiedz->setReadBufferSize(buforPobierania);
        if (czasy.minimalnaPredkosc > 0) {
            predkosc.setInterval(czasy.oknoPredkosci);
            connect(&predkosc, &QTimer::timeout, this, [this] {
                const qint64 wymagane = this->czasy.minimalnaPredkosc * this->czasy.oknoPredkosci / 1000;
                if (trescTrwa && odebraneWOknie < wymagane && !zakonczony) {
                    zaWolno = true;
                    _odrzuc();
                }
                odebraneWOknie = 0;
            });
        }
        zegar.setSingleShot(true);
        connect(&zegar, &QTimer::timeout, this, [this] {
            if (odpowiedz)
                odpowiedz->abort();
        });
        zegar.start(czasy.polaczenie);
        connect(odpowiedz, &QNetworkReply::requestSent, this, [this] { zegar.start(this->czasy.naglowek); });
        connect(odpowiedz, &QNetworkReply::metaDataChanged, this, [this] { _poczatekTresci(); });
        connect(odpowiedz, &QNetworkReply::readyRead, this, [this] { _czytaj(); });
        connect(odpowiedz, &QNetworkReply::finished, this, [this] { _zakoncz(); });
    }

private:
    std::optional<qint64> _dlugosc() const
    {
        const QVariant dlugosc = odpowiedz->header(QNetworkRequest::ContentLengthHeader);
        return dlugosc.isValid() ? std::optional<qint64>(dlugosc.toLongLong()) : std::nullopt;
    }

    bool _status200() const
    {
        return odpowiedz->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }

    void _poczatekTresci()
    {
        if (trescTrwa)
            return;
        trescTrwa = true;
        zegar.start(czasy.tresc);
        if (czasy.minimalnaPredkosc > 0)
            predkosc.start();
    }

    void _czytaj()
    {
        _poczatekTresci();
        if (przerwaMiedzyKawalkami)
            zegar.start(czasy.tresc);
        if (odrzucona)
            return;
        if (!_status200()) {
            _odrzuc();
            return;
        }
        const QByteArray bajty = odpowiedz->readAll();
        odebraneWOknie += bajty.size();
        if (!bajty.isEmpty() && !kawalek(_dlugosc(), bajty))
            _odrzuc();
    }

    // Stops the transfer; aborting from inside the reply's own signal would re-enter it, so
    // the abort waits for the next turn of the event loop.
    void _odrzuc()
    {
        odrzucona = true;
        QTimer::singleShot(0, this, [this] {
            if (odpowiedz && !zakonczony)
                odpowiedz->abort();
        });
    }

    void _zakoncz()
    {
        if (zakonczony)
            return;
        zakonczony = true;
        zegar.stop();
        predkosc.stop();
        if (!odrzucona && odpowiedz->error() == QNetworkReply::NoError && _status200()) {
            const QByteArray reszta = odpowiedz->readAll();
            if (!reszta.isEmpty() && !kawalek(_dlugosc(), reszta))
                odrzucona = true;
        }
        detail::KoniecTransferu wynik;
        wynik.ok = !odrzucona && odpowiedz->error() == QNetworkReply::NoError && _status200();
        wynik.status = odpowiedz->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        wynik.odrzucona = odrzucona;
        wynik.zaWolno = zaWolno;
        odpowiedz->deleteLater();
        deleteLater();
        koniec(wynik);
    }

    std::function<bool(std::optional<qint64>, const QByteArray &)> kawalek;
    std::function<void(const detail::KoniecTransferu &)> koniec;
    bool przerwaMiedzyKawalkami = false;
    CzasyOczekiwania czasy;
    QPointer<QNetworkReply> odpowiedz;
    QTimer zegar;
    QTimer predkosc;
    qint64 odebraneWOknie = 0;
    bool zaWolno = false;
    bool trescTrwa = false;
    bool odrzucona = false;
    bool zakonczony = false;
};

QObject *uruchom(detail::ZadanieHttp zadanie, QObject *kontekst)
{
    return new Transfer(std::move(zadanie), kontekst);
}

} // namespace

void wlaczSiec()
{
    detail::ustawHttp(&uruchom);
}

} // namespace tkm::aktualizacja
