/*
 * Puts counts into Polish words and describes a document's signatures with them. The public noun
 * functions only supply their three forms; the choice is made in _odmien, so the rule lives in one
 * place. opisPodpisow gathers short phrases in a list and joins them at the end, so an absent part
 * leaves no stray comma.
 */
#include "app/sheets/odmiana.h"

#include <QStringList>

namespace tkm::odmiana {

namespace {

// The three Polish forms: singular (exactly 1), "few" (last digit 2-4 except 12-14) and
// "many" (everything else, 0 included). Remainders are taken non-negative.
QString _odmien(long long n, const QString &jeden, const QString &kilka, const QString &wiele)
{
    // In C++ a remainder takes the sign of the dividend; adding the divisor and reducing again
    // brings it to 0..9 here and 0..99 below.
    const long long jednosci = ((n % 10) + 10) % 10;
    const long long setki = ((n % 100) + 100) % 100;
    // 22 ends in 2 and is outside 12-14, so it takes "few"; 112 also ends in 2 but its last two
    // digits are 12, so it takes "many". 21 takes "many" too, as the singular is for 1 itself.
    const QString &slowo = n == 1                                                         ? jeden
                           : jednosci >= 2 && jednosci <= 4 && (setki < 12 || setki > 14) ? kilka
                                                                                          : wiele;
    return QString::number(n) + QLatin1Char(' ') + slowo;
}

} // namespace

QString odmianaArkuszy(long long n)
{
    return _odmien(n, QStringLiteral("arkusz"), QStringLiteral("arkusze"), QStringLiteral("arkuszy"));
}

QString odmianaStron(long long n)
{
    return _odmien(n, QStringLiteral("strona"), QStringLiteral("strony"), QStringLiteral("stron"));
}

QString odmianaPodpisow(long long n)
{
    return _odmien(n, QStringLiteral("podpis"), QStringLiteral("podpisy"), QStringLiteral("podpisów"));
}

QString opisPodpisow(const pdf_info::PodpisyPdf &podpisy)
{
    if (!podpisy.podpisany())
        return {};
    QStringList czesci{odmianaPodpisow(podpisy.liczba), podpisy.obejmujeCalosc
                                                            ? QStringLiteral("obejmuje cały plik")
                                                            : QStringLiteral("plik zmieniony po podpisaniu")};
    // At most one certification phrase is added, tested from the strictest down, so a general one
    // does not hide a ban on changes.
    if (podpisy.zakazZmian)
        czesci << QStringLiteral("certyfikowany bez prawa zmian");
    else if (podpisy.zabraniaPol())
        czesci << QStringLiteral("certyfikowany, wolno tylko wypełniać formularz");
    else if (podpisy.certyfikujacy)
        czesci << QStringLiteral("certyfikowany");
    if (!podpisy.podpisujacy.isEmpty())
        czesci << QStringLiteral("podpisał: %1").arg(podpisy.podpisujacy);
    // The joined text goes in as an argument, so a percent sign in the signer's name is not read
    // as a placeholder.
    return QStringLiteral("Podpisany elektronicznie (%1)").arg(czesci.join(QStringLiteral(", ")));
}

} // namespace tkm::odmiana
