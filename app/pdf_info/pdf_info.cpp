#include "app/pdf_info/pdf_info.h"

#include <cmath>

namespace tkm::pdf_info {

namespace {

bool blisko(double a, double b, double tolerancja)
{
    return std::abs(a - b) <= tolerancja;
}

} // namespace

QString InfoPdf::format() const
{
    const QString etykieta = formatStrony(szerokosc, wysokosc);
    return rozneFormaty ? etykieta + u'!' : etykieta;
}

InfoPdf infoZBledem(const QString &blad)
{
    InfoPdf info;
    info.blad = blad;
    return info;
}

const InfoPdf &nieJestPdf()
{
    static const InfoPdf info = infoZBledem(QStringLiteral("nie jest plikiem PDF"));
    return info;
}

QString formatStrony(double w, double h)
{
    if (!(w > 0) || !(h > 0))
        return QStringLiteral("—");
    if (blisko(w, 105, 3) && blisko(h, 241, 3))
        return QStringLiteral("PRZEK");
    if (blisko(w, 210, 2) && blisko(h, 297, 2))
        return QStringLiteral("A4");
    if (blisko(w, 297, 2) && blisko(h, 210, 2))
        return QStringLiteral("A4 POZ");
    if (blisko(w, 297, 2) && blisko(h, 420, 2))
        return QStringLiteral("A3 PION");
    if (blisko(w, 420, 2) && blisko(h, 297, 2))
        return QStringLiteral("A3");
    // std::round rounds halves away from zero, as the label needs.
    return QString::number(std::round(w), 'f', 0) + u'x' + QString::number(std::round(h), 'f', 0);
}

} // namespace tkm::pdf_info
