/*
 * Puts the help text into a fixed-size viewer, under a title row with the program version, and
 * offers the online help and a close button. All wiring is done in the constructor and no state is
 * kept for the caller. Opening the online help leaves the dialog open; the close button rejects
 * it.
 */
#include "app/shell/widzety/okno_pomocy.h"

#include "app/services/aktualizacja.h"
#include "app/services/pomoc.h"
#include "app/services/pomoc_widok.h"
#include "app/services/wersja.h"
#include "app/shell/widzety/ikony.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tkm::widzety {

OknoPomocy::OknoPomocy(const QString &tekst, QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("okno-pomocy"));
    setWindowTitle(QStringLiteral("Pomoc — Teczkomat (TKM)"));
    setModal(true);

    auto *uklad = new QVBoxLayout(this);
    auto *wierszTytulu = new QHBoxLayout;
    wierszTytulu->setSpacing(12);
    auto *obrazek = new QLabel(this);
    obrazek->setPixmap(
        ikony::ikona(0xe8fd, palette().color(QPalette::Highlight)).pixmap(24, 24)); // help_outline
    auto *tytul = new QLabel(QStringLiteral("Pomoc — Teczkomat (TKM)"), this);
    QFont wiekszy = tytul->font();
    wiekszy.setPointSizeF(wiekszy.pointSizeF() * 1.25);
    tytul->setFont(wiekszy);
    auto *wersja = new QLabel(QString::fromLatin1(wersjaProgramu), this);
    wersja->setObjectName(QStringLiteral("pomoc-wersja"));
    QFont maly = wersja->font();
    maly.setPointSizeF(maly.pointSizeF() * 0.85);
    wersja->setFont(maly);
    // A palette role rather than a fixed colour keeps the version muted in whatever palette is in
    // use.
    wersja->setForegroundRole(QPalette::PlaceholderText);
    wierszTytulu->addWidget(obrazek);
    wierszTytulu->addWidget(tytul, 1);
    wierszTytulu->addWidget(wersja);
    uklad->addLayout(wierszTytulu);

    widokPomocy = new PomocWidok(tekst, this);
    // The fixed size keeps the viewer at 780 by 560 whatever the length of the text, and the
    // layout cannot shrink it when the dialog is resized.
    widokPomocy->setFixedSize(780, 560);
    uklad->addWidget(widokPomocy);

    auto *przyciski = new QDialogButtonBox(this);
    QPushButton *wSieci = przyciski->addButton(QStringLiteral("Pomoc w sieci"), QDialogButtonBox::ActionRole);
    wSieci->setObjectName(QStringLiteral("pomoc-w-sieci"));
    QPushButton *zamknij = przyciski->addButton(QStringLiteral("Zamknij"), QDialogButtonBox::RejectRole);
    zamknij->setObjectName(QStringLiteral("pomoc-zamknij"));
    // A browser that does not start is no reason to leave the help or to say anything.
    connect(wSieci, &QPushButton::clicked, this,
            [] { aktualizacja::otworzStrone(pomoc::adresPomocyWSieci()); });
    // The button box's own rejected signal is not connected, so this connection is what makes
    // "Zamknij" close the dialog.
    connect(zamknij, &QPushButton::clicked, this, &QDialog::reject);
    uklad->addWidget(przyciski);
}

} // namespace tkm::widzety
