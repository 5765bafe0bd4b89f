/*
 * Asks one yes-or-no question through a check box and hands the answer back as an optional. The
 * check box state drives the subtitle while the dialog is open, and is copied into the result only
 * when the confirming button is clicked. zapytaj() wraps the whole life of the dialog: build, run
 * modally, read the result.
 */
#include "app/shell/widzety/okno_nadpisywania.h"

#include "app/shell/widzety/okna_wspolne.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tkm::okno_nadpisywania {

namespace {

// Derives a button's object name from the check box key: "format-nadpisz" with "-anuluj" gives
// "format-anuluj". A key without the "-nadpisz" ending is kept whole and the new ending is
// appended.
QString kluczPrzycisku(const QString &klucz, const QString &koncowka)
{
    QString baza = klucz;
    if (baza.endsWith(QLatin1String("-nadpisz")))
        baza.chop(qsizetype(sizeof("-nadpisz") - 1));
    return baza + koncowka;
}

} // namespace

OknoNadpisywania::OknoNadpisywania(const QString &tekst, const QString &przyrostek, const QString &tytul,
                                   const QString &klucz, bool domyslnie, QWidget *rodzic)
    : QDialog(rodzic)
    , przyrostek(przyrostek)
{
    setObjectName(QStringLiteral("okno-nadpisywania"));
    setModal(true);
    setFixedWidth(520);
    auto *uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(24, 20, 24, 16);
    uklad->addWidget(okna::naglowek(this, tytul));

    auto *tresc = new QLabel(tekst, this);
    tresc->setObjectName(QStringLiteral("nadpisywanie-tekst"));
    tresc->setTextFormat(Qt::PlainText);
    tresc->setWordWrap(true);
    uklad->addWidget(tresc);
    uklad->addSpacing(12);

    nadpisz = new QCheckBox(QStringLiteral("Nadpisz plik źródłowy"), this);
    nadpisz->setObjectName(klucz);
    nadpisz->setChecked(domyslnie);
    uklad->addWidget(nadpisz);
    podtytul = okna::malyTekst(QString(), this);
    podtytul->setObjectName(klucz + QStringLiteral("-podtytul"));
    podtytul->setContentsMargins(24, 0, 0, 0);
    uklad->addWidget(podtytul);
    // Connected after setChecked(), so the starting state raises no call here; the direct call on
    // the next line fills the subtitle the first time.
    connect(nadpisz, &QCheckBox::toggled, this, &OknoNadpisywania::_odswiezPodtytul);
    _odswiezPodtytul();

    QPushButton *wykonaj = okna::anulujIWykonaj(this, uklad, QStringLiteral("Wykonaj"),
                                                kluczPrzycisku(klucz, QStringLiteral("-anuluj")),
                                                kluczPrzycisku(klucz, QStringLiteral("-wykonaj")));
    connect(wykonaj, &QPushButton::clicked, this, [this] {
        // The one place that sets the result, before accept() ends exec(). Closing the dialog in
        // another way leaves it empty, which callers must tell apart from false.
        wynikOkna = nadpisz->isChecked();
        accept();
    });
}

void OknoNadpisywania::_odswiezPodtytul()
{
    podtytul->setText(nadpisz->isChecked()
                          ? QStringLiteral("Oryginał zostanie zastąpiony nową wersją")
                          : QStringLiteral("Powstanie nowy plik z przyrostkiem %1").arg(przyrostek));
}

std::optional<bool> zapytaj(QWidget *rodzic, const QString &tekst, const QString &przyrostek,
                            const QString &tytul, const QString &klucz, bool domyslnie)
{
    OknoNadpisywania okno(tekst, przyrostek, tytul, klucz, domyslnie, rodzic);
    okno.exec();
    // Returned by value: wynik() refers to a member of the local dialog, which is destroyed on
    // return.
    return okno.wynik();
}

} // namespace tkm::okno_nadpisywania
