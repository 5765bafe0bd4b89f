#pragma once

// A small HTTP/1.1 server on loopback for the update tests: each path answers as configured
// (status, body, a length that lies, a stall), and every request path is recorded.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>

namespace testy {

struct OdpowiedzHttp
{
    int status = 200;
    QByteArray tresc;
    // The Content-Length sent; by default the body's size. A larger value with a body that
    // ends early models a transfer cut short.
    std::optional<qint64> dlugosc;
    bool bezDlugosci = false;       // no Content-Length: the body ends when the connection closes
    bool bezOdpowiedzi = false;     // the request is read and never answered
    std::optional<qint64> zawiesPo; // send the head and this many body bytes, then stall
    bool bezKonca = false;          // no Content-Length, and the body (`tresc` repeated) never ends
    QByteArray przekierowanie;      // a Location header (with a 3xx status)
    std::optional<int> bajtCoMs;    // the body trickles: one byte every this many milliseconds

    static OdpowiedzHttp zwykla(const QByteArray &tresc, int status = 200)
    {
        OdpowiedzHttp o;
        o.status = status;
        o.tresc = tresc;
        return o;
    }
    static OdpowiedzHttp ucieta(const QByteArray &tresc, qint64 zapowiedziana)
    {
        OdpowiedzHttp o = zwykla(tresc);
        o.dlugosc = zapowiedziana;
        return o;
    }
    static OdpowiedzHttp zawieszona(const QByteArray &tresc, qint64 po)
    {
        OdpowiedzHttp o = zwykla(tresc);
        o.zawiesPo = po;
        return o;
    }
    static OdpowiedzHttp bezZapowiedzi(const QByteArray &tresc)
    {
        OdpowiedzHttp o = zwykla(tresc);
        o.bezDlugosci = true;
        return o;
    }
    static OdpowiedzHttp nieskonczona(const QByteArray &kawalek)
    {
        OdpowiedzHttp o = zwykla(kawalek);
        o.bezDlugosci = true;
        o.bezKonca = true;
        return o;
    }
    static OdpowiedzHttp przekierowujaca(const QByteArray &dokad, int status = 302)
    {
        OdpowiedzHttp o = zwykla({}, status);
        o.przekierowanie = dokad;
        return o;
    }
    static OdpowiedzHttp powolna(const QByteArray &tresc, int bajtCoMs)
    {
        OdpowiedzHttp o = zwykla(tresc);
        o.bajtCoMs = bajtCoMs;
        return o;
    }
    static OdpowiedzHttp milczaca()
    {
        OdpowiedzHttp o;
        o.bezOdpowiedzi = true;
        return o;
    }
};

class SerwerHttp : public QObject
{
public:
    SerwerHttp()
    {
        serwer.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&serwer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *gniazdo = serwer.nextPendingConnection()) {
                gniazdo->setParent(this);
                QObject::connect(gniazdo, &QTcpSocket::readyRead, this,
                                 [this, gniazdo] { _czytaj(gniazdo); });
            }
        });
    }

    QString adres() const { return QStringLiteral("http://127.0.0.1:%1").arg(serwer.serverPort()); }
    void ustaw(const QString &sciezka, const OdpowiedzHttp &odpowiedz) { trasy.insert(sciezka, odpowiedz); }
    QStringList zapytania; // request targets in arrival order

private:
    void _czytaj(QTcpSocket *gniazdo)
    {
        QByteArray &bufor = bufory[gniazdo];
        bufor += gniazdo->readAll();
        const qsizetype koniec = bufor.indexOf("\r\n\r\n");
        if (koniec < 0)
            return;
        const QList<QByteArray> linia = bufor.left(bufor.indexOf("\r\n")).split(' ');
        bufory.remove(gniazdo);
        QObject::disconnect(gniazdo, &QTcpSocket::readyRead, this, nullptr);
        const QString cel = QString::fromUtf8(linia.value(1));
        zapytania.append(cel);
        const OdpowiedzHttp odpowiedz = trasy.value(cel, OdpowiedzHttp::zwykla("brak", 404));
        if (odpowiedz.bezOdpowiedzi)
            return;
        QByteArray naglowek = "HTTP/1.1 " + QByteArray::number(odpowiedz.status) + " X\r\n";
        if (!odpowiedz.bezDlugosci)
            naglowek +=
                "Content-Length: " + QByteArray::number(odpowiedz.dlugosc.value_or(odpowiedz.tresc.size())) +
                "\r\n";
        if (!odpowiedz.przekierowanie.isEmpty())
            naglowek += "Location: " + odpowiedz.przekierowanie + "\r\n";
        naglowek += "Connection: close\r\n\r\n";
        gniazdo->write(naglowek);
        if (odpowiedz.bezKonca) {
            // Keeps a few pieces in flight and adds one whenever one has gone out, until the
            // client hangs up.
            const QByteArray kawalek = odpowiedz.tresc;
            QObject::connect(gniazdo, &QTcpSocket::bytesWritten, gniazdo, [gniazdo, kawalek] {
                if (gniazdo->bytesToWrite() < 4 * kawalek.size())
                    gniazdo->write(kawalek);
            });
            gniazdo->write(kawalek);
            return;
        }
        if (odpowiedz.bajtCoMs) {
            // Never idle long enough for a pause time-out, never fast enough to finish.
            auto *zegar = new QTimer(gniazdo);
            auto wyslane = std::make_shared<qsizetype>(0);
            const QByteArray tresc = odpowiedz.tresc;
            QObject::connect(zegar, &QTimer::timeout, gniazdo, [gniazdo, tresc, wyslane] {
                if (*wyslane < tresc.size())
                    gniazdo->write(tresc.mid((*wyslane)++, 1));
            });
            zegar->start(*odpowiedz.bajtCoMs);
            return;
        }
        if (odpowiedz.zawiesPo) {
            gniazdo->write(odpowiedz.tresc.left(*odpowiedz.zawiesPo));
            return;
        }
        gniazdo->write(odpowiedz.tresc);
        gniazdo->disconnectFromHost();
    }

    QTcpServer serwer;
    QHash<QString, OdpowiedzHttp> trasy;
    QHash<QTcpSocket *, QByteArray> bufory;
};

} // namespace testy
