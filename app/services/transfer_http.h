#pragma once

#include "app/services/aktualizacja.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// One HTTP GET for the update check and the downloads. The network client lives in its own
// library (app_services_siec) that only the window links: `tkm` never talks to the network,
// so it does not load the network stack and its TLS, Kerberos and proxy libraries at start.
namespace tkm::aktualizacja {

// Installs the network client for the update check and the downloads of aktualizacja.h;
// until then each of them fails at once, as without a connection. The window calls it at
// start.
void wlaczSiec();

} // namespace tkm::aktualizacja

namespace tkm::aktualizacja::detail {

// How a transfer ended.
struct KoniecTransferu
{
    bool ok = false;
    int status = 0;         // the HTTP status, 0 without an answer
    bool odrzucona = false; // a piece was refused (too large, a write failed, too slow)
    bool zaWolno = false;   // the minimum rate was not kept
};

struct ZadanieHttp
{
    QString adres;
    CzasyOczekiwania czasy;
    // The body is taken as it comes (no compression negotiated), so that its length can be
    // compared with the announced one.
    bool bezKompresji = false;
    // For a download a pause between pieces restarts the body time-out; for the manifest the
    // whole body must come within it.
    bool przerwaMiedzyKawalkami = false;
    // Every piece of a 200 response's body, with the announced length (none when the server
    // announced none); false refuses the rest.
    std::function<bool(std::optional<qint64> dlugosc, const QByteArray &bajty)> kawalek;
    // The outcome, once.
    std::function<void(const KoniecTransferu &koniec)> koniec;
};

// Starts the transfer, owned by `kontekst`: when that goes, the transfer is aborted and no
// callback runs. Returns the transfer's object, a parent for what must die with it. Without
// the network installed (`wlaczSiec`) the transfer fails on the next turn of the event loop,
// as without a connection.
QObject *uruchomHttp(ZadanieHttp zadanie, QObject *kontekst);

using UruchomHttp = QObject *(*)(ZadanieHttp zadanie, QObject *kontekst);
void ustawHttp(UruchomHttp uruchom);

} // namespace tkm::aktualizacja::detail
