#include "app/services/druk.h"

#include "app/services/platforma_uslugi.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace tkm::druk {

namespace {

// PowerShell closes a single-quoted string at the typographic single quotes too, so a file
// named with ’ would end the string early; each of them is escaped by doubling, like '.
bool cudzyslowPojedynczy(QChar znak)
{
    switch (znak.unicode()) {
    case u'\'':
    case u'\u2018': // ‘
    case u'\u2019': // ’
    case u'\u201A': // ‚
    case u'\u201B': // ‛
        return true;
    }
    return false;
}

} // namespace

QString skryptDruku(const QString &sciezka)
{
    QString cytat;
    cytat.reserve(sciezka.size() + 8);
    for (const QChar znak : sciezka) {
        if (cudzyslowPojedynczy(znak))
            cytat += znak;
        cytat += znak;
    }
    return QStringLiteral("Start-Process -FilePath '%1' -Verb Print -ErrorAction Stop").arg(cytat);
}

void drukujPlik(const QString &sciezka, QObject *kontekst, std::function<void(std::optional<QString>)> gotowe)
{
    const auto odpowiedz = [kontekst, gotowe](std::optional<QString> wynik) {
        QMetaObject::invokeMethod(
            kontekst, [gotowe, wynik] { gotowe(wynik); }, Qt::QueuedConnection);
    };
    if (!QFileInfo(sciezka).isFile()) {
        odpowiedz(QStringLiteral("Nie ma czego drukować — plik zniknął: %1").arg(sciezka));
        return;
    }

    const platforma::Polecenie polecenie = platforma::polecenieDruku(sciezka);
    if (QStandardPaths::findExecutable(polecenie.program).isEmpty()) {
        odpowiedz(polecenie.brakProgramu);
        return;
    }
    // The process is not the caller's child: a printout already handed over is not cut short
    // when the screen closes; it only reports to nobody.
    auto *proces = new QProcess;
    proces->setProgram(polecenie.program);
    proces->setArguments(polecenie.argumenty);
    proces->setStandardInputFile(QProcess::nullDevice());
    proces->setStandardOutputFile(QProcess::nullDevice());
    QObject::connect(proces, &QProcess::finished, proces, &QObject::deleteLater);
    QObject::connect(proces, &QProcess::errorOccurred, proces, [proces](QProcess::ProcessError blad) {
        if (blad == QProcess::FailedToStart)
            proces->deleteLater();
    });

    QObject::connect(
        proces, &QProcess::errorOccurred, kontekst, [proces, gotowe](QProcess::ProcessError blad) {
            // Any other error is followed by `finished`, which reports it.
            if (blad == QProcess::FailedToStart)
                gotowe(
                    QStringLiteral("Nie udało się wydrukować: nie można uruchomić programu drukującego (%1)")
                        .arg(proces->program()));
        });
    QObject::connect(
        proces, &QProcess::finished, kontekst, [proces, gotowe](int kod, QProcess::ExitStatus stan) {
            const QString bledy = QString::fromLocal8Bit(proces->readAllStandardError()).trimmed();
            if (kod == 0 && stan == QProcess::NormalExit) {
                gotowe(std::nullopt);
                return;
            }
            if (!bledy.isEmpty()) {
                const QString pierwsza = bledy.section(QLatin1Char('\n'), 0, 0).trimmed();
                gotowe(QStringLiteral("Nie udało się wydrukować: %1").arg(pierwsza));
                return;
            }
            gotowe(QStringLiteral("Drukarka nie przyjęła pliku (kod %1).").arg(kod));
        });
    proces->start();
}

} // namespace tkm::druk
