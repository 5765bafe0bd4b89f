/*
 * Builds the report dialog entirely in its constructor: a title row, a scrolling text label and
 * one button for each action text. The size is worked out last, because it depends on the size
 * hints of the filled layout and on the screen. After that the only code that runs is the click
 * handlers, which end the dialog with a number the caller reads from exec().
 */
#include "app/shell/widzety/okno_info.h"

#include "app/shell/widzety/ikony.h"
#include "app/tom/tekst.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tkm::widzety {

OknoInfo::OknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst, const QString &tytul,
                   QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("okno-info"));
    setWindowTitle(tytul);
    setModal(true);

    auto *uklad = new QVBoxLayout(this);
    auto *wierszTytulu = new QHBoxLayout;
    wierszTytulu->setSpacing(0);
    auto *obrazek = new QLabel(this);
    obrazek->setPixmap(ikony::ikona(ikona, palette().color(QPalette::Highlight)).pixmap(24, 24));
    wierszTytulu->addWidget(obrazek);
    wierszTytulu->addSpacing(12);
    auto *naglowek = new QLabel(tytul, this);
    naglowek->setObjectName(QStringLiteral("okno-info-tytul"));
    QFont wiekszy = naglowek->font();
    wiekszy.setPointSizeF(wiekszy.pointSizeF() * 1.25);
    naglowek->setFont(wiekszy);
    wierszTytulu->addWidget(naglowek, 1);
    uklad->addLayout(wierszTytulu);

    // A long report scrolls inside the dialog, which never grows past the screen: its
    // buttons stay in reach however many lines the report has.
    auto *tresc = new QLabel(tekst::zawinTekst(tekst), this);
    tresc->setObjectName(QStringLiteral("okno-info-tekst"));
    // Plain text keeps characters such as "<" in a report visible instead of having them read as
    // markup.
    tresc->setTextFormat(Qt::PlainText);
    tresc->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    tresc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *przewijanie = new QScrollArea(this);
    przewijanie->setObjectName(QStringLiteral("okno-info-przewijanie"));
    przewijanie->setWidget(tresc);
    przewijanie->setWidgetResizable(true);
    przewijanie->setFrameShape(QFrame::NoFrame);
    przewijanie->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    przewijanie->setBackgroundRole(QPalette::Window);
    uklad->addWidget(przewijanie, 1);

    auto *przyciski = new QDialogButtonBox(this);
    for (int i = 0; i < akcje.size(); ++i) {
        // ActionRole carries no accept or reject meaning, so the done() call is what closes the
        // dialog. Names count from 0 and results from 1: "okno-info-akcja-1" returns 2.
        QPushButton *przycisk = przyciski->addButton(akcje[i], QDialogButtonBox::ActionRole);
        przycisk->setObjectName(QStringLiteral("okno-info-akcja-%1").arg(i));
        connect(przycisk, &QPushButton::clicked, this, [this, i] { done(i + 1); }); // 0 stays "rejected"
    }
    uklad->addWidget(przyciski);

    // Sized to the text, within the screen (and no wider than a wrapped line needs).
    const QScreen *ekran = rodzic ? rodzic->screen() : QGuiApplication::primaryScreen();
    // With no screen to ask, a 1280 by 720 area stands in so that the limits below still have
    // values.
    const QRect dostepne = ekran ? ekran->availableGeometry() : QRect(0, 0, 1280, 720);
    const QSize tekstRozmiar = tresc->sizeHint();
    const int pasek = przewijanie->verticalScrollBar()->sizeHint().width();
    // Text 200 wide with a 16-pixel scroll bar gives 240, raised to 360; on a 1280-pixel screen
    // the cap is 1240.
    const int szerokosc = std::min(dostepne.width() - 40, std::max(360, tekstRozmiar.width() + pasek + 24));
    // Height of everything but the scroll area: margins, title row and buttons.
    const int reszta = sizeHint().height() - przewijanie->sizeHint().height();
    const int najwyzszy = dostepne.height() - 60; // the window frame's title bar and border
    const int wysokosc = std::min(najwyzszy, reszta + tekstRozmiar.height() + 4);
    // On a 720-pixel screen with 100 pixels of other content, a 2000-pixel text gets a minimum of
    // 560 and the dialog 660. A short text asks only for its own height plus 4.
    przewijanie->setMinimumHeight(std::min(tekstRozmiar.height() + 4, std::max(60, najwyzszy - reszta)));
    setMaximumHeight(najwyzszy);
    resize(szerokosc, wysokosc);
}

} // namespace tkm::widzety
