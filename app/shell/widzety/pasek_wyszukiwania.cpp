/*
 * Offers three text filters joined by ORAZ and NIE, with the texts themselves held in stan. Typing
 * sends the field's index and text to the state, and odswiez brings the fields and the clear
 * button back in line with it. The bar does no filtering of its own.
 */
#include "app/shell/widzety/pasek_wyszukiwania.h"

#include "app/shell/widzety/ikony.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tkm::widzety {

namespace {

QFont maly(QFont f)
{
    f.setPixelSize(12);
    return f;
}

} // namespace

PasekWyszukiwania::PasekWyszukiwania(TkmShellState &stan, QWidget *rodzic)
    : QWidget(rodzic)
    , stan(stan)
{
    setObjectName(QStringLiteral("pasek-wyszukiwania"));
    auto *uklad = new QHBoxLayout(this);
    uklad->setContentsMargins(12, 8, 12, 6);
    uklad->setSpacing(0);

    auto *lupa = new QLabel(this);
    lupa->setPixmap(ikony::ikona(0xe8b6).pixmap(16, 16)); // search
    uklad->addWidget(lupa);
    uklad->addSpacing(4);
    auto *etykieta = new QLabel(QStringLiteral("Wyszukaj"), this);
    etykieta->setFont(maly(font()));
    uklad->addWidget(etykieta);
    uklad->addSpacing(8);

    const QString podpowiedzi[3] = {QStringLiteral("fragment nazwy"), QStringLiteral("fragment nazwy"),
                                    QStringLiteral("wyklucz fragment")};
    const QString spojniki[2] = {QStringLiteral("ORAZ"), QStringLiteral("NIE")};
    // The index i links the field, its hint and the filter number passed to ustawFiltr; odswiez
    // relies on the same order.
    for (int i = 0; i < 3; ++i) {
        auto *pole = new QLineEdit(this);
        pole->setObjectName(QStringLiteral("filtr-%1").arg(i + 1));
        pole->setPlaceholderText(podpowiedzi[i]);
        pole->setFont(maly(font()));
        auto *czysc = pole->addAction(ikony::ikona(0xe5cd), QLineEdit::TrailingPosition); // close
        czysc->setToolTip(QStringLiteral("Wyczyść pole"));
        czysc->setObjectName(QStringLiteral("wyczysc-pole"));
        czysc->setVisible(false);
        // clear() does not emit textEdited, so the state has to be told separately.
        connect(czysc, &QAction::triggered, this, [this, i] {
            pola[i]->clear();
            this->stan.ustawFiltr(i, QString());
        });
        // textChanged also fires for setText, so the icon follows changes made by odswiez.
        connect(pole, &QLineEdit::textChanged, czysc,
                [czysc](const QString &t) { czysc->setVisible(!t.isEmpty()); });
        // textEdited fires only for the user's own edits, so texts set by odswiez are not sent
        // back to the state.
        connect(pole, &QLineEdit::textEdited, this,
                [this, i](const QString &t) { this->stan.ustawFiltr(i, t); });
        pola[i] = pole;
        uklad->addWidget(pole, 1);
        if (i < 2) {
            auto *spojnik = new QLabel(spojniki[i], this);
            QFont gruby = maly(font());
            gruby.setBold(true);
            spojnik->setFont(gruby);
            spojnik->setContentsMargins(8, 0, 8, 0);
            uklad->addWidget(spojnik);
        }
    }
    uklad->addSpacing(8);
    wyczysc = new QPushButton(QStringLiteral("Wyczyść filtry"), this);
    wyczysc->setObjectName(QStringLiteral("wyczysc-filtry"));
    connect(wyczysc, &QPushButton::clicked, this, [this] { this->stan._wyczyscFiltry(); });
    uklad->addWidget(wyczysc);
    // Comes last because it uses all three fields and the clear button.
    odswiez();
}

void PasekWyszukiwania::odswiez()
{
    const QString *teksty[3] = {&stan.filtrZawiera(), &stan.filtrOraz(), &stan.filtrBez()};
    // Setting an equal text again would move the cursor to the end while the user types in the
    // middle.
    for (int i = 0; i < 3; ++i)
        if (pola[i]->text() != *teksty[i])
            pola[i]->setText(*teksty[i]);
    wyczysc->setEnabled(stan.filtrAktywny());
}

} // namespace tkm::widzety
