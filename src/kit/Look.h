#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRect>
#include <QString>

class QWidget;
class QLabel;

namespace numivex {
class SharedPalettes;
}

namespace numivex::look {

// Places are laid out in twips; 15 twips make one pixel at 96 dots per inch.
constexpr int pixels(int twips) {
    return (twips + 7) / 15;
}
constexpr QRect twips(int left, int top, int width, int height) {
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

inline const QColor DarkTeal{0, 64, 64};
inline const QColor DarkOlive{57, 72, 32};
inline const QColor ButtonFace{224, 224, 224};
inline const QColor Navy{0, 0, 128};
inline const QColor Orange{255, 128, 0};
inline const QColor Yellow{255, 255, 0};
inline const QColor Cyan{0, 255, 255};
inline const QColor PaleCyan{128, 255, 255};
inline const QColor LightYellow{255, 255, 192};
inline const QColor CheckBlue{0, 0, 192};

enum FontStyle { Regular = 0, Bold = 1, Underlined = 2 };

// Verdana where the desktop has it, the nearest sans-serif face where it does not.
QFont verdana(double points, int style = Regular);
QFont msSansSerif(double points);

// Substitute fonts run wider than the designed ones: makes a one-line label's font smaller until its text
// fits.
void shrinkToFit(QLabel* label);

// A full-width band or frame: a plain container filled with one colour.
QWidget* band(QWidget* parent, const QString& name, const QRect& place, const QColor& background);

// A fixed single border with a close button only: no minimise, no maximise, no resizing.
Qt::WindowFlags fixedBorder(Qt::WindowType type);

void fillBackground(QWidget* widget, const QColor& colour);
void setTextColour(QWidget* widget, const QColor& colour);
// The light grey face; the palette comes from `palettes`, shared with the buttons of earlier windows.
void setButtonFace(QWidget* button, SharedPalettes& palettes);

// How a label takes its place: as placed, or as large as its text, keeping either the place's top-left
// corner or its top edge's centre.
enum class Sizing { Placed, ToText, ToTextCentred };

// A plain-text label at its place.
QLabel* label(QWidget* parent, const QString& name, const QRect& place, const QString& text,
              const QFont& font, const QColor& colour, Sizing sizing = Sizing::Placed);

// Makes a label taller where its text (wrapped at its width, if it wraps) would not fit whole at every scale.
void growToText(QLabel* label);

// The program icon as a picture at its place.
QLabel* iconPicture(QWidget* parent, const QString& name, const QRect& place, const QIcon& icon);

// Text as a caption with access keys shows it: "&&" is one ampersand, a single "&" marks the next letter.
QString withoutAccessKeys(const QString& caption);

} // namespace numivex::look
