#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace numivex {

class SharedPalettes;

// A push button as the reading screens draw them: light grey face, bold Verdana, named by its caption. Its
// palette comes from `palettes`.
QPushButton* pushButton(QWidget* parent, const QString& name, const QRect& place, const QString& caption,
                        SharedPalettes& palettes);

} // namespace numivex
