#pragma once

#include "app/shell/widzety/motyw.h"

#include <QCache>
#include <QFont>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <optional>

namespace tkm::widzety {

// Draws one cell of the project table from the model's roles: the icon cell with the expand
// arrow and the selection badge, the name with its highlighted remarks, and the text cells
// (one line cut with an ellipsis, or wrapped and clipped). Fonts and colours are prepared
// once; painting reads only the model.
class DelegatTabeli : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DelegatTabeli(QObject *rodzic = nullptr);

    void ustawWyglad(const QFont &baza, const Motyw &motyw);
    // Forgets the finished text layouts (for measuring a first paint).
    void zapomnijUklady()
    {
        skroty.clear();
        uklady.clear();
    }
    const Motyw &motyw() const { return barwy; }
    const QFont &czcionka() const { return maly; }
    // Two lines of cell text plus the row's padding and its divider line.
    int wysokoscWiersza() const;

    void paint(QPainter *malarz, const QStyleOptionViewItem &opcje, const QModelIndex &indeks) const override;
    QSize sizeHint(const QStyleOptionViewItem &opcje, const QModelIndex &indeks) const override;

    // The cell's whole text when the cell shows it cut (an ellipsis at its end), else none:
    // the tooltip then carries the text the user cannot read in the table.
    std::optional<QString> pelnyTekst(const QRectF &komorka, const QModelIndex &indeks) const;
    // How wide a text cell must be to show `tekst` on one line without cutting it, in the
    // wider of its two fonts (a coloured value is drawn semi-bold), padding included.
    double szerokoscTekstu(const QString &tekst) const;

    // Where the expand arrow and the icon sit in an icon cell of that rectangle.
    static QRectF prostokatStrzalki(const QRectF &komorka);
    static QRectF prostokatIkony(const QRectF &komorka);

private:
    void _ikona(QPainter *malarz, const QRectF &obszar, const QModelIndex &indeks) const;
    void _nazwa(QPainter *malarz, const QRectF &obszar, const QModelIndex &indeks) const;
    void _komorka(QPainter *malarz, const QRectF &obszar, const QModelIndex &indeks) const;

    void rysujTekst(QPainter *malarz, const QRectF &obszar, const QString &tekst, const QFont &czcionka,
                    const QColor &kolor, Qt::Alignment wyrownanie, bool zawijaj,
                    const QList<QTextLayout::FormatRange> *formaty = nullptr,
                    const QString &kluczFormatow = {}) const;

    struct Uklad
    {
        QTextLayout tekst;
        double wysokosc = 0; // of the lines shown
        int linie = 0;       // lines drawn from the layout
        bool uciety = false; // the text goes on beyond the last line shown
        QString ostatnia;    // then that line's text, ending with an ellipsis
        QPointF pozycjaOstatniej;
    };
    // Where and how a cell's text goes: the name's area and font, or a text cell's.
    struct Tekst
    {
        QRectF obszar;
        QString tekst;
        const QFont *czcionka = nullptr;
        bool zawijaj = false;
    };
    Tekst _tekstKomorki(const QRectF &komorka, const QModelIndex &indeks) const;
    bool _uciety(const Tekst &t) const;
    Uklad *_uklad(const QRectF &obszar, const QString &tekst, const QFont &czcionka, Qt::Alignment poziomo,
                  const QList<QTextLayout::FormatRange> *formaty, const QString &kluczFormatow) const;

    // Finished text: elided lines and wrapped layouts, by text, width and font.
    mutable QCache<QString, QString> skroty;
    mutable QCache<QString, Uklad> uklady;

    Motyw barwy;
    QFont maly;
    QFont malyPolgruby;
    QFont malyPogrubiony;
    QFont ikonaStrzalki;
    QFont ikonaWiersza;
    QFont znakKolejnosci;
};

} // namespace tkm::widzety
