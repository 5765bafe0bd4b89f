/*
 * Shows the problems found before printing as rows that stay in place while the user works through
 * them. ustaw compares each new result with the rows already shown, strikes off those that are
 * gone, appends those not yet listed and rebuilds the row of fix buttons. pozycje, skreslone and
 * the top-level rows of drzewo share one index, so they must grow and be emptied together. The
 * panel repairs nothing itself: its buttons, Enter and double clicks end in the signals pokaz,
 * napraw and zamknij, which the owner handles.
 */
#include "app/shell/widzety/okno_przegladu.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tkm::widzety {

namespace {

// Kind and path make a problem's identity; the description is left out. One file with two kinds of
// problem gets two rows, while new wording for the same kind still matches the row it has.
bool tenSam(const przeglad_wydruku::Problem &a, const przeglad_wydruku::Problem &b)
{
    return a.rodzaj == b.rodzaj && a.sciezka == b.sciezka;
}

} // namespace

PanelPrzegladu::PanelPrzegladu(QWidget *rodzic)
    : QWidget(rodzic)
{
    setObjectName(QStringLiteral("panel-przegladu"));
    auto *uklad = new QVBoxLayout(this);
    uklad->setContentsMargins(8, 6, 8, 6);
    uklad->setSpacing(4);

    auto *gora = new QHBoxLayout;
    auto *tytul = new QLabel(QStringLiteral("Sprawdź przed wydrukiem"), this);
    QFont gruba = tytul->font();
    gruba.setWeight(QFont::DemiBold);
    tytul->setFont(gruba);
    naglowek = new QLabel(this);
    naglowek->setObjectName(QStringLiteral("przeglad-podsumowanie"));
    naglowek->setFont(gruba);
    naglowek->setTextFormat(Qt::PlainText);
    auto *zamykanie = new QToolButton(this);
    zamykanie->setObjectName(QStringLiteral("przeglad-zamknij"));
    zamykanie->setText(QStringLiteral("Zamknij"));
    zamykanie->setToolTip(QStringLiteral("Zamknij listę problemów"));
    // Signal to signal: the panel does not hide itself, it only passes the wish on.
    connect(zamykanie, &QToolButton::clicked, this, &PanelPrzegladu::zamknij);
    gora->addWidget(tytul);
    gora->addSpacing(16);
    gora->addWidget(naglowek, 1);
    gora->addWidget(zamykanie);
    uklad->addLayout(gora);

    // The fix buttons sit in a widget of their own so that ustaw can hide the whole bar when there
    // is nothing to offer.
    pasekNapraw = new QWidget(this);
    ukladNapraw = new QHBoxLayout(pasekNapraw);
    ukladNapraw->setContentsMargins(0, 0, 0, 0);
    uklad->addWidget(pasekNapraw);

    drzewo = new QTreeWidget(this);
    drzewo->setObjectName(QStringLiteral("przeglad-lista"));
    drzewo->setColumnCount(3);
    drzewo->setHeaderLabels({QStringLiteral("Plik"), QStringLiteral("Problem"), QString()});
    drzewo->setRootIsDecorated(false);
    drzewo->setUniformRowHeights(true);
    drzewo->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    drzewo->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    drzewo->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Otherwise the button column would stretch as well; the spare width belongs to the
    // description in column 1.
    drzewo->header()->setStretchLastSection(false);
    drzewo->setColumnWidth(0, 320);
    drzewo->installEventFilter(this);
    connect(drzewo, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *w) { _pokazWiersz(w); });
    uklad->addWidget(drzewo, 1);
}

void PanelPrzegladu::wyczysc()
{
    // All three go together, or row i would no longer belong to pozycje[i] and skreslone[i].
    pozycje.clear();
    skreslone.clear();
    drzewo->clear();
}

// With A and B listed and a result of B and C, A is struck off in row 0, B stays untouched in row
// 1 and C is appended as row 2.
void PanelPrzegladu::ustaw(const przeglad_wydruku::Przeglad &przeglad,
                           const QList<przeglad_wydruku::Naprawa> &naprawy)
{
    naglowek->setText(przeglad.naglowek());
    for (qsizetype i = 0; i < pozycje.size(); ++i) {
        const bool jest =
            std::any_of(przeglad.problemy.cbegin(), przeglad.problemy.cend(),
                        [&](const przeglad_wydruku::Problem &p) { return tenSam(p, pozycje[i]); });
        if (jest || skreslone[i])
            continue;
        // Fixed: struck off and greyed, so the user sees the list shrink as they work.
        skreslone[i] = true;
        // The position works as the row number because rows are only appended and the tree is not
        // sorted; turning sorting on would strike off the wrong rows.
        QTreeWidgetItem *wiersz = drzewo->topLevelItem(static_cast<int>(i));
        for (int k = 0; k < 2; ++k) {
            QFont f = wiersz->font(k);
            f.setStrikeOut(true);
            wiersz->setFont(k, f);
            wiersz->setForeground(k, palette().brush(QPalette::Disabled, QPalette::Text));
        }
        if (QWidget *przycisk = drzewo->itemWidget(wiersz, 2))
            przycisk->setEnabled(false);
    }
    // _dodaj extends pozycje during this loop, so a problem that occurs twice in one result still
    // gets a single row.
    for (const przeglad_wydruku::Problem &p : przeglad.problemy)
        if (std::none_of(pozycje.cbegin(), pozycje.cend(),
                         [&](const przeglad_wydruku::Problem &q) { return tenSam(p, q); }))
            _dodaj(p);

    // takeAt hands over the item but leaves its widget alive, so both are deleted. The stretch
    // from the previous call has a null widget, which delete accepts.
    while (QLayoutItem *element = ukladNapraw->takeAt(0)) {
        delete element->widget();
        delete element;
    }
    if (!naprawy.isEmpty()) {
        auto *etykieta = new QLabel(QStringLiteral("Napraw:"), pasekNapraw);
        ukladNapraw->addWidget(etykieta);
    }
    for (const przeglad_wydruku::Naprawa &n : naprawy) {
        auto *przycisk = new QPushButton(n.tytul, pasekNapraw);
        przycisk->setObjectName(QStringLiteral("przeglad-napraw-") + n.klucz);
        przycisk->setToolTip(n.podpowiedz);
        przycisk->setAutoDefault(false);
        // n is captured by value because the button outlives the loop and the caller's list.
        connect(przycisk, &QPushButton::clicked, this, [this, n] { Q_EMIT napraw(n); });
        ukladNapraw->addWidget(przycisk);
    }
    ukladNapraw->addStretch(1);
    pasekNapraw->setVisible(!naprawy.isEmpty());
    // Only when no row is current, so an update does not move the user away from the line being
    // worked on.
    if (!drzewo->currentItem() && drzewo->topLevelItemCount() > 0)
        drzewo->setCurrentItem(drzewo->topLevelItem(0));
}

void PanelPrzegladu::_dodaj(const przeglad_wydruku::Problem &problem)
{
    const int i = static_cast<int>(pozycje.size());
    pozycje.append(problem);
    skreslone.append(false);
    // Passing the tree as parent appends the item as the last top-level row, which is therefore
    // row i.
    auto *wiersz = new QTreeWidgetItem(drzewo, {problem.nazwa, problem.opis});
    wiersz->setToolTip(0, problem.sciezka);
    wiersz->setToolTip(1, problem.opis);
    auto *pokazPrzycisk = new QPushButton(QStringLiteral("Pokaż"), drzewo);
    pokazPrzycisk->setObjectName(QStringLiteral("przeglad-pokaz-%1").arg(i));
    pokazPrzycisk->setAutoDefault(false);
    connect(pokazPrzycisk, &QPushButton::clicked, this, [this, wiersz] { _pokazWiersz(wiersz); });
    drzewo->setItemWidget(wiersz, 2, pokazPrzycisk);
}

// The Pokaż buttons, Enter and double clicks all meet here, so this one check keeps struck-off
// rows from emitting pokaz.
void PanelPrzegladu::_pokazWiersz(QTreeWidgetItem *wiersz)
{
    const int i = drzewo->indexOfTopLevelItem(wiersz);
    if (i < 0 || i >= pozycje.size() || skreslone[i])
        return;
    drzewo->setCurrentItem(wiersz);
    Q_EMIT pokaz(pozycje[i].sciezka);
}

bool PanelPrzegladu::eventFilter(QObject *obiekt, QEvent *zdarzenie)
{
    if (obiekt == drzewo && zdarzenie->type() == QEvent::KeyPress) {
        const int klawisz = static_cast<QKeyEvent *>(zdarzenie)->key();
        // Key_Enter is the one on the numeric keypad. The key is consumed even on a struck-off
        // row, where nothing is shown.
        if ((klawisz == Qt::Key_Return || klawisz == Qt::Key_Enter) && drzewo->currentItem()) {
            _pokazWiersz(drzewo->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(obiekt, zdarzenie);
}

} // namespace tkm::widzety
