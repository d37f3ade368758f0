// The floor that the program's start-up is measured against: the main screen's widget kinds at its size,
// built the plain way a first program would build them, with no program logic behind them.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>

namespace {

// The sans-serif style hint lets the font system choose a similar face when the named family is
// missing.
QFont verdana(double points, bool bold, bool underlined = false) {
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underlined);
    return font;
}

// A plain child widget paints no background of its own; auto-fill makes it draw the palette's
// Window colour.
void fill(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// Creates a coloured child widget at a fixed position inside the parent's coordinates.
QWidget* band(QWidget* parent, const QRect& place, const QColor& colour) {
    auto* widget = new QWidget(parent);
    widget->setGeometry(place);
    fill(widget, colour);
    return widget;
}

// The text colour goes in WindowText, the role a label draws its text with.
QLabel* label(QWidget* parent, const QRect& place, const QString& text, const QFont& font,
              const QColor& colour, bool wrap) {
    auto* widget = new QLabel(text, parent);
    widget->setFont(font);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
    widget->setWordWrap(wrap);
    widget->setGeometry(place);
    return widget;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Skeleton"));
    QIcon icon;
    // Every icon file in the resource folder that matches the pattern becomes one size of a single
    // icon. If nothing matches, the window gets an empty icon.
    const QDir folder(QStringLiteral(":/skeleton"));
    for (const QString& png : folder.entryList({QStringLiteral("numivex-icon-*.png")}))
        icon.addFile(folder.filePath(png));
    window.setWindowIcon(icon);
    // The font is set on the window, so menus and children inherit it unless they set their own.
    window.setFont(verdana(8.25, false));

    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Find Out What is on My Mind?"));
    file->addAction(QStringLiteral("E&xit"));
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Online Help"));
    help->addAction(QStringLiteral("&Visit Us Online"));
    help->addSeparator();
    help->addAction(QStringLiteral("Check for Software &Update"));
    help->addSeparator();
    help->addAction(QStringLiteral("&About Software"));
    bar->addAction(QStringLiteral("&Donate"));
    bar->addAction(QStringLiteral("Make Money &Online"))->setEnabled(false);

    auto* client = new QWidget;
    // The client area has a fixed size. The top band covers rows 0 to 40, the middle band 40 to
    // 296 and the bottom band 296 to 352, so each band overlaps the next by one row.
    client->setFixedSize(489, 353);
    window.setCentralWidget(client);
    const QColor teal(0, 64, 64);
    QWidget* top = band(client, QRect(0, 0, 489, 41), teal);
    QWidget* middle = band(client, QRect(0, 40, 489, 257), QColor(57, 72, 32));
    QWidget* bottom = band(client, QRect(0, 296, 489, 57), teal);

    const QFont bold = verdana(8.25, true);
    const QFont link = verdana(8.25, true, true);
    label(top, QRect(16, 8, 464, 39),
          QStringLiteral("A banner line that names a web site, two lines long when it wraps"),
          verdana(9, true, true), Qt::white, true);
    label(middle, QRect(16, 16, 457, 41),
          QStringLiteral("A product blurb of about one hundred characters, set in "
                         "bold and wrapped over two lines."),
          bold, QColor(128, 255, 255), true);
    label(middle, QRect(113, 64, 264, 13), QStringLiteral("Close your eyes and take a deep breath."), bold,
          QColor(255, 128, 0), false);
    label(middle, QRect(172, 96, 146, 13), QStringLiteral("Think of nine numbers"), bold, Qt::yellow, false);
    label(middle, QRect(168, 128, 168, 13), QStringLiteral("Enter A Nine digit number"), bold, Qt::cyan,
          false);
    auto* entry = new QLineEdit(middle);
    // Limits the field to the nine digits that the label above asks for.
    entry->setMaxLength(9);
    entry->setGeometry(157, 152, 177, 25);
    label(middle, QRect(170, 192, 151, 13), QStringLiteral("Open your eyes slowly."), bold, Qt::cyan, false);
    auto* next = new QPushButton(QStringLiteral("&Find Out What is on My Mind?"), middle);
    next->setFont(bold);
    next->setGeometry(119, 216, 252, 31);
    auto* exit = new QPushButton(QStringLiteral("&Exit"), bottom);
    exit->setFont(bold);
    exit->setGeometry(408, 16, 68, 31);
    for (int i = 0; i < 2; ++i) {
        QLabel* offer =
            label(bottom, QRect(8, 8, 399, 41),
                  QStringLiteral("An offer of about one hundred and fifty characters, set in bold and "
                                 "underlined, that wraps over three lines of the bottom band."),
                  link, Qt::white, true);
        // Fills the label with the band's own teal, so its rectangle is painted as well as its
        // text.
        fill(offer, teal);
    }
    // Gives the number field the keyboard focus when the window first appears.
    entry->setFocus();

    window.show();
    // Runs until the last window closes; the probe measures start-up up to the moment this window
    // is first mapped.
    return QApplication::exec();
}
