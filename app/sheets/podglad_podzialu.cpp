/*
 * Shows how a drawing is cut into printable sheets and lets the user tune the cut before saving.
 * The dialog owns the settings and the fixed number of rows: each setting control goes through
 * _zmien, which stores the change and calls _odswiez, and that plans the sheets and updates
 * controls, texts and preview together. The preview widget combines a MalarzPodzialu, which paints
 * the grid, with a page image rendered in the background, so the grid can appear before the page
 * does. zapytaj runs the dialog and returns the result that the save button stored.
 */
#include "app/sheets/podglad_podzialu.h"

#include "app/services/obraz_strony.h"
#include "app/sheets/odmiana.h"

#include <QButtonGroup>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tkm::podglad_podzialu {

using podzial_a3::FormatArkusza;
using podzial_a3::Orientacja;
using podzial_a3::PlanArkuszy;
using podzial_a3::UstawieniaPodzialu;

namespace {

// Works on its own copy of the colour, so the caller's keeps its alpha. An opacity of 0 is clear,
// 1 is solid.
QColor _krycie(QColor k, double krycie)
{
    k.setAlphaF(static_cast<float>(krycie));
    return k;
}

// Mixes channel by channel: a share of 1 gives a, 0 gives b, and 0.12 gives 12 % of a with 88 % of
// b. The alpha of both is dropped and the result is opaque.
QColor _mieszaj(const QColor &a, const QColor &b, double udzialA)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() * udzialA + b.redF() * (1 - udzialA)),
                            static_cast<float>(a.greenF() * udzialA + b.greenF() * (1 - udzialA)),
                            static_cast<float>(a.blueF() * udzialA + b.blueF() * (1 - udzialA)));
}

// Gives every newly constructed painter a number of its own, starting at 1. The atomic counter
// keeps the numbers distinct even when painters are built on several threads.
quint64 _nowyNumerPlanu()
{
    static std::atomic<quint64> licznik{0};
    return ++licznik;
}

// Slider positions: the overlap in steps of 5 mm (0..100), the scale in steps of 10 % (10..400).
constexpr int krokZakladki = 5;
constexpr int krokSkali = 10;

} // namespace

// --- The painter ----------------------------------------------------------------------------

MalarzPodzialu::MalarzPodzialu(std::optional<PlanArkuszy> plan, QColor podstawowy,
                               QColor powierzchniaNajwyzsza, QColor naPowierzchni)
    : plan(std::move(plan))
    , numerPlanu(_nowyNumerPlanu())
    , podstawowy(podstawowy)
    , powierzchniaNajwyzsza(powierzchniaNajwyzsza)
    , naPowierzchni(naPowierzchni)
{
}

// Plans are compared by number, not by content: a painter constructed anew counts as changed even
// for an equal plan, while a copy keeps its number and counts as the same.
bool MalarzPodzialu::czyOdmalowac(const MalarzPodzialu &stary) const
{
    return numerPlanu != stary.numerPlanu || podstawowy != stary.podstawowy ||
           powierzchniaNajwyzsza != stary.powierzchniaNajwyzsza || naPowierzchni != stary.naPowierzchni;
}

// The room left for the picture: 16 pixels of margin on each side, and at least one pixel each
// way. A 600 x 400 widget gives 568 x 368. It must use the same margin as maluj, or the page would
// be rendered for another size than it is drawn at.
QSize MalarzPodzialu::rozmiarStrony(const QSizeF &rozmiar)
{
    return QSize(static_cast<int>(std::max(1.0, rozmiar.width() - 32)),
                 static_cast<int>(std::max(1.0, rozmiar.height() - 32)));
}

void MalarzPodzialu::maluj(QPainter &p, const QSizeF &rozmiar, const QImage &strona) const
{
    // Without a plan nothing is painted, which leaves the widget's background.
    if (!plan)
        return;
    const double dw = plan->szerokoscRysunkuMm;
    const double dh = plan->wysokoscRysunkuMm;
    // Written as a negated comparison so that NaN is turned away as well as zero and negative
    // sizes.
    if (!(dw > 0) || !(dh > 0))
        return;
    // A scale that is not positive would break the divisions below, so 1 takes its place.
    const double s = plan->skala > 0 ? plan->skala : 1;
    const double aw = std::max(1.0, rozmiar.width() - 32);
    const double ah = std::max(1.0, rozmiar.height() - 32);
    // Lengths here are in millimetres of the drawing, while the white remainder is in millimetres
    // of paper, hence the division by the scale. A 400 mm drawing at scale 2 with 40 mm of white
    // takes up 400 + 20 = 420.
    const double ew = dw + plan->bielXMm / s;
    const double eh = dh + plan->bielYMm / s;
    // Pixels per millimetre of the drawing, taken from the tighter direction so that all of it
    // fits. If the width decides, an 872 pixel widget leaves 840 pixels, and 840 / 420 gives 2.
    const double k = std::min(aw / ew, ah / eh);
    // Centres the drawing together with its white remainder. The drawing starts at the top left of
    // that area, so the white lies to its right and below.
    const QPointF poczatek((rozmiar.width() - ew * k) / 2, (rozmiar.height() - eh * k) / 2);
    const QRectF rysunek(poczatek, QSizeF(dw * k, dh * k));

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    auto prostokat = [&](const podzial_a3::Arkusz &a) {
        return QRectF(poczatek.x() + a.xMm * k, poczatek.y() + a.yMm * k, a.szerokoscMm * k,
                      a.wysokoscMm * k);
    };
    // Painting goes in passes over all sheets: paper, page, overlap bands, then frames and
    // numbers. Neighbouring sheets overlap, so finishing one sheet at a time would let the next
    // one's white paper cover the band of the one before.
    for (const podzial_a3::Arkusz &a : plan->arkusze) {
        if (!(a.szerokoscMm > 0) || !(a.wysokoscMm > 0))
            continue;
        // Sheet positions share the drawing's millimetres and origin, so one factor serves both
        // and the cuts fall on the right spots of the page.
        const QRectF r = prostokat(a);
        p.fillRect(r, Qt::white);
        if (strona.isNull())
            p.fillRect(r.intersected(rysunek), _krycie(powierzchniaNajwyzsza, 0.5));
    }
    if (!strona.isNull()) {
        // The page itself is the drawing; a light tint keeps it apart from the white paper
        // beyond it without hiding where the cuts fall.
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rysunek, strona);
        p.restore();
        p.fillRect(rysunek, _krycie(powierzchniaNajwyzsza, 0.15));
    }

    if (plan->zakladkaMm > 0 && plan->skala > 0) {
        // The overlap is measured on paper, so it is brought to the drawing's millimetres before
        // it becomes pixels: 10 mm at scale 2 is 5 mm of drawing, or 10 pixels at 2 pixels per
        // millimetre.
        const double o = plan->zakladkaMm / s * k;
        QPen kreski(_krycie(podstawowy, 0.6), 1.2);
        // Qt measures dash patterns in pen widths.
        kreski.setDashPattern({5 / 1.2, 4 / 1.2});
        kreski.setCapStyle(Qt::FlatCap);
        // Tints a band and hatches it. Each line leans right by the band's full height, so the
        // first one starts that far left of the band to fill the upper left corner. The clip trims
        // the ends, and the inner save and restore keep it from cutting off what is drawn next.
        auto kreskuj = [&](const QRectF &pas) {
            p.fillRect(pas, _krycie(podstawowy, 0.07));
            p.save();
            p.setClipRect(pas);
            p.setPen(QPen(_krycie(podstawowy, 0.24), 1));
            // 45 degrees rising to the right, 7 pixels apart along a horizontal.
            for (double x = pas.left() - pas.height(); x < pas.right(); x += 7)
                p.drawLine(QPointF(x, pas.bottom()), QPointF(x + pas.height(), pas.top()));
            p.restore();
        };
        for (const podzial_a3::Arkusz &a : plan->arkusze) {
            if (!(a.szerokoscMm > 0) || !(a.wysokoscMm > 0))
                continue;
            const QRectF r = prostokat(a);
            // A band marks the edge where another sheet is glued on, so the last column, where
            // kolumna equals kolumn, has none on its right. Rows follow the same rule at the
            // bottom.
            if (a.kolumna < a.kolumn) {
                // An overlap larger than the sheet is limited to the sheet, so the band does not
                // spill over its left edge.
                const double szer = std::min(o, r.width());
                kreskuj(QRectF(r.right() - szer, r.top(), szer, r.height()));
                p.setPen(kreski);
                p.drawLine(QPointF(r.right() - szer, r.top()), QPointF(r.right() - szer, r.bottom()));
            }
            if (a.wiersz < a.wierszy) {
                const double wys = std::min(o, r.height());
                kreskuj(QRectF(r.left(), r.bottom() - wys, r.width(), wys));
                // Set again for each dashed line, because the pen may have been changed since by
                // the frame or band drawn before; kreskuj restores the pen, but not one set
                // outside it.
                p.setPen(kreski);
                p.drawLine(QPointF(r.left(), r.bottom() - wys), QPointF(r.right(), r.bottom() - wys));
            }
        }
    }

    QFont czcionka = p.font();
    // A fixed pixel size keeps the sheet numbers readable however small the drawing is scaled.
    czcionka.setPixelSize(13);
    czcionka.setWeight(QFont::DemiBold);
    p.setFont(czcionka);
    const QFontMetricsF miary(czcionka);
    for (const podzial_a3::Arkusz &a : plan->arkusze) {
        if (!(a.szerokoscMm > 0) || !(a.wysokoscMm > 0))
            continue;
        const QRectF r = prostokat(a);
        p.setPen(QPen(_krycie(podstawowy, 0.85), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        const QString numer = QString::number(a.numer);
        const QSizeF tekst(miary.horizontalAdvance(numer), miary.height());
        // The plate is 8 pixels wider and 2 taller than the number. The text starts at (8, 5),
        // which is the plate's corner (4, 4) plus half of that, so it sits centred.
        p.fillRect(QRectF(r.topLeft() + QPointF(4, 4), tekst + QSizeF(8, 2)), _krycie(Qt::white, 0.82));
        p.setPen(naPowierzchni);
        p.drawText(QRectF(r.topLeft() + QPointF(8, 5), tekst), Qt::AlignLeft | Qt::AlignTop, numer);
    }

    // The drawing's outline comes last and in a thicker pen, so it stays visible where it
    // coincides with sheet frames.
    p.setPen(QPen(podstawowy, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(rysunek);
    p.restore();
}

PodgladPodzialu::PodgladPodzialu(QWidget *rodzic)
    : QWidget(rodzic)
    , malarz(std::nullopt, {}, {}, {})
{
    setObjectName(QStringLiteral("podglad-siatka"));
    zwloka.setSingleShot(true);
    // Every resize step restarts this single-shot timer, so the page is rendered again only once
    // the size has held for 150 ms.
    zwloka.setInterval(150);
    connect(&zwloka, &QTimer::timeout, this, &PodgladPodzialu::_renderuj);
}

PodgladPodzialu::~PodgladPodzialu()
{
    // A render still running finishes on its worker; its result goes nowhere.
    if (praca)
        praca->disconnect(this);
}

// The old picture and its size must be cleared before rendering: _renderuj skips a size it has
// already asked for, so another file at an unchanged widget size would otherwise not be rendered.
// The same path again changes nothing.
void PodgladPodzialu::ustawPlik(const QString &nowa)
{
    if (nowa == sciezka)
        return;
    sciezka = nowa;
    strona = QImage();
    rozmiarObrazu = QSize();
    update();
    _renderuj();
}

void PodgladPodzialu::resizeEvent(QResizeEvent *zdarzenie)
{
    QWidget::resizeEvent(zdarzenie);
    // Small changes that leave the picture size as it was need no new render.
    if (sciezka.isEmpty() || MalarzPodzialu::rozmiarStrony(size()) == rozmiarObrazu)
        return;
    // The first picture comes at once; later ones when a resize in progress settles.
    if (rozmiarObrazu.isValid())
        zwloka.start();
    else
        _renderuj();
}

void PodgladPodzialu::_renderuj()
{
    // A hidden widget has no use for a picture yet; paintEvent asks again once it is shown.
    if (sciezka.isEmpty() || !isVisible())
        return;
    const QSize cel = MalarzPodzialu::rozmiarStrony(size());
    // A widget not laid out yet would get a picture of a few pixels.
    if (cel == rozmiarObrazu || cel.width() < 16 || cel.height() < 16)
        return;
    // Recorded when the render is requested, not when it ends, so resize and paint events that
    // arrive meanwhile do not ask for the same picture again. It stays in logical pixels, like the
    // sizes it is compared with.
    rozmiarObrazu = cel;
    // Each request gets a number that its handler captures, so a finish that belongs to an earlier
    // request can be told apart.
    const quint64 numer = ++pokolenie;
    if (!praca)
        praca = new QFutureWatcher<obraz_strony::ObrazStrony>(this);
    // The watcher is reused, so the previous request's handler is removed first; otherwise every
    // new request would add one more.
    praca->disconnect(this);
    connect(praca, &QFutureWatcherBase::finished, this, [this, numer] {
        if (numer != pokolenie)
            return;
        strona = praca->result().obraz;
        update();
        Q_EMIT narysowanoStrone();
    });
    // Set after connecting, so that a render that ends quickly is not missed. The size is
    // multiplied by the screen's pixel ratio to stay sharp: 568 logical pixels become 1136 at
    // ratio 2.
    praca->setFuture(obraz_strony::renderujWTle(sciezka, 0, cel * devicePixelRatioF()));
}

void PodgladPodzialu::ustawPlan(const std::optional<PlanArkuszy> &plan)
{
    // The painter's colours are read from the palette here, so they are those of the moment the
    // plan was set. The tint is 12 % of the text colour in the base colour, which suits light and
    // dark palettes alike.
    const QPalette &paleta = palette();
    MalarzPodzialu nowy(plan, paleta.color(QPalette::Highlight),
                        _mieszaj(paleta.color(QPalette::Text), paleta.color(QPalette::Base), 0.12),
                        paleta.color(QPalette::Text));
    // Compared before the move, while both the old and the new painter are still whole.
    const bool zmiana = nowy.czyOdmalowac(malarz);
    malarz = std::move(nowy);
    if (zmiana)
        update();
}

void PodgladPodzialu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    malarz.maluj(p, size(), strona);
    // Covers a file set while the widget was hidden, when _renderuj turned back. The call is put
    // off to the event loop so that it does not run inside painting; if several paints queue it,
    // the later calls find the size already recorded and return.
    if (!sciezka.isEmpty() && !rozmiarObrazu.isValid())
        QTimer::singleShot(0, this, &PodgladPodzialu::_renderuj);
}

// --- The dialog -----------------------------------------------------------------------------

OknoPodgladuPodzialu::OknoPodgladuPodzialu(const QString &nazwa, const std::optional<pdf_info::InfoPdf> &info,
                                           int liczbaStron, bool rozneFormaty, QWidget *rodzic)
    : QDialog(rodzic)
    , nazwa(nazwa)
    , info(info)
    , liczbaStron(liczbaStron)
    , rozneFormaty(rozneFormaty)
{
    setObjectName(QStringLiteral("podglad-podzialu"));
    setWindowTitle(QStringLiteral("Podgląd podziału"));
    // The smallest content size plus the margins that resizeEvent leaves around it.
    setMinimumSize(360 + 96, 320 + 140);

    // Holds all the controls and is placed by resizeEvent, as the dialog itself has no layout.
    tresc = new QWidget(this);
    auto *uklad = new QVBoxLayout(tresc);
    uklad->setContentsMargins(0, 0, 0, 0);

    auto *naglowek = new QHBoxLayout;
    auto *tytul = new QLabel(QStringLiteral("Podgląd podziału"), tresc);
    QFont duza = tytul->font();
    duza.setPointSizeF(duza.pointSizeF() * 1.3);
    duza.setBold(true);
    tytul->setFont(duza);
    auto *plik = new QLabel(tresc);
    plik->setObjectName(QStringLiteral("podglad-nazwa"));
    QFont mala = plik->font();
    mala.setPointSizeF(mala.pointSizeF() * 0.85);
    plik->setFont(mala);
    // A long file name is cut to 480 pixels with an ellipsis; the tooltip keeps it whole.
    plik->setText(QFontMetrics(mala).elidedText(nazwa, Qt::ElideRight, 480));
    plik->setToolTip(nazwa);
    naglowek->addWidget(tytul);
    naglowek->addSpacing(12);
    naglowek->addWidget(plik, 1, Qt::AlignBottom);
    uklad->addLayout(naglowek);

    auto *ustawieniaPasek = new QHBoxLayout;
    ustawieniaPasek->addWidget(
        _grupa("podglad-format", {}, {QStringLiteral("A4"), QStringLiteral("A3")}, grupaFormatu));
    ustawieniaPasek->addWidget(_grupa(
        "podglad-orientacja", QStringLiteral("Układ"),
        {QStringLiteral("Auto"), QStringLiteral("Poziomo"), QStringLiteral("Pionowo")}, grupaOrientacji));
    ustawieniaPasek->addWidget(_grupa("podglad-rzedy", QStringLiteral("Rzędy"),
                                      {QStringLiteral("Auto"), QStringLiteral("1"), QStringLiteral("2"),
                                       QStringLiteral("3"), QStringLiteral("4")},
                                      grupaRzedow));
    ustawieniaPasek->addStretch(1);
    uklad->addLayout(ustawieniaPasek);

    // Button ids are positions in the text lists above, so changing a list's order means changing
    // these handlers and _odswiez. idClicked comes from the user's clicks and not from setChecked,
    // so _odswiez can check buttons without setting off a new change.
    connect(grupaFormatu, &QButtonGroup::idClicked, this, [this](int id) {
        _zmien(_ustawienia.kopiuj({.format = id == 1 ? FormatArkusza::a3 : FormatArkusza::a4}));
    });
    connect(grupaOrientacji, &QButtonGroup::idClicked, this, [this](int id) {
        const Orientacja o = id == 1   ? Orientacja::poziom
                             : id == 2 ? Orientacja::pion
                                       : Orientacja::automatyczna;
        _zmien(_ustawienia.kopiuj({.orientacja = o}));
    });
    // Here the id is the number of rows itself, with 0 for automatic.
    connect(grupaRzedow, &QButtonGroup::idClicked, this, [this](int id) { _zmien(_ustawienia, id); });

    // Builds one row of icon, slider and value label. The slider and label are handed back through
    // the reference parameters, and the handler inside copies those pointers, so it must be
    // connected after both are created.
    auto suwak = [this](const char *klucz, QStyle::StandardPixmap ikona, int od, int doWartosci, QSlider *&s,
                        QLabel *&etykieta) {
        auto *pole = new QWidget(tresc);
        auto *l = new QHBoxLayout(pole);
        l->setContentsMargins(0, 0, 0, 0);
        auto *obrazek = new QLabel(pole);
        obrazek->setPixmap(style()->standardIcon(ikona).pixmap(18, 18));
        s = new QSlider(Qt::Horizontal, pole);
        s->setObjectName(QString::fromLatin1(klucz));
        s->setRange(od, doWartosci);
        s->setPageStep(1);
        etykieta = new QLabel(pole);
        etykieta->setObjectName(QString::fromLatin1(klucz) + QStringLiteral("-etykieta"));
        etykieta->setMinimumWidth(130);
        l->addWidget(obrazek);
        l->addWidget(s, 1);
        l->addWidget(etykieta);
        // While dragging, the value rides on the slider as well.
        connect(s, &QSlider::sliderMoved, this, [s, etykieta] {
            QToolTip::showText(s->mapToGlobal(QPoint(s->width() / 2, -s->height())), etykieta->text(), s);
        });
        return pole;
    };
    auto *suwaki = new QHBoxLayout;
    // The range is in positions, not millimetres: 100 / 5 gives 0..20, and for the scale 400 / 10
    // gives 1..40.
    suwaki->addWidget(suwak("podglad-zakladka", QStyle::SP_ArrowRight, 0, 100 / krokZakladki, suwakZakladki,
                            etykietaZakladki));
    suwaki->addWidget(suwak("podglad-skala", QStyle::SP_FileDialogDetailedView, 1, 400 / krokSkali,
                            suwakSkali, etykietaSkali));
    uklad->addLayout(suwaki);
    // Connected only after the sliders have their ranges: setting 1..40 moves the scale slider off
    // 0 and emits valueChanged, which would call _odswiez before the labels and the preview exist.
    connect(suwakZakladki, &QSlider::valueChanged, this, [this](int v) {
        _zmien(_ustawienia.kopiuj({.zakladkaMm = static_cast<double>(v * krokZakladki)}));
    });
    // Moving the scale by hand ends the rows mode.
    connect(suwakSkali, &QSlider::valueChanged, this,
            [this](int v) { _zmien(_ustawienia.kopiuj({.skala = v * krokSkali / 100.0}), 0); });

    auto *pasekOpisu = new QWidget(tresc);
    pasekOpisu->setObjectName(QStringLiteral("podglad-opis"));
    auto *lo = new QVBoxLayout(pasekOpisu);
    lo->setContentsMargins(0, 4, 0, 4);
    opis = new QLabel(pasekOpisu);
    opis->setObjectName(QStringLiteral("podglad-opis-siatki"));
    szczegoly = new QLabel(pasekOpisu);
    szczegoly->setObjectName(QStringLiteral("podglad-opis-szczegoly"));
    szczegoly->setWordWrap(true);
    lo->addWidget(opis);
    lo->addWidget(szczegoly);
    uklad->addWidget(pasekOpisu);

    // The order of the pages matters: _odswiez switches by index, 0 for the preview and 1 for the
    // message.
    obszar = new QStackedWidget(tresc);
    auto *ramka = new QFrame(obszar);
    ramka->setObjectName(QStringLiteral("podglad-ramka"));
    // Selecting by object name keeps the border off the widgets inside the frame.
    ramka->setStyleSheet(
        QStringLiteral("#podglad-ramka { border: 1px solid palette(mid); border-radius: 8px; }"));
    auto *lr = new QVBoxLayout(ramka);
    lr->setContentsMargins(1, 1, 1, 1);
    podglad = new PodgladPodzialu(ramka);
    podglad->setMinimumSize(1, 1);
    podglad->setMaximumSize(4000, 4000);
    lr->addWidget(podglad);
    obszar->addWidget(ramka);
    auto *bez = new QWidget(obszar);
    bez->setObjectName(QStringLiteral("podglad-brak-planu"));
    auto *lb = new QVBoxLayout(bez);
    auto *ikonaBledu = new QLabel(bez);
    ikonaBledu->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(40, 40));
    ikonaBledu->setAlignment(Qt::AlignCenter);
    brakPlanu = new QLabel(bez);
    brakPlanu->setObjectName(QStringLiteral("podglad-brak-planu-tekst"));
    brakPlanu->setAlignment(Qt::AlignCenter);
    brakPlanu->setWordWrap(true);
    lb->addStretch(1);
    lb->addWidget(ikonaBledu);
    lb->addWidget(brakPlanu);
    lb->addStretch(1);
    obszar->addWidget(bez);
    uklad->addWidget(obszar, 1);

    auto *legenda = new QLabel(
        QStringLiteral(
            "Numer na arkuszu = kolejność czytania (wierszami). Kreskowany pas = zakładka do sklejenia. "
            "„Rzędy” dopasowuje skalę tak, żeby na wysokość wyszło dokładnie tyle arkuszy, bez białego pasa "
            "na "
            "dole. Zapis tworzy wielostronicowy PDF obok rysunku, w tych ustawieniach, które widać na "
            "siatce."),
        tresc);
    legenda->setObjectName(QStringLiteral("podglad-legenda"));
    legenda->setWordWrap(true);
    uklad->addWidget(legenda);

    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    auto *zamknij = new QPushButton(QStringLiteral("Zamknij"), tresc);
    zamknij->setObjectName(QStringLiteral("podglad-zamknij"));
    zapisz = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton),
                             QStringLiteral("Zapisz wielostronicowy PDF"), tresc);
    zapisz->setObjectName(QStringLiteral("podglad-zapisz"));
    zapisz->setDefault(true);
    przyciski->addWidget(zamknij);
    przyciski->addWidget(zapisz);
    uklad->addLayout(przyciski);
    connect(zamknij, &QPushButton::clicked, this, [this] {
        wynikOkna.reset();
        reject();
    });
    connect(zapisz, &QPushButton::clicked, this, [this] {
        // Nothing is stored or closed without a plan, the same condition by which _odswiez
        // disables the button.
        if (!_plan())
            return;
        // Stored before the dialog closes, because zapytaj reads it as soon as exec returns.
        wynikOkna = WynikPodgladuPodzialu{_wynik(), true};
        accept();
    });

    resize(976, 760);
    // Comes last, since it touches widgets created throughout the constructor.
    _odswiez();
}

// Builds a row of mutually exclusive buttons and returns its container; the button group comes
// back through grupa and is owned by that container. An empty label text leaves the label out.
QWidget *OknoPodgladuPodzialu::_grupa(const char *klucz, const QString &etykieta, const QStringList &teksty,
                                      QButtonGroup *&grupa)
{
    auto *pole = new QWidget(tresc);
    pole->setObjectName(QString::fromLatin1(klucz));
    auto *l = new QHBoxLayout(pole);
    l->setContentsMargins(0, 0, 8, 0);
    l->setSpacing(0);
    if (!etykieta.isEmpty()) {
        l->addWidget(new QLabel(etykieta, pole));
        l->addSpacing(6);
    }
    grupa = new QButtonGroup(pole);
    grupa->setExclusive(true);
    for (int i = 0; i < teksty.size(); ++i) {
        auto *b = new QPushButton(teksty[i], pole);
        b->setObjectName(QString::fromLatin1(klucz) + QLatin1Char('-') + QString::number(i));
        b->setCheckable(true);
        // Otherwise a focused choice button would take over the Enter key from the save button.
        b->setAutoDefault(false);
        grupa->addButton(b, i);
        l->addWidget(b);
    }
    return pole;
}

// Computed from the current settings on each call and not cached, so the preview and the saved
// result come from the same inputs.
std::optional<PlanArkuszy> OknoPodgladuPodzialu::_plan() const
{
    return planStrony(info, _ustawienia, rzedyStale);
}

UstawieniaPodzialu OknoPodgladuPodzialu::_wynik() const
{
    const auto plan = _plan();
    // With no plan there is no computed scale to carry over, so the settings go back as they are.
    if (!plan)
        return _ustawienia;
    // A scale computed for a number of rows is carried along, and so is the orientation the
    // rows were planned in: left on "auto", the writer would choose again for that scale and
    // could save other sheets than the preview showed.
    if (rzedyStale > 0)
        return _ustawienia.kopiuj({.orientacja = plan->orientacja, .skala = plan->skala});
    return _ustawienia.kopiuj({.skala = plan->skala});
}

// The single way in for changes. An absent rzedy keeps the current number of rows, a value
// replaces it, and the scale slider passes 0 to leave the rows mode.
void OknoPodgladuPodzialu::_zmien(const UstawieniaPodzialu &ustawienia, std::optional<int> rzedy)
{
    _ustawienia = ustawienia;
    if (rzedy)
        rzedyStale = *rzedy;
    _odswiez();
}

void OknoPodgladuPodzialu::_odswiez()
{
    const std::optional<PlanArkuszy> plan = _plan();

    grupaFormatu->button(_ustawienia.format == FormatArkusza::a3 ? 1 : 0)->setChecked(true);
    grupaOrientacji
        ->button(_ustawienia.orientacja == Orientacja::poziom ? 1
                 : _ustawienia.orientacja == Orientacja::pion ? 2
                                                              : 0)
        ->setChecked(true);
    // Limited to the ids that exist, so the lookup finds a button for any number of rows.
    if (QAbstractButton *b = grupaRzedow->button(std::clamp(rzedyStale, 0, 4)))
        b->setChecked(true);

    {
        // Without the blocker, setValue would report back as a user's change and overwrite the
        // setting with the slider's rounded value: an overlap of 12 mm sits at position 2 and
        // would become 10 mm.
        const QSignalBlocker blokada(suwakZakladki);
        suwakZakladki->setValue(static_cast<int>(std::lround(_ustawienia.zakladkaMm / krokZakladki)));
    }
    etykietaZakladki->setText(QStringLiteral("Zakładka %1 mm").arg(std::llround(_ustawienia.zakladkaMm)));
    // In the rows mode the scale comes out of the plan, so the slider and label show that one and
    // not the stored setting.
    const double skala = rzedyStale > 0 && plan ? plan->skala : _ustawienia.skala;
    {
        // Here a reported change would also pass 0 rows and end the rows mode. The slider shows
        // only the nearest step: a scale of 0.73 sits at position 7, while the label says 73 %.
        const QSignalBlocker blokada(suwakSkali);
        // Out-of-range values (a rows scale) sit at the nearest end.
        suwakSkali->setValue(static_cast<int>(std::clamp<long long>(
            std::llround(skala * 100 / krokSkali), suwakSkali->minimum(), suwakSkali->maximum())));
    }
    QString etykietaS = QStringLiteral("Skala %1%").arg(std::llround(skala * 100));
    if (rzedyStale > 0)
        etykietaS += QStringLiteral(" (rzędy)");
    etykietaSkali->setText(etykietaS);

    // The page size is known when the facts are usable; then only the settings can be at fault.
    const bool rozmiarZnany = info && info->strony >= 1 && info->szerokosc > 0 && info->wysokosc > 0;
    if (plan) {
        // The label is shared by both outcomes, so each branch sets the weight explicitly instead
        // of relying on the previous state.
        QFont gruba = opis->font();
        gruba.setBold(true);
        opis->setFont(gruba);
        opis->setText(opisSiatki(*plan));
        szczegoly->setText(szczegolySiatki(*plan, rozneFormaty, liczbaStron));
        szczegoly->show();
        obszar->setCurrentIndex(0);
    } else {
        QFont zwykla = opis->font();
        zwykla.setBold(false);
        opis->setFont(zwykla);
        opis->setText(rozmiarZnany ? QStringLiteral("Siatka: te ustawienia nie mieszczą się na arkuszu")
                                   : QStringLiteral("Siatka: brak odczytu rozmiaru strony — odśwież listę"));
        szczegoly->clear();
        szczegoly->hide();
        brakPlanu->setText(
            rozmiarZnany
                ? QStringLiteral(
                      "Te ustawienia nie mieszczą się na arkuszu. Zmniejsz zakładkę albo powiększ format.")
                : QStringLiteral("Brak odczytu rozmiaru strony — odśwież listę plików."));
        obszar->setCurrentIndex(1);
    }
    // Passed on even when empty, so that the preview does not keep a grid the settings no longer
    // give.
    podglad->ustawPlan(plan);
    zapisz->setEnabled(plan.has_value());
}

void OknoPodgladuPodzialu::ustawPlik(const QString &sciezka)
{
    podglad->ustawPlik(sciezka);
}

void OknoPodgladuPodzialu::resizeEvent(QResizeEvent *zdarzenie)
{
    QDialog::resizeEvent(zdarzenie);
    // The content follows the window within limits and is centred in what remains. The opening
    // size of 976 x 760 gives exactly the upper limits, 880 x 620; a larger window only adds
    // margin.
    const int w = std::clamp(width() - 96, 360, 880);
    const int h = std::clamp(height() - 140, 320, 620);
    tresc->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

std::optional<WynikPodgladuPodzialu> zapytaj(QWidget *rodzic, const QString &nazwa,
                                             const std::optional<pdf_info::InfoPdf> &info, int liczbaStron,
                                             bool rozneFormaty, const QString &sciezka)
{
    // The dialog lives on the stack for the length of the call. exec runs its own event loop, so
    // the page render can finish and appear while the dialog is open, and the result is read
    // before the dialog is destroyed.
    OknoPodgladuPodzialu okno(nazwa, info, liczbaStron, rozneFormaty, rodzic);
    okno.ustawPlik(sciezka);
    okno.exec();
    return okno.wynik();
}

} // namespace tkm::podglad_podzialu
