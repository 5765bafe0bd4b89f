/*
 * Builds the table area and the folder view around it, and keeps both in step with the shared
 * screen state. A change of the state reloads the model, measures the columns if needed and lays
 * everything out; a change of layout or size only lays out. Measured widths go to the state, and
 * the finished column layout comes back from it for the header, the rows and the horizontal strip
 * alike. Horizontal scrolling starts at the list's own bar and is passed on to both headers.
 */
#include "app/shell/widzety/tabela_projektu.h"

#include "app/shell/widzety/delegat_tabeli.h"
#include "app/shell/widzety/model_tabeli.h"
#include "app/shell/widzety/naglowki.h"
#include "app/shell/widzety/pasek_wyszukiwania.h"
#include "app/shell/widzety/paski.h"
#include "app/shell/widzety/widok_tabeli.h"
#include "app/tom/kolumny.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tkm::widzety {

namespace {

constexpr int pasekPrzypiety = 12;
constexpr int pasekPoziomyWysokosc = 10;

} // namespace

TabelaProjektu::TabelaProjektu(TkmShellState &stan, QWidget *rodzic)
    : QWidget(rodzic)
    , stan(stan)
{
    setObjectName(QStringLiteral("tabela"));
    modelTabeli = new ModelTabeli(stan, this);
    naglowekKolumn = new NaglowekKolumn(stan, this);
    lista = new WidokTabeli(stan, this);
    lista->setObjectName(QStringLiteral("lista"));
    lista->setModel(modelTabeli);
    // The row a command shows becomes the current row too, so the keys act on it.
    connect(&stan, &TkmShellState::pokazWiersz, lista, &WidokTabeli::ustawBiezacy);
    pusta = new QLabel(this);
    pusta->setObjectName(QStringLiteral("pusta-lista"));
    pusta->setAlignment(Qt::AlignCenter);
    pionowy = new PasekPionowyPrzypiety(lista, this);
    poziomy = new PasekPoziomy(lista, this);

    // The bottom strip moves this same bar, so its drags reach the headers by this path too.
    connect(lista->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int wartosc) {
        naglowekKolumn->ustawPrzesuniecie(wartosc);
        Q_EMIT przesunietoPoziomo(wartosc);
    });
    connect(&stan, &TkmShellState::zmieniono, this, &TabelaProjektu::_odswiez);
    connect(&stan, &TkmShellState::zmienionoUklad, this, &TabelaProjektu::_uloz);
    // The first fill is done by hand, since the connections only report later changes.
    _odswiez();
}

void TabelaProjektu::_odswiez()
{
    modelTabeli->przeladuj();
    // Another project opens at its top-left; a refresh of the same one keeps the place.
    if (stan.projekt().folder() != folderWidoku) {
        folderWidoku = stan.projekt().folder();
        lista->verticalScrollBar()->setValue(0);
        lista->horizontalScrollBar()->setValue(0);
    }
    const bool wiersze = !stan.widoczne().isEmpty();
    pusta->setText(stan.filtrAktywny() ? QStringLiteral("Żadna nazwa nie pasuje do filtra")
                                       : QStringLiteral("Folder jest pusty"));
    pusta->setVisible(!wiersze);
    lista->setVisible(wiersze);
    pionowy->setVisible(wiersze && !stan.projekt().blad());
    // Measuring comes before the layout, so that _uloz asks the state for column positions after
    // it has the new widths.
    _zmierzKolumny();
    _uloz();
}

void TabelaProjektu::_zmierzKolumny()
{
    // The rows count by the address of their buffer, not by content, which keeps the comparison
    // cheap for a long list; the pointer is only compared, never read through.
    PodstawaPomiaru podstawa{
        stan.projekt().folder(),     stan.projekt().pozycje().constData(), stan.projekt().skan().pokolenie(),
        stan.skanujeSie(),           stan.projekt().infoPdf().size(),      stan.projekt().reczneNr(),
        stan.projekt().reczneSegr(), stan.projekt().reczneGrupy(),         stan.projekt().reczneNrPliku()};
    if (zmierzone == podstawa)
        return;
    // Stored before the widths are handed over, so a signal that leads back here with the same
    // inputs returns at the check above.
    zmierzone = std::move(podstawa);
    const QList<QStringList> probki = stan.probkiKolumn();
    const QStringList tytuly = kolumny::tytuly();
    // A column without a title is skipped below and reports 0.
    QList<double> potrzebne(kolumny::liczbaKolumn, 0.0);
    for (int k = 0; k < kolumny::liczbaKolumn; ++k) {
        // Every header shows whole; the narrow columns fit their values too.
        if (tytuly[k].isEmpty())
            continue;
        // The widest text wins: a title of 60 pixels with samples of 45 and 82 gives 82.
        double w = naglowekKolumn->szerokoscTytulu(tytuly[k]);
        for (const QString &tekst : probki.value(k))
            w = std::max(w, lista->delegat()->szerokoscTekstu(tekst));
        // The name column shows a typical name of about 40 characters whole, beside the
        // indent of a file two folders deep.
        if (k == kolumny::nazwa)
            w = std::max(w, lista->delegat()->szerokoscTekstu(
                                QStringLiteral("1.023 Protokół z pomiarów instalacji.pdf")) +
                                48);
        potrzebne[k] = w;
    }
    stan.ustawSzerokosciTresci(potrzebne);
}

void TabelaProjektu::resizeEvent(QResizeEvent *)
{
    _uloz();
}

void TabelaProjektu::_uloz()
{
    const TkmShellState::UkladTabeli uklad = stan._ulozTabele(width());
    const int w = std::max(0, width() - pasekPrzypiety);
    const int naglowekH = naglowekKolumn->sizeHint().height();
    // At 1000 by 600 with a header of 40, the rows get 988 by 550, the bottom strip starts at y =
    // 590 and the vertical one at x = 988. The lower limit of 0 covers a widget smaller than its
    // fixed parts.
    const int listaH = std::max(0, height() - naglowekH - pasekPoziomyWysokosc);
    naglowekKolumn->setGeometry(0, 0, w, naglowekH);
    lista->setGeometry(0, naglowekH, w, listaH);
    // The text shares the list's rectangle, because _odswiez shows just one of the two.
    pusta->setGeometry(0, naglowekH, w, listaH);
    poziomy->setGeometry(0, height() - pasekPoziomyWysokosc, w, pasekPoziomyWysokosc);
    pionowy->setGeometry(w, 0, pasekPrzypiety, std::max(0, height() - pasekPoziomyWysokosc));
    naglowekKolumn->ustawUklad(uklad);
    lista->ustawUklad(uklad);
    poziomy->ustawStale(uklad.stale);
    // The thumb depends on where the list lies, and moving the list need not change its scroll
    // value or range, so no signal can be relied on for the repaint.
    pionowy->update();
}

WidokFolderu::WidokFolderu(TkmShellState &stan, QWidget *rodzic)
    : QWidget(rodzic)
    , stan(stan)
{
    setObjectName(QStringLiteral("widok-folderu"));
    auto *uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(0, 0, 0, 0);
    uklad->setSpacing(0);
    pasek = new PasekWyszukiwania(stan, this);
    naglowek = new NaglowekListy(stan, this);
    // The fixed height leaves all spare height to the table, the only item with a stretch factor.
    naglowek->setFixedHeight(naglowek->sizeHint().height());
    tabelaProjektu = new TabelaProjektu(stan, this);
    uklad->addWidget(pasek);
    uklad->addWidget(naglowek);
    uklad->addWidget(tabelaProjektu, 1);
    connect(tabelaProjektu, &TabelaProjektu::przesunietoPoziomo, naglowek, &NaglowekListy::ustawPrzesuniecie);
    connect(&stan, &TkmShellState::zmieniono, this, &WidokFolderu::_odswiez);
    connect(&stan, &TkmShellState::zmienionoUklad, naglowek, qOverload<>(&QWidget::update));
    _odswiez();
}

void WidokFolderu::_odswiez()
{
    pasek->setVisible(stan.filtrWlaczony());
    // Runs for a hidden bar too, so its fields already match the state when it appears.
    pasek->odswiez();
    naglowek->odswiez();
}

} // namespace tkm::widzety
