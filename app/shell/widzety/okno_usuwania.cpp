#include "app/shell/widzety/okno_usuwania.h"

#include "app/shell/widzety/ikony.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tkm::widzety {

OknoUsuwania::OknoUsuwania(const QString &tytul, const QString &tekst, QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("okno-usuwania"));
    setWindowTitle(tytul);
    setModal(true);
    auto *uklad = new QVBoxLayout(this);
    auto *naglowek = new QLabel(tytul, this);
    QFont wiekszy = naglowek->font();
    wiekszy.setPointSizeF(wiekszy.pointSizeF() * 1.25);
    naglowek->setFont(wiekszy);
    uklad->addWidget(naglowek);
    auto *tresc = new QLabel(tekst, this);
    tresc->setObjectName(QStringLiteral("usuwanie-tekst"));
    tresc->setTextFormat(Qt::PlainText);
    tresc->setWordWrap(true);
    uklad->addWidget(tresc);

    const QColor kolorBledu(0xB3, 0x26, 0x1E);
    // "Anuluj" then "Usuń", as in every dialog of the program; a button box would reorder them
    // by the platform's habit.
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    auto *anuluj = new QPushButton(QStringLiteral("Anuluj"), this);
    anuluj->setObjectName(QStringLiteral("usuwanie-anuluj"));
    auto *usun = new QPushButton(ikony::ikona(0xe872, kolorBledu), QStringLiteral("Usuń"), this); // delete
    usun->setObjectName(QStringLiteral("usuwanie-usun"));
    QPalette paleta = usun->palette();
    paleta.setColor(QPalette::ButtonText, kolorBledu);
    usun->setPalette(paleta);
    // Enter must not delete by accident: the safe answer is the default and has the focus.
    anuluj->setDefault(true);
    anuluj->setAutoDefault(true);
    usun->setAutoDefault(false);
    connect(anuluj, &QPushButton::clicked, this, &QDialog::reject);
    connect(usun, &QPushButton::clicked, this, &QDialog::accept);
    przyciski->addWidget(anuluj);
    przyciski->addWidget(usun);
    uklad->addLayout(przyciski);
    anuluj->setFocus();
}

} // namespace tkm::widzety
