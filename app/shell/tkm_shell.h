#pragma once

#include <QWidget>

namespace tkm {

// The program's only screen: title bar, body and status line.
class TkmShell : public QWidget
{
    Q_OBJECT
public:
    explicit TkmShell(QWidget *rodzic = nullptr);
};

} // namespace tkm
