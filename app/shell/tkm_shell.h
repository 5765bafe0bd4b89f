#pragma once

#include <QStringList>
#include <QWidget>

namespace tkm {

// The program's only screen: title bar, body and status line.
class TkmShell : public QWidget
{
    Q_OBJECT
public:
    // `argumenty`: the command line without the program's own path; a first argument that is
    // an existing folder opens that folder at start.
    explicit TkmShell(const QStringList &argumenty = {}, QWidget *rodzic = nullptr);
};

} // namespace tkm
