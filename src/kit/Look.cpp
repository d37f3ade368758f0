#include "kit/Look.h"

#include "kit/SharedPalettes.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace numivex::look {

namespace {

// Every attribute is set, so that nothing is inherited from a bold or underlined parent. Where the family is
// missing, DejaVu Sans stands in: its widths are close to Verdana's, so the texts keep fitting their places.
// Linux desktops substitute it by themselves; Wine on Linux would otherwise pick a wider serif face.
QFont font(const QString& family, double points, int style) {
    QFont font;
    font.setFamilies({family, QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold((style & Bold) != 0);
    font.setUnderline((style & Underlined) != 0);
    font.setItalic(false);
    return font;
}

// Text is measured in device-independent pixels, but drawn from a font of the monitor's own size: at 1.25,
// 1.5 or 2 times, descenders reach up to a device pixel further down than the measure says, and a label
// exactly as tall as its text loses them. One pixel more keeps them whole at every scale.
constexpr int TextClearance = 1;

} // namespace

QFont verdana(double points, int style) {
    return font(QStringLiteral("Verdana"), points, style);
}

QFont msSansSerif(double points) {
    return font(QStringLiteral("MS Sans Serif"), points, Regular);
}

void shrinkToFit(QLabel* label) {
    QFont smaller = label->font();
    while (label->sizeHint().width() > label->width() && smaller.pointSizeF() > 6.0) {
        smaller.setPointSizeF(smaller.pointSizeF() - 0.25);
        label->setFont(smaller);
    }
}

Qt::WindowFlags fixedBorder(Qt::WindowType type) {
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

void fillBackground(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void setButtonFace(QWidget* button, SharedPalettes& palettes) {
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, ButtonFace);
    palette.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(palettes.shared(palette));
}

QWidget* band(QWidget* parent, const QString& name, const QRect& place, const QColor& background) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(place);
    fillBackground(widget, background);
    return widget;
}

QLabel* label(QWidget* parent, const QString& name, const QRect& place, const QString& text,
              const QFont& font, const QColor& colour, Sizing sizing) {
    auto* widget = new QLabel(parent);
    widget->setObjectName(name);
    widget->setTextFormat(Qt::PlainText);
    widget->setFont(font);
    setTextColour(widget, colour);
    widget->setText(text);
    widget->setGeometry(place);
    if (sizing == Sizing::ToText)
        widget->resize(widget->sizeHint() + QSize(0, TextClearance));
    if (sizing == Sizing::ToTextCentred) {
        const QSize size = widget->sizeHint() + QSize(0, TextClearance);
        // Twice the centre, so that an odd difference in width does not round the centre away.
        widget->setGeometry((place.left() * 2 + place.width() - size.width()) / 2, place.top(), size.width(),
                            size.height());
    }
    return widget;
}

void growToText(QLabel* label) {
    const int text = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
    if (text + TextClearance > label->height())
        label->resize(label->width(), text + TextClearance);
}

QLabel* iconPicture(QWidget* parent, const QString& name, const QRect& place, const QIcon& icon) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setAccessibleName(QStringLiteral("Numivex icon"));
    picture->setGeometry(place);
    picture->setAlignment(Qt::AlignCenter);
    if (!icon.isNull())
        picture->setPixmap(icon.pixmap(32, 32));
    return picture;
}

QString withoutAccessKeys(const QString& caption) {
    QString shown;
    shown.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            shown += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            shown += QLatin1Char('&');
            ++i;
        }
    }
    return shown;
}

} // namespace numivex::look
