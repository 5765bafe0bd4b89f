// Opening a folder creates the generated files before the tree is read, and tells the user.
#include "app/shell/stan/tkm_shell_state.h"

#include "app/project/dane_projektu.h"

#include "pdf_testowy.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tkm;

namespace {

// Takes the place of the user: messages are recorded in order, a question gets -1 and a folder
// choice comes back empty, so nothing waits for input.
struct RozmowaBezOdpowiedzi : Rozmowa
{
    QStringList komunikaty;
    void komunikat(const QString &tekst) override { komunikaty << tekst; }
    int oknoInfo(const QStringList &, char16_t, const QString &, const QString &) override { return -1; }
    WyborFolderu wybierzFolder() override { return {}; }
};

void utworz(const QString &sciezka)
{
    QDir().mkpath(QFileInfo(sciezka).path());
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but goes on.
    ASSERT_TRUE(testy::zapiszPlik(sciezka, testy::pdfA4(1)));
}

// The scan advances while events are processed, so the loop has to pump them. After 20 seconds it
// gives up without failing the test.
void czekajNaSkan(TkmShellState &stan)
{
    const QDeadlineTimer koniec(20000);
    while (stan.postepSkanu() && !koniec.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

TEST(OtwarcieFolderu, GeneratedFilesAppearInTheTreeAndAreReported)
{
    int argc = 1;
    char nazwa[] = "test";
    char *argv[] = {nazwa, nullptr};
    QCoreApplication aplikacja(argc, argv);

    QTemporaryDir katalog;
    const QString p = katalog.path();
    utworz(p + QStringLiteral("/01 Zasilanie/01.001 Schemat.pdf"));
    utworz(p + QStringLiteral("/02 Szafy/a.pdf"));
    QDir().mkpath(p +
                  QStringLiteral("/02 Szafy/02.000 Przekładka.pdf")); // a folder where the divider must go
    dane_projektu::DaneProjektu dane;
    dane.autoPrzekladka = true;
    dane.autoRezerwoweNumery = true;
    // The settings must be on disk before the folder is opened, since opening it is what creates
    // the files.
    ASSERT_TRUE(dane_projektu::zapiszDaneProjektu(p, dane));

    RozmowaBezOdpowiedzi rozmowa;
    TkmShellState stan(rozmowa);
    stan._otworzFolder(p);
    bool wDrzewie = false;
    for (const drzewo::PozycjaListy &w : std::as_const(stan.projekt().pozycje()))
        wDrzewie |= w.nazwa == QStringLiteral("01.000 Przekładka.pdf");
    EXPECT_TRUE(wDrzewie);
    // One message for what was written, then one for what failed. Only folder 01 can get its
    // divider, hence the count of 1.
    ASSERT_EQ(rozmowa.komunikaty.size(), 2);
    EXPECT_EQ(rozmowa.komunikaty[0],
              QStringLiteral("Dopisano pliki automatyczne — przekładka: 1, puste numery stron: 2"));
    EXPECT_TRUE(rozmowa.komunikaty[1].startsWith(QStringLiteral("Nie udało się dopisać 1 pliku: ") + p +
                                                 QStringLiteral("/02 Szafy/02.000 Przekładka.pdf: ")))
        << rozmowa.komunikaty[1].toStdString();
    czekajNaSkan(stan);

    rozmowa.komunikaty.clear();
    stan._odswiez();
    // Comparing the list with its own first entry demands exactly one message: an empty list would
    // differ from a list holding one empty string. The files written earlier are not announced
    // again, while the blocked divider is.
    EXPECT_EQ(rozmowa.komunikaty, QStringList{rozmowa.komunikaty.value(0)});
    EXPECT_TRUE(rozmowa.komunikaty.value(0).startsWith(QStringLiteral("Nie udało się dopisać 1 pliku: ")));
    czekajNaSkan(stan);
}
