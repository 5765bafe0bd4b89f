#include "app/shell/widzety/panel_podgladu.h"

#include "app/pdf_forming/podglad_pdf.h"
#include "app/platforma/tozsamosc_pliku.h"
#include "app/services/obraz_strony.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace tkm::widzety {

namespace {

// Bigger files are not read for a preview: the memory a preview may take stays bounded.
constexpr qint64 najwiekszyPlik = 256LL * 1024 * 1024;

struct Przygotowany
{
    std::shared_ptr<const QByteArray> bajty;
    int liczbaStron = 0;
    QImage pierwsza;
    QString blad;
};

Przygotowany _przygotuj(const QString &sciezka, int szerokosc)
{
    Przygotowany wynik;
    // A named pipe or a device under a PDF's name is refused before it could block the preview.
    platforma::OdczytPliku plik = platforma::czytajPlik(sciezka, najwiekszyPlik);
    if (!plik.ok()) {
        wynik.blad = QFileInfo(sciezka).size() > najwiekszyPlik && !plik.nieZwykly
                         ? QStringLiteral("Plik jest za duży na podgląd.")
                         : QStringLiteral("Nie można odczytać pliku: %1").arg(plik.blad);
        return wynik;
    }
    const QByteArray zrodlo = std::move(plik.bajty);
    // Fields and stamps drawn into the pages; without them the page itself is still worth seeing.
    const std::optional<QByteArray> zPolami = podglad_pdf::polaWTresci(zrodlo);
    wynik.bajty = std::make_shared<const QByteArray>(zPolami ? *zPolami : zrodlo);
    const obraz_strony::ObrazStrony pierwsza =
        obraz_strony::renderuj(*wynik.bajty, 0, QSize(szerokosc, szerokosc * 4));
    wynik.liczbaStron = pierwsza.liczbaStron;
    wynik.pierwsza = pierwsza.obraz;
    wynik.blad = pierwsza.blad;
    return wynik;
}

} // namespace

PanelPodgladu::PanelPodgladu(QWidget *rodzic)
    : QWidget(rodzic)
{
    setObjectName(QStringLiteral("panel-podgladu"));
    setMinimumWidth(220);
    auto *uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(8, 8, 8, 8);
    uklad->setSpacing(6);
    tytul = new QLabel(this);
    tytul->setObjectName(QStringLiteral("podglad-tytul"));
    QFont gruba = tytul->font();
    gruba.setWeight(QFont::DemiBold);
    tytul->setFont(gruba);
    tytul->setWordWrap(true);
    stan = new QLabel(this);
    stan->setObjectName(QStringLiteral("podglad-stan"));
    stan->setWordWrap(true);
    stan->setForegroundRole(QPalette::PlaceholderText);
    przewijanie = new QScrollArea(this);
    przewijanie->setWidgetResizable(true);
    przewijanie->setFrameShape(QFrame::NoFrame);
    lista = new QWidget(przewijanie);
    ukladListy = new QVBoxLayout(lista);
    ukladListy->setContentsMargins(0, 0, 0, 0);
    ukladListy->setSpacing(8);
    ukladListy->addStretch(1);
    przewijanie->setWidget(lista);
    uklad->addWidget(tytul);
    uklad->addWidget(stan);
    uklad->addWidget(przewijanie, 1);
    tytul->setText(QStringLiteral("Podgląd"));
    stan->setText(QStringLiteral("Zaznacz plik PDF w tabeli, aby zobaczyć jego strony ze stopką."));
}

PanelPodgladu::~PanelPodgladu() = default;

int PanelPodgladu::_szerokoscStrony() const
{
    return std::max(120, przewijanie->viewport()->width() - 4);
}

void PanelPodgladu::_wyczysc()
{
    ++pokolenie;
    obrazy.clear();
    liczbaStron = 0;
    bajty.reset();
    while (ukladListy->count() > 1) {
        QLayoutItem *element = ukladListy->takeAt(0);
        delete element->widget();
        delete element;
    }
}

void PanelPodgladu::pokaz(const QString &sciezka)
{
    QString znacznik;
    if (!sciezka.isEmpty()) {
        const QFileInfo info(sciezka);
        znacznik = QString::number(info.size()) + QLatin1Char('@') +
                   QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    if (sciezka == plik && znacznik == znacznikPliku && !obrazy.isEmpty())
        return;
    if (sciezka == plik && sciezka.isEmpty())
        return;
    _wyczysc();
    plik = sciezka;
    znacznikPliku = znacznik;
    if (sciezka.isEmpty()) {
        tytul->setText(QStringLiteral("Podgląd"));
        stan->setText(QStringLiteral("Zaznacz plik PDF w tabeli, aby zobaczyć jego strony ze stopką."));
        Q_EMIT gotowe();
        return;
    }
    tytul->setText(QFileInfo(sciezka).fileName());
    stan->setText(QStringLiteral("Wczytuję…"));
    const quint64 numer = pokolenie;
    const int szerokosc = _szerokoscStrony();
    auto *praca = new QFutureWatcher<Przygotowany>(this);
    connect(praca, &QFutureWatcherBase::finished, this, [this, praca, numer] {
        praca->deleteLater();
        if (numer != pokolenie)
            return;
        const Przygotowany p = praca->result();
        if (p.pierwsza.isNull()) {
            stan->setText(p.blad.isEmpty() ? QStringLiteral("Nie udało się pokazać pliku.") : p.blad);
            Q_EMIT gotowe();
            return;
        }
        bajty = p.bajty;
        liczbaStron = p.liczbaStron;
        obrazy.append(p.pierwsza);
        auto *obraz = new QLabel(lista);
        obraz->setObjectName(QStringLiteral("podglad-strona-1"));
        obraz->setPixmap(QPixmap::fromImage(p.pierwsza));
        ukladListy->insertWidget(ukladListy->count() - 1, obraz);
        _nastepnaStrona();
    });
    praca->setFuture(QtConcurrent::run([sciezka, szerokosc] { return _przygotuj(sciezka, szerokosc); }));
}

void PanelPodgladu::_nastepnaStrona()
{
    const int rysowane = std::min(liczbaStron, najwiecejStron);
    QString opis =
        liczbaStron == 1 ? QStringLiteral("1 strona") : QStringLiteral("Stron: %1").arg(liczbaStron);
    if (liczbaStron > najwiecejStron)
        opis += QStringLiteral(" — podgląd pokazuje pierwsze %1").arg(najwiecejStron);
    stan->setText(opis);
    const int strona = static_cast<int>(obrazy.size());
    if (strona >= rysowane) {
        Q_EMIT gotowe();
        return;
    }
    const quint64 numer = pokolenie;
    const std::shared_ptr<const QByteArray> dane = bajty;
    const int szerokosc = _szerokoscStrony();
    auto *praca = new QFutureWatcher<obraz_strony::ObrazStrony>(this);
    connect(praca, &QFutureWatcherBase::finished, this, [this, praca, numer, strona] {
        praca->deleteLater();
        if (numer != pokolenie)
            return;
        const obraz_strony::ObrazStrony wynik = praca->result();
        obrazy.append(wynik.obraz);
        auto *obraz = new QLabel(lista);
        obraz->setObjectName(QStringLiteral("podglad-strona-%1").arg(strona + 1));
        if (wynik.obraz.isNull())
            obraz->setText(wynik.blad);
        else
            obraz->setPixmap(QPixmap::fromImage(wynik.obraz));
        ukladListy->insertWidget(ukladListy->count() - 1, obraz);
        _nastepnaStrona();
    });
    praca->setFuture(QtConcurrent::run([dane, strona, szerokosc] {
        return obraz_strony::renderuj(*dane, strona, QSize(szerokosc, szerokosc * 4));
    }));
}

} // namespace tkm::widzety
