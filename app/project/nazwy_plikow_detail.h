#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Internals of nazwy_plikow shared by its two source files and reached by its tests.
namespace tkm::nazwy_plikow::detail {

// Whether the name is a PDF name: its lower-cased form ends with ".pdf".
bool _konczySiePdf(const QString &nazwa);

// Whether a validity date written "RRRR-MM-DD" lies strictly before the reference day (today
// when none is given). A text that is not a real calendar date has not passed.
bool _dataPrzeszla(const QString &data, std::optional<QDate> dataOdniesienia);

} // namespace tkm::nazwy_plikow::detail
