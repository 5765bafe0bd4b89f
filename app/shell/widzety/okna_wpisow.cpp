#include "app/shell/widzety/okna_wpisow.h"

#include "app/shell/widzety/okna_wspolne.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tkm::okna_wpisow {

namespace {

// The buttons "Automatycznie", "Anuluj", "Zapisz" in this order; the first closes with "".
template <typename Okno>
void przyciski(Okno *okno, QVBoxLayout *uklad, const QString &klucz, std::optional<QString> &wynik,
               void (Okno::*zapisz)())
{
    auto *rzad = new QHBoxLayout;
    QPushButton *automatycznie =
        okna::przycisk(QStringLiteral("Automatycznie"), QStringLiteral("%1-auto").arg(klucz), okno);
    QPushButton *anuluj =
        okna::przycisk(QStringLiteral("Anuluj"), QStringLiteral("%1-anuluj").arg(klucz), okno);
    QPushButton *zapiszPrzycisk =
        okna::przycisk(QStringLiteral("Zapisz"), QStringLiteral("%1-zapisz").arg(klucz), okno);
    rzad->addWidget(automatycznie);
    rzad->addStretch(1);
    rzad->addWidget(anuluj);
    rzad->addWidget(zapiszPrzycisk);
    uklad->addLayout(rzad);
    QObject::connect(automatycznie, &QPushButton::clicked, okno, [okno, &wynik] {
        wynik = QString();
        okno->accept();
    });
    QObject::connect(anuluj, &QPushButton::clicked, okno, &QDialog::reject);
    QObject::connect(zapiszPrzycisk, &QPushButton::clicked, okno, zapisz);
}

} // namespace

OknoNr::OknoNr(const wpisy::OknoNr &start, QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("okno-nr"));
    setModal(true);
    setFixedWidth(380);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(okna::naglowek(this, wpisy::tytulOknaNr(start.ile)));
    uklad->addWidget(okna::etykietaPola(QStringLiteral("Zakres stron"), this));
    pole = new QLineEdit(start.wartosc, this);
    pole->setObjectName(QStringLiteral("nr-pole"));
    pole->setPlaceholderText(QStringLiteral("np. 017 albo 017 do 020"));
    uklad->addWidget(pole);
    blad = okna::liniaBledu(this);
    blad->setObjectName(QStringLiteral("nr-blad"));
    uklad->addWidget(blad);
    uklad->addWidget(okna::malyTekst(
        QStringLiteral("Wpis działa tylko w tabeli tego okna — nie zmienia pliku PDF ani ustawień projektu."),
        this));
    if (start.ile >= 2) {
        QLabel *wielu = okna::tekstAkcentu(
            QStringLiteral(
                "Zaznaczono %1 plików. Podana wartość trafia do tego wiersza, a kolejne pliki dostają "
                "numery następujące po niej — w kolejności zaznaczania.")
                .arg(start.ile),
            this);
        wielu->setObjectName(QStringLiteral("nr-wielokrotny"));
        uklad->addWidget(wielu);
    }
    QLabel *automatyczny = okna::malyTekst(
        start.automatyczny.isEmpty() ? QStringLiteral("Numeracja automatyczna: brak (plik bez numeru)")
                                     : QStringLiteral("Numeracja automatyczna: %1").arg(start.automatyczny),
        this);
    automatyczny->setObjectName(QStringLiteral("nr-automatyczny"));
    uklad->addWidget(automatyczny);
    przyciski(this, uklad, QStringLiteral("nr"), wynikOkna, &OknoNr::_zapisz);
    connect(pole, &QLineEdit::returnPressed, this, &OknoNr::_zapisz);
    pole->setFocus();
}

void OknoNr::_zapisz()
{
    const wpisy::Decyzja decyzja = wpisy::zapiszNr(pole->text());
    if (!decyzja.wynik) {
        okna::pokazBlad(blad, decyzja.blad);
        return;
    }
    wynikOkna = decyzja.wynik;
    accept();
}

std::optional<QString> zapytajNr(QWidget *rodzic, const wpisy::OknoNr &start)
{
    OknoNr okno(start, rodzic);
    if (okno.exec() != QDialog::Accepted)
        return std::nullopt;
    return okno.wynik();
}

OknoWpisu::OknoWpisu(const wpisy::OknoWpisu &start, QWidget *rodzic)
    : QDialog(rodzic)
    , tylkoLiczba(start.tylkoLiczba)
{
    setObjectName(QStringLiteral("okno-wpisu-%1").arg(start.klucz));
    setModal(true);
    setFixedWidth(420);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(okna::naglowek(this, wpisy::tytulOknaWpisu(start)));
    uklad->addWidget(okna::etykietaPola(start.etykieta, this));
    pole = new QLineEdit(start.wartosc, this);
    pole->setObjectName(QStringLiteral("%1-pole").arg(start.klucz));
    pole->setPlaceholderText(start.podpowiedz);
    uklad->addWidget(pole);
    blad = okna::liniaBledu(this);
    blad->setObjectName(QStringLiteral("%1-blad").arg(start.klucz));
    uklad->addWidget(blad);
    uklad->addWidget(okna::malyTekst(start.objasnienie, this));
    if (start.ile > 1) {
        QLabel *wielu = okna::tekstAkcentu(start.opisWielu, this);
        wielu->setObjectName(QStringLiteral("%1-wielokrotny").arg(start.klucz));
        uklad->addWidget(wielu);
    }
    QLabel *zNazwy =
        okna::malyTekst(start.zNazwy.isEmpty() ? QStringLiteral("Wartość z nazwy: brak")
                                               : QStringLiteral("Wartość z nazwy: %1").arg(start.zNazwy),
                        this);
    zNazwy->setObjectName(QStringLiteral("%1-z-nazwy").arg(start.klucz));
    uklad->addWidget(zNazwy);
    uklad->addWidget(
        okna::malyTekst(QStringLiteral("Wpis działa tylko w tabeli tego okna — nie zmienia pliku, jego "
                                       "nazwy ani ustawień projektu."),
                        this));
    przyciski(this, uklad, start.klucz, wynikOkna, &OknoWpisu::_zapisz);
    connect(pole, &QLineEdit::returnPressed, this, &OknoWpisu::_zapisz);
    pole->setFocus();
}

void OknoWpisu::_zapisz()
{
    const wpisy::Decyzja decyzja = wpisy::zapiszWpis(pole->text(), tylkoLiczba);
    if (!decyzja.wynik) {
        okna::pokazBlad(blad, decyzja.blad);
        return;
    }
    wynikOkna = decyzja.wynik;
    accept();
}

std::optional<QString> zapytajWpis(QWidget *rodzic, const wpisy::OknoWpisu &start)
{
    OknoWpisu okno(start, rodzic);
    if (okno.exec() != QDialog::Accepted)
        return std::nullopt;
    return okno.wynik();
}

} // namespace tkm::okna_wpisow
