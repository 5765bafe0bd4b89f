// The two ways of reading a PDF held against each other over a corpus of foreign PDFs
// (damaged, encrypted, incrementally updated, with object and xref streams): where the index
// is used, its facts must be the tolerant search's, or, where they differ, agree with what
// qpdf says of the file (the corpus's manifest). A file read by ranges must give what its
// bytes in memory give. The corpus is not part of the repository: the test skips when it is
// absent (TKM_KORPUS names its folder; by default ../shared/korpus beside the sources).
#include "app/pdf_info/pdf_info_detail.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

using namespace tkm::pdf_info;
using namespace tkm::pdf_info::detail;

namespace {

QString folderKorpusu()
{
    const QByteArray zmienna = qgetenv("TKM_KORPUS");
    return zmienna.isEmpty() ? QStringLiteral(TKM_KORPUS_DOMYSLNY) : QString::fromLocal8Bit(zmienna);
}

// What qpdf says of a file: its manifest row by column name.
using Wiersz = QHash<QString, QString>;

QList<Wiersz> manifest(const QString &folder)
{
    QFile plik(folder + QStringLiteral("/manifest.tsv"));
    if (!plik.open(QIODevice::ReadOnly))
        return {};
    const QStringList linie = QString::fromUtf8(plik.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (linie.isEmpty())
        return {};
    const QStringList kolumny = linie.first().split(u'\t');
    QList<Wiersz> wynik;
    for (qsizetype i = 1; i < linie.size(); ++i) {
        const QStringList pola = linie[i].split(u'\t');
        Wiersz w;
        for (qsizetype k = 0; k < kolumny.size() && k < pola.size(); ++k)
            w.insert(kolumny[k], pola[k]);
        wynik << w;
    }
    return wynik;
}

// A read as text, exceptions included, so that two reads compare in one message.
struct Odczyt
{
    std::optional<InfoPdf> info;
    QString wyjatek;
    bool operator==(const Odczyt &) const = default;
};

template <class F> Odczyt odczyt(F &&f)
{
    try {
        return {f(), {}};
    } catch (const std::exception &e) {
        return {std::nullopt, QString::fromUtf8(e.what())};
    }
}

QString opis(const Odczyt &o)
{
    if (!o.info)
        return o.wyjatek.isEmpty() ? QStringLiteral("(brak)") : QStringLiteral("wyjątek: ") + o.wyjatek;
    const InfoPdf &i = *o.info;
    return QStringLiteral(
               "strony %1, %2x%3 mm, obrót %4, %5, warstwy [%6], pola %7/%8/%9/%10, szyfr %11, błąd %12")
        .arg(i.strony)
        .arg(i.szerokosc, 0, 'f', 1)
        .arg(i.wysokosc, 0, 'f', 1)
        .arg(i.obrot)
        .arg(i.format(), i.warstwy.join(u','), i.numerStrony.value_or(QStringLiteral("-")),
             i.polePliku.value_or(QStringLiteral("-")), i.poleRozdzialu.value_or(QStringLiteral("-")),
             i.poleRezerwowe.value_or(QStringLiteral("-")))
        .arg(i.zaszyfrowany)
        .arg(i.blad.value_or(QStringLiteral("-")));
}

// Whether the facts say of the file what qpdf says: the page count of its page-tree walk,
// the first page's size (points, before /Rotate) and rotation, and encryption.
bool zgodneZQpdf(const InfoPdf &i, const Wiersz &w, QString &dlaczego)
{
    bool ok = false;
    const int strony = w.value(QStringLiteral("qpdf_pages_walk")).toInt(&ok);
    if (!ok) {
        dlaczego = QStringLiteral("qpdf nie podaje liczby stron");
        return false;
    }
    if (i.strony != strony) {
        dlaczego = QStringLiteral("strony %1, qpdf %2").arg(i.strony).arg(strony);
        return false;
    }
    const QStringList rozmiar = w.value(QStringLiteral("page1_size")).split(u'x');
    const int obrot = w.value(QStringLiteral("page1_rot")).toInt();
    if (strony > 0 && rozmiar.size() == 2) {
        double szer = rozmiar[0].toDouble() * 25.4 / 72;
        double wys = rozmiar[1].toDouble() * 25.4 / 72;
        if (((obrot % 360) + 360) % 360 == 90 || ((obrot % 360) + 360) % 360 == 270)
            std::swap(szer, wys);
        if (std::abs(i.szerokosc - szer) > 0.5 || std::abs(i.wysokosc - wys) > 0.5) {
            dlaczego = QStringLiteral("rozmiar %1x%2, qpdf %3x%4")
                           .arg(i.szerokosc)
                           .arg(i.wysokosc)
                           .arg(szer)
                           .arg(wys);
            return false;
        }
    }
    const QString szyfr = w.value(QStringLiteral("qpdf_encrypted"));
    if ((szyfr == u"y" || szyfr == u"n") && i.zaszyfrowany != (szyfr == u"y")) {
        dlaczego = QStringLiteral("szyfrowanie %1, qpdf %2").arg(i.zaszyfrowany).arg(szyfr);
        return false;
    }
    return true;
}

} // namespace

TEST(KorpusCzytnika, IndeksIPrzeszukanieZgodne)
{
    const QString folder = folderKorpusu();
    const QList<Wiersz> wiersze = manifest(folder);
    if (wiersze.isEmpty())
        GTEST_SKIP() << "no corpus at " << folder.toStdString() << " (set TKM_KORPUS)";

    int zIndeksu = 0;
    int przeszukaniem = 0;
    int nieDlaPdf = 0;
    QStringList rozne;
    for (const Wiersz &w : wiersze) {
        const QString sciezka = folder + u'/' + w.value(QStringLiteral("path"));
        SCOPED_TRACE(sciezka.toStdString());
        QFile plik(sciezka);
        ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
        const QByteArray bajty = plik.readAll();
        const std::string_view tekst(bajty.constData(), static_cast<std::size_t>(bajty.size()));

        // By ranges from the file, as the scan reads it, the same as from memory.
        const InfoPdf wPamieci = [&] {
            try {
                return czytajPdf(tekst).value_or(nieJestPdf());
            } catch (const std::exception &e) {
                return infoZBledem(QStringLiteral("nie można odczytać: %1").arg(QString::fromUtf8(e.what())),
                                   RodzajOdczytu::nieudany);
            }
        }();
        EXPECT_EQ(czytajPlikPdf(sciezka), wPamieci) << opis({wPamieci, {}}).toStdString();
        // No foreign document carries a footer field of this program drawn into its pages.
        EXPECT_TRUE(wPamieci.wtopioneStopki.empty());

        if (!wygladaNaPdf(tekst)) {
            ++nieDlaPdf;
            continue;
        }
        const Odczyt indeks = odczyt([&] {
            ZrodloPamiec zrodlo(tekst);
            return czytajZIndeksu(zrodlo);
        });
        if (!indeks.info && indeks.wyjatek.isEmpty()) {
            ++przeszukaniem;
            continue;
        }
        ++zIndeksu;
        const Odczyt szukanie = odczyt([&] { return std::optional(czytajPrzeszukaniem(tekst)); });
        if (indeks == szukanie)
            continue;
        QString dlaczego;
        const bool zgodne = indeks.info && zgodneZQpdf(*indeks.info, w, dlaczego);
        rozne << QStringLiteral("%1\n    indeks:      %2\n    przeszukanie: %3")
                     .arg(w.value(QStringLiteral("path")), opis(indeks), opis(szukanie));
        EXPECT_TRUE(zgodne) << "the index reads differently from the search and not as qpdf does: "
                            << dlaczego.toStdString() << "\n  indeks: " << opis(indeks).toStdString()
                            << "\n  przeszukanie: " << opis(szukanie).toStdString();
    }
    std::printf("korpus: %d plików z indeksu, %d przeszukaniem, %d nie PDF; różnice zgodne z qpdf: %d\n",
                zIndeksu, przeszukaniem, nieDlaPdf, static_cast<int>(rozne.size()));
    for (const QString &r : std::as_const(rozne))
        std::printf("  %s\n", qPrintable(r));
}

// Encrypted files that open without a password are deciphered: their page count and first
// page are qpdf's, whichever way the reader took.
TEST(KorpusCzytnika, ZaszyfrowaneBezHaslaJakWQpdf)
{
    const QString folder = folderKorpusu();
    const QList<Wiersz> wiersze = manifest(folder);
    if (wiersze.isEmpty())
        GTEST_SKIP() << "no corpus at " << folder.toStdString() << " (set TKM_KORPUS)";
    int sprawdzone = 0;
    for (const Wiersz &w : wiersze) {
        if (w.value(QStringLiteral("qpdf_encrypted")) != u"y" ||
            w.value(QStringLiteral("needs_password")) != u"n")
            continue;
        const QString sciezka = folder + u'/' + w.value(QStringLiteral("path"));
        SCOPED_TRACE(sciezka.toStdString());
        const InfoPdf info = czytajPlikPdf(sciezka);
        QString dlaczego;
        EXPECT_TRUE(zgodneZQpdf(info, w, dlaczego)) << dlaczego.toStdString();
        ++sprawdzone;
    }
    std::printf("korpus: %d zaszyfrowanych plików bez hasła\n", sprawdzone);
}

// The repository's own PDFs (the demo project and the fuzzing seeds) are always there: where
// the index reads them, it reads them exactly as the search does.
TEST(KorpusCzytnika, PlikiRepozytoriumTakSamoObiemaDrogami)
{
    QStringList pliki;
    for (const QString &folder :
         {QStringLiteral(TKM_SOURCE_DIR "/examples"), QStringLiteral(TKM_SOURCE_DIR "/fuzz/seeds")}) {
        QDirIterator it(folder, {QStringLiteral("*.pdf"), QStringLiteral("*.PDF")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            pliki << it.next();
    }
    ASSERT_GE(pliki.size(), 20);
    int zIndeksu = 0;
    for (const QString &sciezka : std::as_const(pliki)) {
        SCOPED_TRACE(sciezka.toStdString());
        QFile plik(sciezka);
        ASSERT_TRUE(plik.open(QIODevice::ReadOnly));
        const QByteArray bajty = plik.readAll();
        const std::string_view tekst(bajty.constData(), static_cast<std::size_t>(bajty.size()));
        ZrodloPamiec zrodlo(tekst);
        const std::optional<InfoPdf> indeks = czytajZIndeksu(zrodlo);
        if (!indeks)
            continue;
        ++zIndeksu;
        EXPECT_EQ(*indeks, czytajPrzeszukaniem(tekst)) << opis({indeks, {}}).toStdString();
    }
    // The demo's files are sound: the index must be what reads most of them.
    EXPECT_GE(zIndeksu, pliki.size() / 2);
}
