/*
 * Checks the logic behind a project data form: building its starting fields from a default record,
 * judging single values, filtering typed text, and turning the filled fields back into a record.
 * The fields travel as plain text, so limits and dates stay strings until the record is made. A
 * single check answers with a message or with nothing, and a whole-form check gathers those
 * messages under field identifiers. The tests share no state, and expected texts are compared
 * literally, so a changed message breaks them.
 */
#include "app/project/formularz_danych.h"

#include <gtest/gtest.h>

using namespace tkm;
namespace fd = tkm::formularz_danych;

TEST(FormularzDanych, aFolderWithoutSettingsStartsFromTheDefaults)
{
    const fd::Pola p = fd::polaStartowe(dane_projektu::domyslneDaneProjektu());
    EXPECT_TRUE(p.numer.isEmpty());
    EXPECT_TRUE(p.projekt.isEmpty());
    EXPECT_TRUE(p.instalacja.isEmpty());
    EXPECT_TRUE(p.wykonawca.isEmpty());
    EXPECT_TRUE(p.wykonal.isEmpty());
    EXPECT_EQ(p.data, dane_projektu::dataDzisiejsza());
    EXPECT_EQ(p.maxDlugosc, QStringLiteral("95"));
    EXPECT_EQ(p.separator, QStringLiteral("."));
    EXPECT_EQ(p.wykluczenia, QStringLiteral("PDF wydruk\nDWG"));
    EXPECT_TRUE(p.liczPrzekladka);
    EXPECT_FALSE(p.drukDwustronny || p.dataWStopce || p.autoPrzekladka || p.autoRezerwowe);
}

TEST(FormularzDanych, validatorsAnswerWithTheirMessages)
{
    const QString limit = QStringLiteral("Podaj liczbę znaków");
    const QString zakres = QStringLiteral("Zakres 20–250");
    const QString data = QStringLiteral("Podaj datę w formacie RRRR-MM-DD");
    const struct
    {
        // A plain function pointer lets one table drive all three validators, which therefore must
        // keep the same signature. An empty optional means the value is accepted.
        std::optional<QString> (*walidator)(const QString &);
        const char *tekst;
        std::optional<QString> blad;
    } przypadki[] = {
        {fd::wymagane, "", QStringLiteral("Pole wymagane")},
        {fd::wymagane, " \n ", QStringLiteral("Pole wymagane")},
        {fd::wymagane, "x", std::nullopt},
        {fd::walidujLimit, "", limit},
        {fd::walidujLimit, "abc", limit},
        {fd::walidujLimit, "19", zakres},
        {fd::walidujLimit, "251", zakres},
        {fd::walidujLimit, "20", std::nullopt},
        {fd::walidujLimit, " 250 ", std::nullopt},
        {fd::walidujDate, "", data},
        {fd::walidujDate, "2025-02-30", QStringLiteral("Nie ma takiej daty")},
        {fd::walidujDate, "2026-13-01", QStringLiteral("Nie ma takiej daty")},
        {fd::walidujDate, "2025-02-29", QStringLiteral("Nie ma takiej daty")},
        {fd::walidujDate, "2024-2-9", data},
        {fd::walidujDate, "2024-02-2x", data},
        {fd::walidujDate, "24-02-2024", data},
        {fd::walidujDate, "2024-02-29", std::nullopt},
    };
    // Both limits are inclusive: 20 and 250 pass, 19 and 251 do not, and blanks around 250 are
    // tolerated. For dates the shape is judged before the calendar, so 2024-2-9 gets the format
    // message, while 2025-02-30 has the right shape and is reported as a date that does not exist.
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.tekst);
        EXPECT_EQ(p.walidator(QString::fromUtf8(p.tekst)), p.blad);
    }
}

TEST(FormularzDanych, inputFiltersDropConvertAndCut)
{
    EXPECT_EQ(fd::filtrInstalacji.zastosuj(QStringLiteral("el1x")), QStringLiteral("EL1"));
    EXPECT_EQ(fd::filtrInstalacji.zastosuj(QStringLiteral("e-ł k")), QStringLiteral("EK"));
    // The dot and the letters go first, leaving 202611-271234, and only then is the text cut to
    // ten characters. Cutting first would give a shorter result.
    EXPECT_EQ(fd::filtrDaty.zastosuj(QStringLiteral("2026.11-27abc1234")), QStringLiteral("202611-271"));
    EXPECT_EQ(fd::filtrLimitu.zastosuj(QStringLiteral("1a2b34")), QStringLiteral("123"));
}

TEST(FormularzDanych, theFormMakesTheRecordAndListsItsComplaints)
{
    fd::Pola p = fd::polaStartowe(dane_projektu::domyslneDaneProjektu());
    p.data = QStringLiteral("2025-02-30");
    p.maxDlugosc = QStringLiteral("19");
    // List equality also checks the order of the complaints. The project number and the
    // installation are empty here too, yet neither is expected, so both are optional.
    const QList<fd::BladPola> oczekiwane{
        {QStringLiteral("nazwa-projektu"), QStringLiteral("Pole wymagane")},
        {QStringLiteral("wykonawca"), QStringLiteral("Pole wymagane")},
        {QStringLiteral("wykonal"), QStringLiteral("Pole wymagane")},
        {QStringLiteral("data-projektu"), QStringLiteral("Nie ma takiej daty")},
        {QStringLiteral("max-dlugosc"), QStringLiteral("Zakres 20–250")}};
    EXPECT_EQ(fd::bledyPol(p), oczekiwane);

    p.numer = QStringLiteral(" 2026/11 ");
    p.projekt = QStringLiteral("Hala");
    p.instalacja = QStringLiteral("el");
    p.wykonawca = QStringLiteral("Firma\nul. Długa 1\n");
    p.wykonal = QStringLiteral("Jan");
    p.data = QStringLiteral("2026-11-27");
    p.maxDlugosc = QStringLiteral("120");
    p.separator = QStringLiteral("_");
    p.wykluczenia = QString();
    p.drukDwustronny = true;
    EXPECT_TRUE(fd::bledyPol(p).isEmpty());
    // The second argument supplies a base record. The text fields are tidied on the way: outer
    // blanks and the last line break go, the installation becomes upper case, and 120 turns into
    // an integer.
    const dane_projektu::DaneProjektu d = fd::daneZPol(p, dane_projektu::domyslneDaneProjektu());
    EXPECT_EQ(d.numerProjektu, QStringLiteral("2026/11"));
    EXPECT_EQ(d.instalacja, QStringLiteral("EL"));
    EXPECT_EQ(d.wykonawca, QStringLiteral("Firma\nul. Długa 1"));
    EXPECT_EQ(d.maxDlugoscPliku, 120);
    EXPECT_EQ(d.separator, QStringLiteral("_"));
    EXPECT_TRUE(d.wykluczoneFoldery.isEmpty()); // an empty field switches exclusion off
    EXPECT_TRUE(d.drukDwustronny);
    EXPECT_TRUE(d.liczStronyPrzekladka);
}
