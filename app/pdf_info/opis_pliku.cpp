/*
 * Composes the description of a PDF from values already read: pages, size, rotation, watermark and
 * encryption, then the page number compared with the expected range and the footer errors of the
 * check. A read error replaces all of this with its own message.
 */
#include "app/pdf_info/opis_pliku.h"

#include <cmath>

namespace tkm::opis_pliku {

namespace {

// Rounds to whole units, so 209.9 reads "210"; the 'f' format keeps large values out of exponent
// notation.
QString calkowite(double wartosc)
{
    return QString::number(std::round(wartosc), 'f', 0);
}

// The first page of a range text such as "012 do 014".
std::optional<qint64> pierwszaStrona(const QString &zakres)
{
    qsizetype n = 0;
    // isDigit also accepts digits of other scripts, so the limit of 128 keeps ASCII ones only.
    // Without a leading digit the text is empty and toLongLong fails.
    while (n < zakres.size() && zakres[n].isDigit() && zakres[n].unicode() < 128)
        ++n;
    bool ok = false;
    const qint64 strona = zakres.left(n).toLongLong(&ok);
    return ok ? std::optional<qint64>(strona) : std::nullopt;
}

} // namespace

QString opisPdf(const pdf_info::InfoPdf &info, const kontrola_pliku::KontrolaPliku &kontrola,
                const QString &zakres)
{
    if (info.blad)
        return QStringLiteral("PDF: %1").arg(*info.blad);
    QString tekst = QStringLiteral("PDF: %1 stron").arg(info.strony);
    if (info.strony > 0 && info.szerokosc > 0 && info.wysokosc > 0) {
        tekst += QStringLiteral(", %1 (%2 x %3 mm)")
                     .arg(info.format(), calkowite(info.szerokosc), calkowite(info.wysokosc));
        if (info.obrot != 0)
            tekst += QStringLiteral(", obrót %1°").arg(info.obrot);
    }
    tekst += info.znakWodny ? QStringLiteral(", znak wodny: jest") : QStringLiteral(", znak wodny: brak");
    if (info.zaszyfrowany)
        tekst += QStringLiteral(", plik zaszyfrowany");
    if (!zakres.isEmpty()) {
        bool ok = false;
        // Compared as numbers, so "12" agrees with "012 do 014". A missing or non-numeric page
        // number leaves ok false, and the range is shown.
        const qint64 numer = info.numerStrony.value_or(QString()).trimmed().toLongLong(&ok);
        const std::optional<qint64> pierwsza = pierwszaStrona(zakres);
        const QString zgodnosc = ok && pierwsza && numer == *pierwsza
                                     ? QStringLiteral("zgodny z NR")
                                     : QStringLiteral("w NR: %1").arg(zakres);
        tekst += QStringLiteral("\nNumer strony w pliku: %1 — %2")
                     .arg(info.numerStrony.value_or(QStringLiteral("brak")), zgodnosc);
    }
    for (const QString &blad : kontrola.bledy)
        if (blad.startsWith(QLatin1String("stopka")))
            tekst += u'\n' + blad;
    return tekst;
}

} // namespace tkm::opis_pliku
