/*
 * Turns a page's scanned size and the split settings into a sheet plan, and the plan into the
 * Polish lines shown about it. planStrony comes first; opisSiatki and szczegolySiatki only read
 * the plan it yields. Nothing is kept between calls.
 */
#include "app/sheets/teksty_podgladu.h"

#include "app/sheets/odmiana.h"

#include <QStringList>

#include <cmath>
#include <stdexcept>

namespace tkm::podglad_podzialu {

namespace {

QString _format(podzial_a3::FormatArkusza f)
{
    return f == podzial_a3::FormatArkusza::a3 ? QStringLiteral("A3") : QStringLiteral("A4");
}

QString _orientacja(podzial_a3::Orientacja o)
{
    return o == podzial_a3::Orientacja::poziom ? QStringLiteral("poziom") : QStringLiteral("pion");
}

} // namespace

std::optional<podzial_a3::PlanArkuszy> planStrony(const std::optional<pdf_info::InfoPdf> &info,
                                                  const podzial_a3::UstawieniaPodzialu &ustawienia, int rzedy)
{
    // The negated comparisons also turn away a NaN size, which a plain `<= 0` would let through.
    if (!info || info->strony < 1 || !(info->szerokosc > 0) || !(info->wysokosc > 0))
        return std::nullopt;
    try {
        if (rzedy <= 0)
            return podzial_a3::zaplanuj(ustawienia, info->szerokosc, info->wysokosc);
        return podzial_a3::zaplanujNaRzedy(rzedy, ustawienia, info->szerokosc, info->wysokosc);
    } catch (const std::invalid_argument &) {
        // Settings that cannot be planned become "no plan"; the exception's message is dropped
        // here.
        return std::nullopt;
    }
}

QString opisSiatki(const podzial_a3::PlanArkuszy &plan)
{
    // The two counts fill %1 and %2, then the three-text arg fills %3 to %5 in one pass, so
    // inserted text is never searched for markers.
    return QStringLiteral("Siatka %1 × %2 — %3 %4 %5")
        .arg(plan.kolumny)
        .arg(plan.wiersze)
        .arg(odmiana::odmianaArkuszy(plan.arkusze.size()), _format(plan.format),
             _orientacja(plan.orientacja));
}

QString szczegolySiatki(const podzial_a3::PlanArkuszy &plan, bool rozneFormaty, int liczbaStron)
{
    // The scale is rounded to a whole percent: 0.707 gives 70.7 and shows as 71%.
    QStringList czesci{
        QStringLiteral("strona %1 × %2 mm")
            .arg(podzial_a3::mm(plan.szerokoscRysunkuMm), podzial_a3::mm(plan.wysokoscRysunkuMm)),
        QStringLiteral("zakładka %1").arg(mmTekst(plan.zakladkaMm)),
        QStringLiteral("skala %1%").arg(std::llround(plan.skala * 100)),
        QStringLiteral("biel X %1 / Y %2 mm").arg(podzial_a3::mm(plan.bielXMm), podzial_a3::mm(plan.bielYMm)),
    };
    // A total is the page count times this plan's sheets, 3 pages of 6 giving 18, so it holds only
    // when the pages share one size.
    if (rozneFormaty)
        czesci << QStringLiteral("strony o różnych rozmiarach — każda dzielona według swojej");
    else if (liczbaStron > 1)
        czesci << QStringLiteral("%1 → %2 razem")
                      .arg(
                          odmiana::odmianaStron(liczbaStron),
                          odmiana::odmianaArkuszy(static_cast<long long>(liczbaStron) * plan.arkusze.size()));
    return czesci.join(QStringLiteral(" · "));
}

QString mmTekst(double wartosc)
{
    return podzial_a3::mm(wartosc) + QStringLiteral(" mm");
}

} // namespace tkm::podglad_podzialu
