#pragma once

#include "app/tom/komorki.h"

#include <QColor>
#include <QPalette>

namespace tkm::widzety {

// The few theme colours the table names, derived from the widget palette.
struct Motyw
{
    QColor podstawowy;    // primary: selection, manual entries, counters
    QColor naPodstawowym; // text on the primary colour
    QColor blad;
    QColor wyciszony; // on-surface-variant: muted text, arrows, scrollbar thumbs
    QColor tekst;
    QColor powierzchnia;
    QColor powierzchniaNajwyzsza; // surface-container-highest
    QColor dzielnik;

    static QColor mieszaj(const QColor &a, const QColor &b, double udzialA)
    {
        return QColor::fromRgbF(static_cast<float>(a.redF() * udzialA + b.redF() * (1 - udzialA)),
                                static_cast<float>(a.greenF() * udzialA + b.greenF() * (1 - udzialA)),
                                static_cast<float>(a.blueF() * udzialA + b.blueF() * (1 - udzialA)));
    }

    static Motyw z(const QPalette &paleta)
    {
        Motyw m;
        m.podstawowy = paleta.color(QPalette::Highlight);
        m.naPodstawowym = paleta.color(QPalette::HighlightedText);
        m.blad = QColor(0xB3, 0x26, 0x1E);
        m.tekst = paleta.color(QPalette::Text);
        m.powierzchnia = paleta.color(QPalette::Base);
        m.wyciszony = mieszaj(m.tekst, m.powierzchnia, 0.62);
        m.powierzchniaNajwyzsza = mieszaj(m.tekst, m.powierzchnia, 0.12);
        m.dzielnik = mieszaj(m.tekst, m.powierzchnia, 0.16);
        return m;
    }

    // The colour of a cell's kind, invalid for none.
    QColor kolor(komorki::Kolor k) const
    {
        switch (k) {
        case komorki::Kolor::zaden:
            return {};
        case komorki::Kolor::blad:
            return blad;
        case komorki::Kolor::podstawowy:
            return podstawowy;
        case komorki::Kolor::wyciszony:
            return wyciszony;
        default:
            return QColor::fromRgb(komorki::rgb(k).value_or(0));
        }
    }
};

} // namespace tkm::widzety
