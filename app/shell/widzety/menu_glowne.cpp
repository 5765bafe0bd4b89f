#include "app/shell/widzety/menu_glowne.h"

#include "app/shell/widzety/ikony.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace tkm::widzety {

namespace {

// One label that cuts its text with an ellipsis instead of growing the menu.
class TekstSkracany : public QLabel
{
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter malarz(this);
        malarz.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        malarz.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                        fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

// The widget of one entry: icon, 12-pixel gap, title above the subtitle in small text.
class WidokPozycji : public QWidget
{
public:
    WidokPozycji(QAction *akcja, const PozycjaMenu &pozycja, QWidget *rodzic)
        : QWidget(rodzic)
        , akcja(akcja)
    {
        setFixedHeight(48);
        setMinimumWidth(300);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        auto *uklad = new QHBoxLayout(this);
        uklad->setContentsMargins(16, 4, 16, 4);
        uklad->setSpacing(0);
        auto *obrazek = new QLabel(this);
        obrazek->setPixmap(
            ikony::ikona(pozycja.ikona).pixmap(24, 24, pozycja.wlaczona ? QIcon::Normal : QIcon::Disabled));
        uklad->addWidget(obrazek);
        uklad->addSpacing(12);
        auto *teksty = new QVBoxLayout;
        teksty->setSpacing(0);
        auto *tytul = new TekstSkracany(pozycja.tytul, this);
        tytul->setObjectName(QStringLiteral("tytul"));
        teksty->addWidget(tytul);
        if (!pozycja.podtytul.isEmpty()) {
            auto *podtytul = new TekstSkracany(pozycja.podtytul, this);
            podtytul->setObjectName(QStringLiteral("podtytul"));
            QFont maly = podtytul->font();
            maly.setPointSizeF(maly.pointSizeF() * 0.85);
            podtytul->setFont(maly);
            podtytul->setForegroundRole(QPalette::PlaceholderText);
            teksty->addWidget(podtytul);
        } else if (pozycja.klucz == QLatin1String("version")) {
            QFont maly = tytul->font();
            maly.setPointSizeF(maly.pointSizeF() * 0.85);
            tytul->setFont(maly);
        }
        uklad->addLayout(teksty, 1);
        setEnabled(pozycja.wlaczona);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (isEnabled() && underMouse()) {
            QPainter malarz(this);
            malarz.fillRect(rect(), palette().color(QPalette::Highlight).lighter(185));
        }
    }
    void mouseReleaseEvent(QMouseEvent *zdarzenie) override
    {
        if (isEnabled() && rect().contains(zdarzenie->position().toPoint()))
            akcja->trigger();
    }

private:
    QAction *akcja;
};

class Przerywnik : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter malarz(this);
        malarz.setPen(palette().color(QPalette::Mid));
        malarz.drawLine(0, height() / 2, width(), height() / 2);
    }
};

} // namespace

MenuGlowne::MenuGlowne(TkmShellState &stan, QWidget *rodzic)
    : QMenu(rodzic)
    , stan(stan)
{
    setObjectName(QStringLiteral("menu-glowne"));
    odbuduj();
}

void MenuGlowne::odbuduj()
{
    clear();
    for (const PozycjaMenu &pozycja : stan.pozycjeMenu()) {
        auto *akcja = new QWidgetAction(this);
        if (pozycja.klucz.isEmpty()) {
            auto *linia = new Przerywnik(this);
            linia->setFixedHeight(16);
            akcja->setDefaultWidget(linia);
            akcja->setEnabled(false);
            addAction(akcja);
            continue;
        }
        akcja->setObjectName(pozycja.klucz);
        akcja->setText(pozycja.tytul);
        akcja->setEnabled(pozycja.wlaczona);
        akcja->setDefaultWidget(new WidokPozycji(akcja, pozycja, this));
        const QString klucz = pozycja.klucz;
        connect(akcja, &QAction::triggered, this, [this, klucz] {
            close();
            // The command runs after the menu has closed, so dialogs it opens stand alone.
            QTimer::singleShot(0, &this->stan, [s = &this->stan, klucz] { s->wybierzZMenu(klucz); });
        });
        addAction(akcja);
    }
}

} // namespace tkm::widzety
