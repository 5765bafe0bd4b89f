#include "app/shell/widzety/okno_danych_projektu.h"

#include "app/project/formularz_danych.h"
#include "app/shell/widzety/ikony.h"
#include "app/shell/widzety/okna_wspolne.h"

#include <QAction>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace tkm::okno_danych_projektu {

namespace fd = formularz_danych;
using dane_projektu::DaneProjektu;

namespace {

constexpr char16_t ikonaDanych = 0xe85d;     // assignment
constexpr char16_t ikonaSeparatora = 0xe892; // label (a tag)
constexpr char16_t ikonaKalendarza = 0xe878; // event

constexpr int szerokoscDwochKolumn = 780;
constexpr int szerokoscJednejKolumny = 460;
constexpr int oknoNaDwieKolumny = 760;
constexpr int odstepOdOkna = 24;

// Runs every typed or pasted text through the field's filter: refused characters vanish,
// letters are converted, and the text never grows past its limit.
class WalidatorFiltru : public QValidator
{
public:
    WalidatorFiltru(fd::FiltrWejscia filtr, QObject *rodzic)
        : QValidator(rodzic)
        , filtr(filtr)
    {
    }
    State validate(QString &tekst, int &pozycja) const override
    {
        const qsizetype przedKursorem = filtr.zastosuj(tekst.left(pozycja)).size();
        tekst = filtr.zastosuj(tekst);
        pozycja = static_cast<int>(std::min(przedKursorem, tekst.size()));
        return Acceptable;
    }

private:
    fd::FiltrWejscia filtr;
};

// A multi-line field that grows with its lines between a lower and an upper number of lines.
void dopasujWysokosc(QPlainTextEdit *edytor, int minWierszy, int maxWierszy)
{
    const int linie = std::clamp(edytor->document()->blockCount(), minWierszy, maxWierszy);
    const QMargins marginesy = edytor->contentsMargins();
    const int wysokosc = linie * edytor->fontMetrics().lineSpacing() +
                         2 * static_cast<int>(edytor->document()->documentMargin()) + marginesy.top() +
                         marginesy.bottom() + 2 * edytor->frameWidth();
    edytor->setFixedHeight(wysokosc);
}

// One of the dialog's two columns of fields, tightly spaced.
QWidget *kolumnaPol(const QString &identyfikator, QWidget *rodzic)
{
    auto *kolumna = new QWidget(rodzic);
    kolumna->setObjectName(identyfikator);
    auto *uklad = new QVBoxLayout(kolumna);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(2);
    return kolumna;
}

QPushButton *chip(const QString &tekst, const QString &identyfikator, QWidget *rodzic)
{
    QPushButton *p = okna::przycisk(tekst, identyfikator, rodzic);
    p->setCheckable(true);
    p->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid palette(mid); border-radius: 8px; "
                       "padding: 4px 12px; } QPushButton:checked { background: palette(highlight); "
                       "color: palette(highlighted-text); border-color: palette(highlight); }"));
    return p;
}

} // namespace

OknoDanychProjektu::OknoDanychProjektu(const DaneProjektu &daneStartowe, QWidget *rodzic)
    : QDialog(rodzic)
    , daneStartowe(daneStartowe)
{
    setObjectName(QStringLiteral("okno-danych-projektu"));
    setModal(true);
    const QWidget *okno = rodzic ? rodzic->window() : nullptr;
    const bool dwieKolumny = okno && okno->width() >= oknoNaDwieKolumny;

    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(okna::naglowek(this, QStringLiteral("Dane projektu"), ikonaDanych));

    auto *tresc = new QWidget;
    tresc->setObjectName(QStringLiteral("tresc-danych"));
    QWidget *tytulowe = _polaTytulowe();
    QWidget *ustawienia = _polaUstawien();
    if (dwieKolumny) {
        auto *kolumny = new QHBoxLayout(tresc);
        kolumny->setContentsMargins(0, 0, 0, 0);
        kolumny->setSpacing(28);
        kolumny->addWidget(tytulowe, 5, Qt::AlignTop);
        kolumny->addWidget(ustawienia, 6, Qt::AlignTop);
        tresc->setFixedWidth(szerokoscDwochKolumn);
    } else {
        auto *kolumna = new QVBoxLayout(tresc);
        kolumna->setContentsMargins(0, 0, 0, 0);
        kolumna->addWidget(tytulowe);
        kolumna->addWidget(ustawienia);
        tresc->setFixedWidth(szerokoscJednejKolumny);
    }

    auto *przewijanie = new QScrollArea(this);
    przewijanie->setObjectName(QStringLiteral("przewijanie-danych"));
    przewijanie->setFrameShape(QFrame::NoFrame);
    przewijanie->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    przewijanie->setWidget(tresc);
    przewijanie->setWidgetResizable(true);
    przewijanie->setMinimumWidth(tresc->width() + przewijanie->verticalScrollBar()->sizeHint().width());
    przewijanie->setMinimumHeight(std::min(tresc->sizeHint().height(), 360));
    uklad->addWidget(przewijanie, 1);

    auto *rzad = new QHBoxLayout;
    rzad->addStretch(1);
    QPushButton *anuluj = okna::przycisk(QStringLiteral("Anuluj"), QStringLiteral("dane-anuluj"), this);
    QPushButton *zapisz = okna::przycisk(QStringLiteral("Zapisz"), QStringLiteral("dane-zapisz"), this);
    rzad->addWidget(anuluj);
    rzad->addWidget(zapisz);
    uklad->addLayout(rzad);
    connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(zapisz, &QPushButton::clicked, this, &OknoDanychProjektu::_zapisz);

    if (okno) {
        setMaximumSize(okno->width() - 2 * odstepOdOkna, okno->height() - 2 * odstepOdOkna);
        // As tall as the whole form when the window allows it; the content scrolls otherwise.
        const int wysokosc =
            sizeHint().height() - przewijanie->sizeHint().height() + tresc->sizeHint().height() + 4;
        resize(std::min(sizeHint().width(), maximumWidth()), std::min(wysokosc, maximumHeight()));
    }
}

QLineEdit *OknoDanychProjektu::_pole(QWidget *kolumna, const QString &etykieta, const char *identyfikator,
                                     const QString &tekst, const QString &pomoc)
{
    auto *uklad = static_cast<QVBoxLayout *>(kolumna->layout());
    uklad->addWidget(okna::etykietaPola(etykieta, kolumna));
    auto *pole = new QLineEdit(kolumna);
    pole->setObjectName(QLatin1String(identyfikator));
    pole->setText(tekst);
    uklad->addWidget(pole);
    QLabel *blad = okna::liniaBledu(kolumna);
    blad->setObjectName(QLatin1String(identyfikator) + QStringLiteral("-blad"));
    uklad->addWidget(blad);
    if (!pomoc.isEmpty())
        uklad->addWidget(okna::malyTekst(pomoc, kolumna));
    uklad->addSpacing(6);
    // A single-line field hands the focus on at Enter.
    connect(pole, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    pola.insert(pole->objectName(), pole);
    bledy.insert(pole->objectName(), blad);
    return pole;
}

QPlainTextEdit *OknoDanychProjektu::_poleWielowierszowe(QWidget *kolumna, const QString &etykieta,
                                                        const char *identyfikator, const QString &tekst,
                                                        const QString &pomoc, int minWierszy, int maxWierszy)
{
    auto *uklad = static_cast<QVBoxLayout *>(kolumna->layout());
    uklad->addWidget(okna::etykietaPola(etykieta, kolumna));
    auto *pole = new QPlainTextEdit(kolumna);
    pole->setObjectName(QLatin1String(identyfikator));
    pole->setPlainText(tekst);
    pole->setTabChangesFocus(true);
    dopasujWysokosc(pole, minWierszy, maxWierszy);
    connect(pole, &QPlainTextEdit::textChanged, pole,
            [pole, minWierszy, maxWierszy] { dopasujWysokosc(pole, minWierszy, maxWierszy); });
    uklad->addWidget(pole);
    QLabel *blad = okna::liniaBledu(kolumna);
    blad->setObjectName(QLatin1String(identyfikator) + QStringLiteral("-blad"));
    uklad->addWidget(blad);
    if (!pomoc.isEmpty())
        uklad->addWidget(okna::malyTekst(pomoc, kolumna));
    uklad->addSpacing(6);
    pola.insert(pole->objectName(), pole);
    bledy.insert(pole->objectName(), blad);
    return pole;
}

QCheckBox *OknoDanychProjektu::_pole(QWidget *kolumna, const QString &tekst, const QString &drugiWiersz,
                                     const char *identyfikator, bool zaznaczone)
{
    auto *uklad = static_cast<QVBoxLayout *>(kolumna->layout());
    auto *pole = new QCheckBox(tekst, kolumna);
    pole->setObjectName(QLatin1String(identyfikator));
    pole->setChecked(zaznaczone);
    uklad->addWidget(pole);
    QLabel *drugi = okna::malyTekst(drugiWiersz, kolumna);
    // The second line starts under the text, not under the box.
    const int wciecie = style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                        style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    drugi->setContentsMargins(wciecie, 0, 0, 0);
    uklad->addWidget(drugi);
    uklad->addSpacing(4);
    pola.insert(pole->objectName(), pole);
    return pole;
}

QWidget *OknoDanychProjektu::_polaTytulowe()
{
    const fd::Pola start = fd::polaStartowe(daneStartowe);
    auto *kolumna = kolumnaPol(QStringLiteral("kolumna-tytulowa"), this);
    auto *uklad = static_cast<QVBoxLayout *>(kolumna->layout());

    QLineEdit *numer = _pole(kolumna, QStringLiteral("NUMER PROJEKTU"), fd::pole::numer, start.numer,
                             QStringLiteral("np. 2026/11"));
    numer->setFocus();
    _pole(kolumna, QStringLiteral("NAZWA PROJEKTU"), fd::pole::projekt, start.projekt,
          QStringLiteral("np. rozbudowa instalacji — budynek B"));
    QLineEdit *instalacja = _pole(kolumna, QStringLiteral("TYP INSTALACJI"), fd::pole::instalacja, QString(),
                                  QStringLiteral("kod z nazwy folderu, maks. 3 znaki (np. EL)"));
    instalacja->setValidator(new WalidatorFiltru(fd::filtrInstalacji, instalacja));
    instalacja->setText(start.instalacja);
    _poleWielowierszowe(kolumna, QStringLiteral("WYKONAWCA"), fd::pole::wykonawca, start.wykonawca,
                        QStringLiteral("firma — na wydruku trzy wiersze"), 2, 3);
    _pole(kolumna, QStringLiteral("WYKONAŁ"), fd::pole::wykonal, start.wykonal, QString());
    QLineEdit *data = _pole(kolumna, QStringLiteral("DATA (RRRR-MM-DD)"), fd::pole::data, QString(),
                            QStringLiteral("np. ") + dane_projektu::dataDzisiejsza());
    data->setValidator(new WalidatorFiltru(fd::filtrDaty, data));
    data->setText(start.data);
    QAction *kalendarz = data->addAction(ikony::ikona(ikonaKalendarza), QLineEdit::TrailingPosition);
    kalendarz->setObjectName(QStringLiteral("wybierz-date"));
    kalendarz->setToolTip(QStringLiteral("Wybierz z kalendarza"));
    connect(kalendarz, &QAction::triggered, this, &OknoDanychProjektu::_wybierzDate);

    _pole(kolumna, QStringLiteral("Dodaj do stopki datę"),
          QStringLiteral("Koniec stopki PDF: „… (strona 2 z 7) | 2026-11-27”"), "data-w-stopce",
          start.dataWStopce);
    uklad->addStretch(1);
    return kolumna;
}

QWidget *OknoDanychProjektu::_polaUstawien()
{
    const fd::Pola start = fd::polaStartowe(daneStartowe);
    auto *kolumna = kolumnaPol(QStringLiteral("kolumna-ustawien"), this);
    auto *uklad = static_cast<QVBoxLayout *>(kolumna->layout());

    QLineEdit *limit = _pole(kolumna, QStringLiteral("MAX DŁ. PLIKU"), fd::pole::maxDlugosc, QString(),
                             QStringLiteral("znaków w nowej nazwie (domyślnie 95)"));
    limit->setValidator(new WalidatorFiltru(fd::filtrLimitu, limit));
    limit->setText(start.maxDlugosc);

    auto *separator = new QHBoxLayout;
    separator->setSpacing(8);
    auto *obrazek = new QLabel(kolumna);
    obrazek->setPixmap(ikony::ikona(ikonaSeparatora).pixmap(20, 20));
    separator->addWidget(obrazek);
    separator->addWidget(okna::etykietaPola(QStringLiteral("SEPARATOR"), kolumna));
    kropka = chip(QStringLiteral(".  (5.003)"), QStringLiteral("separator-kropka"), kolumna);
    podkreslnik = chip(QStringLiteral("_  (5_003)"), QStringLiteral("separator-podkreslnik"), kolumna);
    auto *grupa = new QButtonGroup(kolumna);
    grupa->setExclusive(true); // choosing the selected chip again keeps it
    grupa->addButton(kropka);
    grupa->addButton(podkreslnik);
    (start.separator == QLatin1String("_") ? podkreslnik : kropka)->setChecked(true);
    separator->addWidget(kropka);
    separator->addWidget(podkreslnik);
    separator->addStretch(1);
    uklad->addLayout(separator);
    uklad->addSpacing(8);

    _poleWielowierszowe(kolumna, QStringLiteral("WYKLUCZ FOLDERY"), fd::pole::wykluczenia, start.wykluczenia,
                        QStringLiteral("jedna nazwa w wierszu — DWG = dokładnie, *rysunki* = zawiera, PDF* = "
                                       "zaczyna się"),
                        3, 5);

    _pole(kolumna, QStringLiteral("Automatycznie dodaj Przekładka"),
          QStringLiteral("Dopisuje brakujący „000 Przekładka.pdf” w każdym folderze"), "auto-przekladka",
          start.autoPrzekladka);
    _pole(
        kolumna, QStringLiteral("Automatycznie dodaj Puste rezerwowe numery stron"),
        QStringLiteral("Pusta strona „999 PUSTE REZEROWE NUMERY STRON (5).pdf” tam, gdzie są już inne pliki"),
        "auto-rezerwowe", start.autoRezerwowe);
    _pole(kolumna, QStringLiteral("Licz strony dla Przekładka"),
          QStringLiteral("„000 Przekładka.pdf” zjada numery stron — jak w makrze"), "licz-przekladka",
          start.liczPrzekladka);
    _pole(kolumna, QStringLiteral("Druk dwustronny: Tak"),
          QStringLiteral("Odznaczone = Nie. Przy Tak kartki = strony / 2 (w górę)"), "druk-dwustronny",
          start.drukDwustronny);
    uklad->addStretch(1);
    return kolumna;
}

void OknoDanychProjektu::_wybierzDate()
{
    auto *pole = static_cast<QLineEdit *>(pola.value(QLatin1String(fd::pole::data)));
    const std::optional<QDate> wpisana = dane_projektu::dataZ(pole->text());
    const std::optional<QDate> wybrana = wybierzDate(this, wpisana ? *wpisana : QDate::currentDate());
    if (wybrana)
        pole->setText(dane_projektu::formatujDateIso(*wybrana));
}

void OknoDanychProjektu::_zapisz()
{
    const auto tekst = [this](const char *identyfikator) {
        QWidget *pole = pola.value(QLatin1String(identyfikator));
        if (auto *linia = qobject_cast<QLineEdit *>(pole))
            return linia->text();
        return static_cast<QPlainTextEdit *>(pole)->toPlainText();
    };
    const auto zaznaczone = [this](const char *identyfikator) {
        return static_cast<QCheckBox *>(pola.value(QLatin1String(identyfikator)))->isChecked();
    };
    fd::Pola p;
    p.numer = tekst(fd::pole::numer);
    p.projekt = tekst(fd::pole::projekt);
    p.instalacja = tekst(fd::pole::instalacja);
    p.wykonawca = tekst(fd::pole::wykonawca);
    p.wykonal = tekst(fd::pole::wykonal);
    p.data = tekst(fd::pole::data);
    p.maxDlugosc = tekst(fd::pole::maxDlugosc);
    p.separator = podkreslnik->isChecked() ? QStringLiteral("_") : QStringLiteral(".");
    p.dataWStopce = zaznaczone("data-w-stopce");
    p.autoPrzekladka = zaznaczone("auto-przekladka");
    p.autoRezerwowe = zaznaczone("auto-rezerwowe");
    p.liczPrzekladka = zaznaczone("licz-przekladka");
    p.drukDwustronny = zaznaczone("druk-dwustronny");
    p.wykluczenia = tekst(fd::pole::wykluczenia);

    for (QLabel *blad : std::as_const(bledy))
        okna::pokazBlad(blad, QString());
    const QList<fd::BladPola> znalezione = fd::bledyPol(p);
    for (const fd::BladPola &b : znalezione)
        okna::pokazBlad(bledy.value(b.pole), b.komunikat);
    if (!znalezione.isEmpty()) {
        QWidget *pierwsze = pola.value(znalezione.first().pole);
        if (auto *przewijanie = findChild<QScrollArea *>(QStringLiteral("przewijanie-danych")))
            przewijanie->ensureWidgetVisible(pierwsze);
        pierwsze->setFocus();
        return;
    }
    wynikOkna = fd::daneZPol(p, daneStartowe);
    accept();
}

std::optional<DaneProjektu> zapytaj(QWidget *rodzic, const DaneProjektu &daneStartowe)
{
    OknoDanychProjektu okno(daneStartowe, rodzic);
    if (okno.exec() != QDialog::Accepted)
        return std::nullopt;
    return okno.wynik();
}

std::optional<QDate> wybierzDate(QWidget *rodzic, const QDate &poczatkowa)
{
    QDialog okno(rodzic);
    okno.setObjectName(QStringLiteral("kalendarz"));
    okno.setWindowTitle(QStringLiteral("Wybierz z kalendarza"));
    okno.setModal(true);
    auto *uklad = new QVBoxLayout(&okno);
    auto *kalendarz = new QCalendarWidget(&okno);
    kalendarz->setObjectName(QStringLiteral("kalendarz-widok"));
    kalendarz->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    kalendarz->setSelectedDate(poczatkowa); // a date outside the range shows its nearest end
    uklad->addWidget(kalendarz);
    auto *rzad = new QHBoxLayout;
    rzad->addStretch(1);
    QPushButton *anuluj = okna::przycisk(QStringLiteral("Anuluj"), QStringLiteral("kalendarz-anuluj"), &okno);
    QPushButton *wybierz =
        okna::przycisk(QStringLiteral("Wybierz"), QStringLiteral("kalendarz-wybierz"), &okno);
    rzad->addWidget(anuluj);
    rzad->addWidget(wybierz);
    uklad->addLayout(rzad);
    QObject::connect(anuluj, &QPushButton::clicked, &okno, &QDialog::reject);
    QObject::connect(wybierz, &QPushButton::clicked, &okno, &QDialog::accept);
    QObject::connect(kalendarz, &QCalendarWidget::activated, &okno, &QDialog::accept);
    if (okno.exec() != QDialog::Accepted)
        return std::nullopt;
    return kalendarz->selectedDate();
}

} // namespace tkm::okno_danych_projektu
