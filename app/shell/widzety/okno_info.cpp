#include "app/shell/widzety/okno_info.h"

#include "app/shell/stan/tekst.h"
#include "app/shell/widzety/ikony.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tkm::widzety {

OknoInfo::OknoInfo(const QStringList &akcje, char16_t ikona, const QString &tekst, const QString &tytul,
                   QWidget *rodzic)
    : QDialog(rodzic)
{
    setObjectName(QStringLiteral("okno-info"));
    setWindowTitle(tytul);
    setModal(true);

    auto *uklad = new QVBoxLayout(this);
    auto *wierszTytulu = new QHBoxLayout;
    wierszTytulu->setSpacing(0);
    auto *obrazek = new QLabel(this);
    obrazek->setPixmap(ikony::ikona(ikona, palette().color(QPalette::Highlight)).pixmap(24, 24));
    wierszTytulu->addWidget(obrazek);
    wierszTytulu->addSpacing(12);
    auto *naglowek = new QLabel(tytul, this);
    naglowek->setObjectName(QStringLiteral("okno-info-tytul"));
    QFont wiekszy = naglowek->font();
    wiekszy.setPointSizeF(wiekszy.pointSizeF() * 1.25);
    naglowek->setFont(wiekszy);
    wierszTytulu->addWidget(naglowek, 1);
    uklad->addLayout(wierszTytulu);

    auto *tresc = new QLabel(tekst::zawinTekst(tekst), this);
    tresc->setObjectName(QStringLiteral("okno-info-tekst"));
    tresc->setTextFormat(Qt::PlainText);
    tresc->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    uklad->addWidget(tresc);

    auto *przyciski = new QDialogButtonBox(this);
    for (int i = 0; i < akcje.size(); ++i) {
        QPushButton *przycisk = przyciski->addButton(akcje[i], QDialogButtonBox::ActionRole);
        przycisk->setObjectName(QStringLiteral("okno-info-akcja-%1").arg(i));
        connect(przycisk, &QPushButton::clicked, this, [this, i] { done(i + 1); }); // 0 stays "rejected"
    }
    uklad->addWidget(przyciski);
}

} // namespace tkm::widzety
