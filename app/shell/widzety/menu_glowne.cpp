#include "app/shell/widzety/menu_glowne.h"

#include "app/shell/widzety/ikony.h"
#include "app/shell/widzety/styl_menu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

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

// The widget of one entry: icon, 12-pixel gap, title above the subtitle in small text. It is
// drawn chosen like the entries of the other menus, whether the pointer or the keyboard chose it.
class WidokPozycji : public QWidget
{
public:
    // `wysokosc`: the entry's height; below 48 pixels the subtitle is left out.
    WidokPozycji(QAction *akcja, const PozycjaMenu &pozycja, QMenu *menu, int wysokosc)
        : QWidget(menu)
        , akcja(akcja)
        , menu(menu)
        , ikona(pozycja.ikona)
    {
        setFixedHeight(wysokosc);
        setMinimumWidth(300);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        auto *uklad = new QHBoxLayout(this);
        uklad->setContentsMargins(styl_menu::odstepLewy, 4, styl_menu::odstepPrawy, 4);
        uklad->setSpacing(0);
        obrazek = new QLabel(this);
        uklad->addWidget(obrazek);
        uklad->addSpacing(12);
        auto *teksty = new QVBoxLayout;
        teksty->setSpacing(0);
        auto *tytul = new TekstSkracany(pozycja.tytul, this);
        tytul->setObjectName(QStringLiteral("tytul"));
        teksty->addWidget(tytul);
        if (!pozycja.podtytul.isEmpty() && wysokosc >= styl_menu::wysokoscPozycji) {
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
        _ustawWyglad(false);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const bool wybrana = isEnabled() && (underMouse() || menu->activeAction() == akcja);
        if (wybrana != wybranaOstatnio)
            _ustawWyglad(wybrana);
        if (wybrana) {
            QPainter malarz(this);
            malarz.fillRect(rect(), palette().color(QPalette::Highlight));
        }
    }
    void mouseReleaseEvent(QMouseEvent *zdarzenie) override
    {
        if (isEnabled() && rect().contains(zdarzenie->position().toPoint()))
            akcja->trigger();
    }

private:
    // The texts and the icon in the highlighted-text colour while chosen.
    void _ustawWyglad(bool wybrana)
    {
        wybranaOstatnio = wybrana;
        const QPalette &p = menu->palette();
        const QColor tekst = p.color(QPalette::HighlightedText);
        QPalette nowa = palette();
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            nowa.setColor(g, QPalette::WindowText, wybrana ? tekst : p.color(g, QPalette::WindowText));
            nowa.setColor(g, QPalette::PlaceholderText,
                          wybrana ? tekst : p.color(g, QPalette::PlaceholderText));
        }
        setPalette(nowa);
        obrazek->setPixmap(ikony::ikona(ikona, wybrana ? tekst : QColor())
                               .pixmap(24, 24, isEnabled() ? QIcon::Normal : QIcon::Disabled));
    }

    QAction *akcja;
    QMenu *menu;
    char16_t ikona;
    QLabel *obrazek = nullptr;
    bool wybranaOstatnio = false;
};

} // namespace

MenuGlowne::MenuGlowne(TkmShellState &stan, QWidget *rodzic)
    : QMenu(rodzic)
    , stan(stan)
{
    setObjectName(QStringLiteral("menu-glowne"));
    styl_menu::ustaw(*this);
    // One column that scrolls on a low screen, never a second column that spreads over the
    // window and its buttons.
    setStyleSheet(styleSheet() + QStringLiteral("QMenu { menu-scrollable: 1; }"));
    // The keyboard moves the chosen entry without moving the pointer: redraw the entries.
    connect(this, &QMenu::hovered, this, [this] {
        for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            w->update();
    });
    odbuduj();
}

void MenuGlowne::odbuduj(int najwyzej)
{
    clear();
    const QList<PozycjaMenu> pozycje = stan.pozycjeMenu();
    // On a low screen the entries get lower (title only) so that the menu stays one column
    // from the top of the screen to the bottom, never spreading over the window.
    const auto wpisy = std::count_if(pozycje.cbegin(), pozycje.cend(),
                                     [](const PozycjaMenu &p) { return !p.klucz.isEmpty(); });
    const auto przerywniki = pozycje.size() - wpisy;
    constexpr int ramka = 24; // the menu's frame and margins
    int wysokosc = styl_menu::wysokoscPozycji;
    if (najwyzej > 0 && wpisy > 0 &&
        wpisy * wysokosc + przerywniki * styl_menu::wysokoscPrzerywnika + ramka > najwyzej)
        wysokosc = std::max(
            26, static_cast<int>((najwyzej - przerywniki * styl_menu::wysokoscPrzerywnika - ramka) / wpisy));
    for (const PozycjaMenu &pozycja : pozycje) {
        if (pozycja.klucz.isEmpty()) {
            addSeparator();
            continue;
        }
        auto *akcja = new QWidgetAction(this);
        akcja->setObjectName(pozycja.klucz);
        akcja->setText(pozycja.tytul);
        akcja->setEnabled(pozycja.wlaczona);
        akcja->setDefaultWidget(new WidokPozycji(akcja, pozycja, this, wysokosc));
        const QString klucz = pozycja.klucz;
        connect(akcja, &QAction::triggered, this, [this, klucz] {
            close();
            // The command runs after the menu has closed, so dialogs it opens stand alone.
            QTimer::singleShot(0, &this->stan, [s = &this->stan, klucz] { s->wybierzZMenu(klucz); });
        });
        addAction(akcja);
    }
}

QPoint MenuGlowne::miejsceObok(const QWidget *przycisk)
{
    const QScreen *ekran = przycisk->screen();
    const QRect obszar = ekran ? ekran->availableGeometry() : QRect();
    const QSize rozmiar = sizeHint();
    const QPoint lewyGorny = przycisk->mapToGlobal(QPoint(0, 0));
    const QPoint podPrzyciskiem(lewyGorny.x() + przycisk->width() - rozmiar.width(),
                                lewyGorny.y() + przycisk->height());
    if (!obszar.isValid() || podPrzyciskiem.y() + rozmiar.height() <= obszar.bottom() + 1)
        return {std::max(obszar.left(), podPrzyciskiem.x()), podPrzyciskiem.y()};
    const int y = std::max(obszar.top(), std::min(lewyGorny.y(), obszar.bottom() + 1 - rozmiar.height()));
    return {std::max(obszar.left(), lewyGorny.x() - rozmiar.width()), y};
}

} // namespace tkm::widzety
