/*
 * Creates a push button on its parent, styled by the kit's look helpers, with its palette taken
 * from the shared set so that rebuilt windows reuse it.
 */
#include "kit/PushButton.h"

#include "kit/Look.h"

#include <QPushButton>

namespace numivex {

QPushButton* pushButton(QWidget* parent, const QString& name, const QRect& place, const QString& caption,
                        SharedPalettes& palettes) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Screen readers get the caption without its access-key marks: "&Open" is named "Open".
    button->setAccessibleName(look::withoutAccessKeys(caption));
    button->setFont(look::verdana(8.25, look::Bold));
    look::setButtonFace(button, palettes);
    button->setGeometry(place);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace numivex
