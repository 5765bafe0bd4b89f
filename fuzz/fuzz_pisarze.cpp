// libFuzzer entry: any bytes through the footer command and the fitting to A4, as `tkm stopka`
// and `tkm dopasuj a4` run them. A refusal is an answer; a crash, a leak, undefined behaviour
// or a hang is a finding.
#include "app/pdf_forming/formowanie_pdf.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dane, std::size_t rozmiar)
{
    using namespace tkm::formowanie_pdf;
    const QByteArray bajty(reinterpret_cast<const char *>(dane), static_cast<qsizetype>(rozmiar));
    ParametryStopki stopka; // Helvetica: the font subsetting is not what is fuzzed here
    stopka.opisStopki = {QStringLiteral("EL"), QStringLiteral("Rzut.pdf"), QStringLiteral("2026-03-04")};
    try {
        (void)wpiszStopkeZZrodla(bajty, stopka);
    } catch (const std::exception &) {
    }
    try {
        (void)dopasujDoArkusza(ArkuszDocelowy::a4Pion, bajty);
    } catch (const std::exception &) {
    }
    return 0;
}
