#include "app/shell/widzety/okna_wspolne.h"

#include "app/shell/widzety/ikony.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace tkm::okna {

namespace {

const QColor kolorBledu(0xB3, 0x26, 0x1E);

QFont mniejszy(QFont font)
{
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

// A one-line heading that cuts its text with an ellipsis instead of widening the dialog.
class TytulSkracany : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter malarz(this);
        malarz.setPen(palette().color(foregroundRole()));
        malarz.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                        fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace

QWidget *naglowek(QDialog *okno, const QString &tytul, char16_t ikona)
{
    okno->setWindowTitle(tytul);
    auto *wiersz = new QWidget(okno);
    auto *uklad = new QHBoxLayout(wiersz);
    uklad->setContentsMargins(0, 0, 0, 8);
    uklad->setSpacing(0);
    if (ikona != 0) {
        auto *obrazek = new QLabel(wiersz);
        obrazek->setPixmap(ikony::ikona(ikona, okno->palette().color(QPalette::Highlight)).pixmap(24, 24));
        uklad->addWidget(obrazek);
        uklad->addSpacing(12);
    }
    auto *napis = new TytulSkracany(tytul, wiersz);
    napis->setObjectName(QStringLiteral("tytul-okna"));
    QFont wiekszy = napis->font();
    wiekszy.setPointSizeF(wiekszy.pointSizeF() * 1.25);
    napis->setFont(wiekszy);
    uklad->addWidget(napis, 1);
    return wiersz;
}

QLabel *malyTekst(const QString &tekst, QWidget *rodzic)
{
    auto *etykieta = new QLabel(tekst, rodzic);
    etykieta->setTextFormat(Qt::PlainText);
    etykieta->setWordWrap(true);
    etykieta->setFont(mniejszy(etykieta->font()));
    etykieta->setForegroundRole(QPalette::PlaceholderText);
    return etykieta;
}

QLabel *tekstAkcentu(const QString &tekst, QWidget *rodzic)
{
    QLabel *etykieta = malyTekst(tekst, rodzic);
    QPalette paleta = etykieta->palette();
    paleta.setColor(QPalette::WindowText, paleta.color(QPalette::Highlight));
    etykieta->setPalette(paleta);
    etykieta->setForegroundRole(QPalette::WindowText);
    return etykieta;
}

QLabel *liniaBledu(QWidget *rodzic)
{
    QLabel *etykieta = malyTekst(QString(), rodzic);
    QPalette paleta = etykieta->palette();
    paleta.setColor(QPalette::WindowText, kolorBledu);
    etykieta->setPalette(paleta);
    etykieta->setForegroundRole(QPalette::WindowText);
    etykieta->hide();
    return etykieta;
}

void pokazBlad(QLabel *linia, const QString &tekst)
{
    linia->setText(tekst);
    linia->setVisible(!tekst.isEmpty());
}

QLabel *etykietaPola(const QString &tekst, QWidget *rodzic)
{
    auto *etykieta = new QLabel(tekst, rodzic);
    etykieta->setTextFormat(Qt::PlainText);
    QFont font = mniejszy(etykieta->font());
    font.setWeight(QFont::DemiBold);
    etykieta->setFont(font);
    return etykieta;
}

QPushButton *przycisk(const QString &tekst, const QString &identyfikator, QWidget *rodzic)
{
    auto *p = new QPushButton(tekst, rodzic);
    p->setObjectName(identyfikator);
    p->setAutoDefault(false);
    p->setDefault(false);
    return p;
}

QPushButton *anulujIWykonaj(QDialog *okno, QBoxLayout *uklad, const QString &tekst,
                            const QString &identyfikatorAnuluj, const QString &identyfikatorWykonaj)
{
    auto *przyciski = new QHBoxLayout;
    przyciski->addStretch(1);
    QPushButton *anuluj = przycisk(QStringLiteral("Anuluj"), identyfikatorAnuluj, okno);
    QPushButton *wykonaj = przycisk(tekst, identyfikatorWykonaj, okno);
    wykonaj->setDefault(true);
    przyciski->addWidget(anuluj);
    przyciski->addWidget(wykonaj);
    uklad->addSpacing(8);
    uklad->addLayout(przyciski);
    QObject::connect(anuluj, &QPushButton::clicked, okno, &QDialog::reject);
    return wykonaj;
}

} // namespace tkm::okna
