#include "app/shell/widzety/okna_nazw.h"

#include "app/shell/widzety/ikony.h"
#include "app/shell/widzety/okna_wspolne.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tkm::okna_nazw {

namespace {

constexpr char16_t ikonaZmianyNazwy = 0xe9a2; // drive_file_rename_outline

// A scrolling list of lines in small type that can be selected and copied.
QListWidget *lista(const QStringList &wiersze, const QString &identyfikator, QWidget *rodzic)
{
    auto *widok = new QListWidget(rodzic);
    widok->setObjectName(identyfikator);
    QFont font = widok->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    widok->setFont(font);
    widok->setUniformItemSizes(true);
    widok->setSpacing(2);
    widok->setAlternatingRowColors(true);
    widok->setWordWrap(false);
    widok->setTextElideMode(Qt::ElideMiddle);
    widok->setSelectionMode(QAbstractItemView::ExtendedSelection);
    widok->addItems(wiersze);
    return widok;
}

QHBoxLayout *rzadPrzyciskow()
{
    auto *rzad = new QHBoxLayout;
    rzad->addStretch(1);
    return rzad;
}

} // namespace

OknoZmianyNazw::OknoZmianyNazw(const QList<zmiana_nazw::WyborZmiany> &wpisy, QWidget *rodzic)
    : QDialog(rodzic)
    , wpisy(wpisy)
{
    setObjectName(QStringLiteral("okno-zmiany-nazw"));
    setModal(true);
    setFixedWidth(760);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(okna::naglowek(this, QStringLiteral("Zmiana nazw plików (%1)").arg(wpisy.size())));
    auto *opis = new QLabel(
        QStringLiteral(
            "Nazwy zostaną zmienione na dysku według reguł makra: Segr_GrupaNumer_Podlicznik Opis."),
        this);
    opis->setWordWrap(true);
    uklad->addWidget(opis);
    const bool saOdznaczone = std::any_of(
        wpisy.cbegin(), wpisy.cend(), [](const zmiana_nazw::WyborZmiany &w) { return w.powod.has_value(); });
    if (saOdznaczone) {
        QLabel *uwaga = okna::tekstAkcentu(
            QStringLiteral("Pliki w folderach wykluczonych, pliki inne niż PDF i eksporty programu są "
                           "odznaczone — zaznacz je, jeśli też mają dostać nowe nazwy."),
            this);
        uwaga->setObjectName(QStringLiteral("zmiana-nazw-odznaczone"));
        uklad->addWidget(uwaga);
    }

    QStringList wiersze;
    wiersze.reserve(wpisy.size());
    for (const zmiana_nazw::WyborZmiany &w : wpisy) {
        QString tekst = w.zmiana.nazwa + QLatin1Char('\n') + QStringLiteral("→ ") + w.zmiana.nowaNazwa;
        if (w.powod)
            tekst += QStringLiteral("  (") + zmiana_nazw::opisPowodu(*w.powod) + QLatin1Char(')');
        wiersze.append(tekst);
    }
    widok = lista(wiersze, QStringLiteral("zmiana-nazw-lista"), this);
    widok->setMinimumHeight(320);
    widok->setUniformItemSizes(false);
    for (int i = 0; i < widok->count(); ++i) {
        QListWidgetItem *pozycja = widok->item(i);
        pozycja->setFlags(pozycja->flags() | Qt::ItemIsUserCheckable);
        pozycja->setCheckState(wpisy[i].powod ? Qt::Unchecked : Qt::Checked);
    }
    uklad->addWidget(widok, 1);

    QHBoxLayout *rzad = rzadPrzyciskow();
    QPushButton *anuluj =
        okna::przycisk(QStringLiteral("Anuluj"), QStringLiteral("zmiana-nazw-anuluj"), this);
    zmien = okna::przycisk(QString(), QStringLiteral("zmiana-nazw-zmien"), this);
    zmien->setIcon(ikony::ikona(ikonaZmianyNazwy));
    // Enter confirms what the list shows; Esc cancels.
    zmien->setDefault(true);
    rzad->addWidget(anuluj);
    rzad->addWidget(zmien);
    uklad->addLayout(rzad);
    connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(zmien, &QPushButton::clicked, this, &QDialog::accept);
    connect(widok, &QListWidget::itemChanged, this, &OknoZmianyNazw::_policz);
    _policz();
    widok->setCurrentRow(0);
    widok->setFocus();
}

QList<zmiana_nazw::Zmiana> OknoZmianyNazw::wybrane() const
{
    QList<zmiana_nazw::Zmiana> wynik;
    for (int i = 0; i < widok->count() && i < wpisy.size(); ++i)
        if (widok->item(i)->checkState() == Qt::Checked)
            wynik.append(wpisy[i].zmiana);
    return wynik;
}

void OknoZmianyNazw::_policz()
{
    const qsizetype n = wybrane().size();
    zmien->setText(QStringLiteral("Zmień nazwy (%1)").arg(n));
    zmien->setEnabled(n > 0);
}

std::optional<QList<zmiana_nazw::Zmiana>> potwierdz(QWidget *rodzic,
                                                    const QList<zmiana_nazw::WyborZmiany> &wpisy)
{
    OknoZmianyNazw okno(wpisy, rodzic);
    if (okno.exec() != QDialog::Accepted)
        return std::nullopt;
    return okno.wybrane();
}

OknoBledowNazw::OknoBledowNazw(const QStringList &bledy, QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("okno-bledow-nazw"));
    setModal(true);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(okna::naglowek(this, QStringLiteral("Nie zmieniono wszystkich nazw")));
    QListWidget *widok = lista(bledy, QStringLiteral("bledy-nazw-lista"), this);
    widok->setFixedWidth(560);
    widok->setTextElideMode(Qt::ElideRight);
    uklad->addWidget(widok, 1);
    QHBoxLayout *rzad = rzadPrzyciskow();
    QPushButton *zamknij =
        okna::przycisk(QStringLiteral("Zamknij"), QStringLiteral("bledy-nazw-zamknij"), this);
    rzad->addWidget(zamknij);
    uklad->addLayout(rzad);
    connect(zamknij, &QPushButton::clicked, this, &QDialog::accept);
}

void pokazBledy(QWidget *rodzic, const QStringList &bledy)
{
    OknoBledowNazw okno(bledy, rodzic);
    okno.exec();
}

OknoNowejNazwy::OknoNowejNazwy(const QString &nazwa, bool czyFolder, QWidget *rodzic)
    : QDialog(rodzic)
    , nazwa(nazwa)
{
    setObjectName(QStringLiteral("okno-nowej-nazwy"));
    setModal(true);
    setFixedWidth(460);
    auto *uklad = new QVBoxLayout(this);
    uklad->addWidget(okna::naglowek(this, czyFolder ? QStringLiteral("Zmień nazwę folderu")
                                                    : QStringLiteral("Zmień nazwę pliku")));
    uklad->addWidget(okna::etykietaPola(QStringLiteral("NOWA NAZWA"), this));
    pole = new QLineEdit(nazwa, this);
    pole->setObjectName(QStringLiteral("nowa-nazwa-pole"));
    pole->setSelection(0, static_cast<int>(zmiana_nazw::dlugoscZaznaczenia(nazwa, czyFolder)));
    uklad->addWidget(pole);
    blad = okna::liniaBledu(this);
    blad->setObjectName(QStringLiteral("nowa-nazwa-blad"));
    uklad->addWidget(blad);
    uklad->addWidget(okna::malyTekst(
        QStringLiteral("Reguły makra nie działają w tym polu — to zwykła zmiana nazwy na dysku."), this));

    QHBoxLayout *rzad = rzadPrzyciskow();
    QPushButton *anuluj = okna::przycisk(QStringLiteral("Anuluj"), QStringLiteral("nowa-nazwa-anuluj"), this);
    QPushButton *zmien = okna::przycisk(QStringLiteral("Zmień"), QStringLiteral("nowa-nazwa-zmien"), this);
    rzad->addWidget(anuluj);
    rzad->addWidget(zmien);
    uklad->addLayout(rzad);
    connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(zmien, &QPushButton::clicked, this, &OknoNowejNazwy::_zmien);
    connect(pole, &QLineEdit::returnPressed, this, &OknoNowejNazwy::_zmien);
    pole->setFocus();
}

void OknoNowejNazwy::_zmien()
{
    if (const std::optional<QString> komunikat = zmiana_nazw::bladNazwy(pole->text(), nazwa)) {
        okna::pokazBlad(blad, *komunikat);
        return;
    }
    wynikOkna = pole->text().trimmed();
    accept();
}

std::optional<QString> zapytaj(QWidget *rodzic, const QString &nazwa, bool czyFolder)
{
    OknoNowejNazwy okno(nazwa, czyFolder, rodzic);
    if (okno.exec() != QDialog::Accepted)
        return std::nullopt;
    return okno.wynik();
}

} // namespace tkm::okna_nazw
