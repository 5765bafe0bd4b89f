/*
 * Tells generated reserve texts from ones typed by hand, ignoring outer spaces: a range "od 045 do
 * 049" passes, the same with added words fails.
 */
#include "app/pdf_forming/auto_pliki.h"

#include <QRegularExpression>

namespace tkm::auto_pliki {

bool czyAutomatycznyTekstRezerwy(const QString &tekst)
{
    static const QRegularExpression zakres(
        QStringLiteral(R"(^Rezerwowe numery stron od \d{1,3} do \d{1,3}$)"));
    const QString t = tekst.trimmed();
    return t.isEmpty() || t == QLatin1String("Rezerwowe numery stron od xxx do yyy") ||
           zakres.match(t).hasMatch();
}

} // namespace tkm::auto_pliki
