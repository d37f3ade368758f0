#pragma once

#include <QPalette>
#include <vector>

namespace numivex {

// Palettes shared by the windows that are built anew again and again. The toolkit's style keeps the button
// faces it draws in its pixmap cache under the identity of the button's palette, so buttons with palettes of
// their own would add new faces with every rebuilt window, never to be drawn again, until the cache is full.
// Buttons given palettes from here share them with the buttons of earlier windows and so find their faces.
class SharedPalettes {
public:
    // A palette equal to `palette` with every colour fixed, so that a widget keeps it as it is: the same
    // palette object each time equal colours are asked for.
    QPalette shared(const QPalette& palette) {
        for (const QPalette& known : palettes_)
            if (known == palette)
                return known;
        QPalette fixed = palette;
        for (int group = 0; group < QPalette::NColorGroups; ++group)
            for (int role = 0; role < QPalette::NColorRoles; ++role) {
                const auto g = static_cast<QPalette::ColorGroup>(group);
                const auto r = static_cast<QPalette::ColorRole>(role);
                fixed.setBrush(g, r, palette.brush(g, r));
            }
        palettes_.push_back(fixed);
        return fixed;
    }

private:
    std::vector<QPalette> palettes_;
};

} // namespace numivex
