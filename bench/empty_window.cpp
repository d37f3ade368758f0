// The bare floor: an empty window of the main screen's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.resize(489, 376);
    window.show();
    return QApplication::exec();
}
