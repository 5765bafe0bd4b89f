/*
 * Checks the values typed into the entry dialogs and builds the texts and file numbers that go
 * with them. zapiszNr and zapiszWpis share one pattern: they trim the field, give an empty result
 * for an empty field, no result but a message for text they refuse, and otherwise the value to
 * store.
 */
#include "app/tom/wpisy.h"

#include "app/tom/numeracja.h"

#include <QRegularExpression>

namespace tkm::wpisy {

bool poprawnyNr(const QString &tekst)
{
    static const QRegularExpression wzor(QStringLiteral("^[0-9]{1,5}(?:\\s*(?:do|-|–)\\s*[0-9]{1,5})?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    return wzor.match(tekst).hasMatch();
}

QStringList numerujPliki(const QString &tekst, int n)
{
    bool ok = false;
    const qint64 start = tekst.trimmed().toLongLong(&ok, 10);
    QStringList wynik;
    // A start of 17 with n = 3 gives "017", "018", "019". Text that is not a number counts from 0,
    // and 1000 keeps its four digits.
    for (int i = 0; i < std::max(n, 1); ++i)
        wynik.append(QString::number((ok ? start : 0) + i).rightJustified(3, QLatin1Char('0')));
    return wynik;
}

QString ilePlikow(int n)
{
    return n == 1 ? QStringLiteral("1 plik") : QStringLiteral("%1 plików").arg(n);
}

Decyzja zapiszNr(const QString &pole)
{
    const QString tekst = pole.trimmed();
    if (tekst.isEmpty())
        return {QString(), {}};
    if (!poprawnyNr(tekst))
        return {std::nullopt, QStringLiteral("Podaj liczbę albo zakres „017 do 020”")};
    // Normalising comes after the check, so normalizujNr gets only a number or a range here.
    return {numeracja::normalizujNr(tekst), {}};
}

Decyzja zapiszWpis(const QString &pole, bool tylkoLiczba)
{
    static const QRegularExpression liczba(QStringLiteral("^[0-9]{1,5}$"));
    const QString tekst = pole.trimmed();
    if (tekst.isEmpty())
        return {QString(), {}};
    // Without tylkoLiczba, whatever is left after trimming is accepted as it stands.
    if (tylkoLiczba && !liczba.match(tekst).hasMatch())
        return {std::nullopt, QStringLiteral("Podaj liczbę, np. 1 albo 120")};
    return {tekst, {}};
}

QString tytulOknaNr(int ile)
{
    return ile >= 2 ? QStringLiteral("Numer NR — %1 plików").arg(ile) : QStringLiteral("Numer NR");
}

QString tytulOknaWpisu(const OknoWpisu &okno)
{
    return okno.ile >= 2 ? QStringLiteral("%1 — %2 plików").arg(okno.tytul).arg(okno.ile) : okno.tytul;
}

} // namespace tkm::wpisy
