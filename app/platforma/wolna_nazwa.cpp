#include "app/platforma/wolna_nazwa.h"

#include "app/platforma/platforma.h"

#include <QRegularExpression>
#include <QStringList>

#include <filesystem>

namespace tkm::platforma {

namespace {

QSet<QString> zajeteNazwy(const QString &folder)
{
    // The system's own names (bytes that are not UTF-8 included), so that they compare with
    // the names built from them.
    QSet<QString> zajete;
    std::error_code kod;
    for (std::filesystem::directory_iterator it(sciezkaSystemowa(folder), kod), koniec; !kod && it != koniec;
         it.increment(kod))
        zajete.insert(zSciezkiSystemowej(it->path().filename()).toLower());
    return zajete;
}

} // namespace

QString nazwaWynikuPdf(const QString &baza, const QString &przyrostek, const QString &rozszerzenie,
                       const QSet<QString> &zajete)
{
    static const QRegularExpression zakazane(QStringLiteral(R"([/\\:*?"<>|])"));
    static const QRegularExpression biale(QStringLiteral(R"(\s+)"));
    QString b = baza;
    b.replace(zakazane, QStringLiteral("_"));
    b = b.replace(biale, QStringLiteral(" ")).trimmed();
    if (b.isEmpty())
        b = QStringLiteral("dokument");
    QString kandydat = b + przyrostek + rozszerzenie;
    for (int n = 2; zajete.contains(kandydat.toLower()); ++n)
        kandydat = b + przyrostek + QStringLiteral(" (%1)").arg(n) + rozszerzenie;
    return kandydat;
}

NowyPlik utworzPodWolnaNazwa(const QString &folder, const QString &baza, const QString &przyrostek,
                             const QString &rozszerzenie, const QByteArray &bajty)
{
    return utworzPodWolnaNazwa(folder, baza, przyrostek, rozszerzenie, QByteArrayList{bajty});
}

NowyPlik utworzPodWolnaNazwa(const QString &folder, const QString &baza, const QString &przyrostek,
                             const QString &rozszerzenie, const QByteArrayList &czesci)
{
    QSet<QString> zajete = zajeteNazwy(folder);
    NowyPlik plik;
    // A name taken between the listing and the creation is skipped; the bound only stops a
    // folder that keeps filling up faster than we can look.
    for (int proba = 0; proba <= 1000; ++proba) {
        plik.nazwa = nazwaWynikuPdf(baza, przyrostek, rozszerzenie, zajete);
        plik.sciezka = polaczSciezke(folder, plik.nazwa);
        const WynikOperacji zapis = utworzNowyPlik(plik.sciezka, czesci);
        plik.blad = zapis.blad;
        if (zapis.ok() || (!stanPliku(plik.sciezka).istnieje && !stanPliku(plik.sciezka).lacze))
            break;
        zajete.insert(plik.nazwa.toLower());
    }
    return plik;
}

} // namespace tkm::platforma
