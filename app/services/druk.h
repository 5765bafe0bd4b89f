#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Printing a file on the default printer with the program registered for its type.
namespace tkm::druk {

// The PowerShell command that prints the file through Windows' print verb. The path stands in
// a single-quoted string, in which PowerShell takes nothing literally but its quote marks:
// every one of them is doubled.
QString skryptDruku(const QString &sciezka);

// Hands the file to the printer without blocking: `gotowe` receives none when the printing
// program accepted it, else the message to show. It is not called once `kontekst` is gone.
void drukujPlik(const QString &sciezka, QObject *kontekst,
                std::function<void(std::optional<QString>)> gotowe);

} // namespace tkm::druk
