/*
 * Draws the pages of a PDF on worker threads and stacks them in a scroll area. pokaz starts
 * _przygotuj, which reads the file and draws the first page; after that _nastepnaStrona draws one
 * page at a time, each finished page starting the next. Widgets and members are touched only on
 * the GUI thread, in the watchers' finished handlers. Each handler compares the pokolenie it
 * captured with the current one and drops its result if _usunObrazy has raised it since. Changes
 * of size or zoom redraw from the bytes kept in memory, without reading the file again.
 */
#include "app/shell/widzety/panel_podgladu.h"

#include "app/pdf_forming/podglad_pdf.h"
#include "app/platforma/platforma.h"
#include "app/services/obraz_strony.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

namespace tkm::widzety {

namespace {

// Bigger files are not read for a preview: the memory a preview may take stays bounded.
constexpr qint64 najwiekszyPlik = 256LL * 1024 * 1024;

// What the reading worker hands to the GUI thread. A null pierwsza means the file cannot be shown,
// and blad may then say why.
struct Przygotowany
{
    // Shared and constant, so page workers can go on reading the bytes after the panel has dropped
    // them.
    std::shared_ptr<const QByteArray> bajty;
    int liczbaStron = 0;
    // A QImage, since it may be made on a worker; the QPixmap is made later on the GUI thread.
    QImage pierwsza;
    QString blad;
};

// Runs on a worker, so it works only on its arguments and must not touch the panel.
Przygotowany _przygotuj(const QString &sciezka, QSize rozmiar)
{
    Przygotowany wynik;
    // A named pipe or a device under a PDF's name is refused before it could block the preview.
    platforma::OdczytPliku plik = platforma::czytajPlik(sciezka, najwiekszyPlik);
    if (!plik.ok()) {
        // The size is asked for again only to choose the message: an ordinary file above the limit
        // is called too large, everything else shows the reader's own error.
        wynik.blad = platforma::stanPliku(sciezka).rozmiar > najwiekszyPlik && !plik.nieZwykly
                         ? QStringLiteral("Plik jest za duży na podgląd.")
                         : QStringLiteral("Nie można odczytać pliku: %1").arg(plik.blad);
        return wynik;
    }
    const QByteArray zrodlo = std::move(plik.bajty);
    // Fields and stamps drawn into the pages; without them the page itself is still worth seeing.
    const std::optional<QByteArray> zPolami = podglad_pdf::polaWTresci(zrodlo);
    wynik.bajty = std::make_shared<const QByteArray>(zPolami ? *zPolami : zrodlo);
    const obraz_strony::ObrazStrony pierwsza = obraz_strony::renderuj(*wynik.bajty, 0, rozmiar);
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
    // Fit to the width or the height; the zoom Ctrl+wheel sets.
    auto *narzedzia = new QHBoxLayout;
    narzedzia->setSpacing(4);
    doSzerokosciPrzycisk = new QToolButton(this);
    doSzerokosciPrzycisk->setObjectName(QStringLiteral("podglad-szerokosc"));
    doSzerokosciPrzycisk->setText(QStringLiteral("Szerokość"));
    doSzerokosciPrzycisk->setToolTip(QStringLiteral("Dopasuj stronę do szerokości panelu"));
    doSzerokosciPrzycisk->setCheckable(true);
    doWysokosciPrzycisk = new QToolButton(this);
    doWysokosciPrzycisk->setObjectName(QStringLiteral("podglad-wysokosc"));
    doWysokosciPrzycisk->setText(QStringLiteral("Wysokość"));
    doWysokosciPrzycisk->setToolTip(QStringLiteral("Dopasuj stronę do wysokości panelu — cała strona naraz"));
    doWysokosciPrzycisk->setCheckable(true);
    procent = new QLabel(this);
    procent->setObjectName(QStringLiteral("podglad-powiekszenie"));
    procent->setToolTip(QStringLiteral("Powiększenie: Ctrl + kółko myszy"));
    procent->setForegroundRole(QPalette::PlaceholderText);
    narzedzia->addWidget(doSzerokosciPrzycisk);
    narzedzia->addWidget(doWysokosciPrzycisk);
    narzedzia->addStretch(1);
    narzedzia->addWidget(procent);
    connect(doSzerokosciPrzycisk, &QToolButton::clicked, this, [this] { dopasujDoWysokosci(false); });
    connect(doWysokosciPrzycisk, &QToolButton::clicked, this, [this] { dopasujDoWysokosci(true); });

    przewijanie = new QScrollArea(this);
    przewijanie->setWidgetResizable(true);
    przewijanie->setFrameShape(QFrame::NoFrame);
    // A scrollbar that comes and goes would change the width the pages are drawn for.
    przewijanie->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    przewijanie->viewport()->installEventFilter(this);
    // Every start() begins the 150 ms anew, so dragging a splitter or turning the wheel leads to
    // one redraw after the last change.
    ponownie.setSingleShot(true);
    ponownie.setInterval(150);
    connect(&ponownie, &QTimer::timeout, this, [this] {
        // Nothing is drawn again if the pane ended up at the size it had before.
        if (rozmiarStrony() != narysowane)
            _narysujPonownie();
    });
    lista = new QWidget(przewijanie);
    ukladListy = new QVBoxLayout(lista);
    ukladListy->setContentsMargins(0, 0, 0, 0);
    ukladListy->setSpacing(8);
    // This stretch stays the last item of the layout: pages are inserted before it and _usunObrazy
    // leaves it in place.
    ukladListy->addStretch(1);
    przewijanie->setWidget(lista);
    uklad->addWidget(tytul);
    uklad->addWidget(stan);
    uklad->addLayout(narzedzia);
    uklad->addWidget(przewijanie, 1);
    tytul->setText(QStringLiteral("Podgląd"));
    stan->setText(QStringLiteral("Zaznacz plik PDF w tabeli, aby zobaczyć jego strony ze stopką."));
    _odswiezPrzyciski();
}

// The watchers are children and go with the panel. A worker still running holds its own path or
// bytes and size, so it does not need the panel to finish.
PanelPodgladu::~PanelPodgladu() = default;

QSize PanelPodgladu::rozmiarStrony() const
{
    // Pixels of the viewport, less a margin that keeps the page's edge off the scrollbar.
    constexpr int bezLimitu = 4000;
    // At least 120 pixels before scaling, so a collapsed pane still gives a box with a positive
    // size. For a viewport 304 wide, zoom 1.25 gives (304 - 4) * 1.25 = 375 pixels by 4000.
    const int w = std::max(120, przewijanie->viewport()->width() - 4);
    const int h = std::max(120, przewijanie->viewport()->height() - 4);
    if (wysokosc)
        return {bezLimitu, std::min(bezLimitu, static_cast<int>(h * skala))};
    return {std::min(bezLimitu, static_cast<int>(w * skala)), bezLimitu};
}

// Choosing a fit also drops the zoom back to 100%. A click is a single event, so the redraw does
// not wait for the timer.
void PanelPodgladu::dopasujDoWysokosci(bool doWysokosci)
{
    wysokosc = doWysokosci;
    skala = 1.0;
    _odswiezPrzyciski();
    if (!plik.isEmpty() && rozmiarStrony() != narysowane)
        _narysujPonownie();
}

void PanelPodgladu::ustawPowiekszenie(double powiekszenie)
{
    // A step up from 4.0 would give 5.0 and is held at 4.0. The label changes at once, the pages
    // only when the timer fires.
    skala = std::clamp(powiekszenie, 0.25, 4.0);
    _odswiezPrzyciski();
    ponownie.start();
}

void PanelPodgladu::_odswiezPrzyciski()
{
    // A click on the button already checked would uncheck it; setting both from wysokosc keeps
    // exactly one checked. setChecked does not emit clicked, so this does not call back into
    // dopasujDoWysokosci.
    doSzerokosciPrzycisk->setChecked(!wysokosc);
    doWysokosciPrzycisk->setChecked(wysokosc);
    procent->setText(QStringLiteral("%1%").arg(qRound(skala * 100)));
}

bool PanelPodgladu::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    // The viewport changes size without the pane when a scrollbar comes or goes.
    if (obiekt == przewijanie->viewport() && zdarzenie->type() == QEvent::Resize && !plik.isEmpty())
        ponownie.start();
    if (obiekt == przewijanie->viewport() && zdarzenie->type() == QEvent::Wheel) {
        const auto *kolko = static_cast<QWheelEvent *>(zdarzenie);
        if (kolko->modifiers() & Qt::ControlModifier) {
            // Zero for a purely horizontal turn: the zoom stays, but the event is still consumed
            // so that Ctrl+wheel does not scroll the pages.
            const int krok = kolko->angleDelta().y();
            if (krok != 0)
                ustawPowiekszenie(skala * (krok > 0 ? 1.25 : 1 / 1.25));
            return true;
        }
    }
    return QWidget::eventFilter(obiekt, zdarzenie);
}

void PanelPodgladu::resizeEvent(QResizeEvent *zdarzenie)
{
    QWidget::resizeEvent(zdarzenie);
    if (!plik.isEmpty())
        ponownie.start();
}

void PanelPodgladu::_usunObrazy()
{
    // Disowns the page being drawn now; without this it would arrive later and be added to the new
    // list as if it were the next page.
    ++pokolenie;
    obrazy.clear();
    while (ukladListy->count() > 1) {
        QLayoutItem *element = ukladListy->takeAt(0);
        delete element->widget();
        delete element;
    }
}

// Forgets the file as well as its pictures. With bajty empty, _narysujPonownie does nothing until
// the next file has been read.
void PanelPodgladu::_wyczysc()
{
    _usunObrazy();
    liczbaStron = 0;
    bajty.reset();
    narysowane = {};
}

void PanelPodgladu::_narysujPonownie()
{
    if (!bajty || liczbaStron < 1)
        return; // still reading the file: the first page's arrival looks at the size again
    // Must come before _nastepnaStrona, which takes the number of pictures as the next page and so
    // starts again from page 0.
    _usunObrazy();
    narysowane = rozmiarStrony();
    _nastepnaStrona();
}

void PanelPodgladu::pokaz(const QString &sciezka)
{
    QString znacznik;
    if (!sciezka.isEmpty()) {
        const platforma::StanPliku info = platforma::stanPliku(sciezka);
        // Size and modification time together, such as 2048@5000, show whether the file was
        // rewritten under the same path.
        znacznik = QString::number(info.rozmiar) + QLatin1Char('@') +
                   QString::number(info.zmieniony.toMSecsSinceEpoch());
    }
    // A file that failed or has no page yet has no pictures, so asking for it again starts a new
    // attempt.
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
    tytul->setText(platforma::nazwaDoPokazania(QFileInfo(sciezka).fileName()));
    stan->setText(QStringLiteral("Wczytuję…"));
    // Taken after _wyczysc has raised it, so this number belongs to the new file.
    const quint64 numer = pokolenie;
    const QSize rozmiar = rozmiarStrony();
    // Remembers the box given to the worker, so a pane resized during reading is noticed when the
    // first page arrives.
    narysowane = rozmiar;
    auto *praca = new QFutureWatcher<Przygotowany>(this);
    connect(praca, &QFutureWatcherBase::finished, this, [this, praca, numer] {
        // Deleted later because the watcher is still emitting the signal that runs this code.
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
        if (rozmiarStrony() != narysowane)
            ponownie.start(); // the pane changed while the file was read
        _nastepnaStrona();
    });
    // Set after connect, so a future that finishes quickly cannot be missed.
    praca->setFuture(QtConcurrent::run([sciezka, rozmiar] { return _przygotuj(sciezka, rozmiar); }));
}

void PanelPodgladu::_nastepnaStrona()
{
    // A file of 25 pages is drawn up to 20 and the status line says so; gotowe follows once obrazy
    // holds 20 entries.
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
    // This copy keeps the bytes alive for the worker even if the panel moves on to another file.
    const std::shared_ptr<const QByteArray> dane = bajty;
    // The box fixed for this pass, not the current one, so all its pages are drawn to the same
    // size.
    const QSize rozmiar = narysowane;
    auto *praca = new QFutureWatcher<obraz_strony::ObrazStrony>(this);
    connect(praca, &QFutureWatcherBase::finished, this, [this, praca, numer, strona] {
        praca->deleteLater();
        if (numer != pokolenie)
            return;
        const obraz_strony::ObrazStrony wynik = praca->result();
        // A failed page is added too, as a null image. Otherwise the count would not advance and
        // the same page would be tried forever.
        obrazy.append(wynik.obraz);
        auto *obraz = new QLabel(lista);
        obraz->setObjectName(QStringLiteral("podglad-strona-%1").arg(strona + 1));
        if (wynik.obraz.isNull())
            obraz->setText(wynik.blad);
        else
            obraz->setPixmap(QPixmap::fromImage(wynik.obraz));
        ukladListy->insertWidget(ukladListy->count() - 1, obraz);
        // Called from the finished handler, so one page is drawn at a time and the calls do not
        // pile up on the stack.
        _nastepnaStrona();
    });
    praca->setFuture(QtConcurrent::run(
        [dane, strona, rozmiar] { return obraz_strony::renderuj(*dane, strona, rozmiar); }));
}

} // namespace tkm::widzety
