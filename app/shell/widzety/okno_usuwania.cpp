#include "app/shell/widzety/okno_usuwania.h"

#include "app/shell/widzety/ikony.h"

#include <QDialogButtonBox>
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
    auto *przyciski = new QDialogButtonBox(this);
    QPushButton *anuluj = przyciski->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    anuluj->setObjectName(QStringLiteral("usuwanie-anuluj"));
    QPushButton *usun = przyciski->addButton(QStringLiteral("Usuń"), QDialogButtonBox::AcceptRole);
    usun->setObjectName(QStringLiteral("usuwanie-usun"));
    usun->setIcon(ikony::ikona(0xe872, kolorBledu)); // delete
    QPalette paleta = usun->palette();
    paleta.setColor(QPalette::ButtonText, kolorBledu);
    usun->setPalette(paleta);
    // Enter must not delete by accident: the safe answer is the default.
    anuluj->setDefault(true);
    anuluj->setAutoDefault(true);
    usun->setAutoDefault(false);
    connect(przyciski, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(przyciski, &QDialogButtonBox::rejected, this, &QDialog::reject);
    uklad->addWidget(przyciski);
}

} // namespace tkm::widzety
